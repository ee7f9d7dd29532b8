#include "export/GradingRules.h"

namespace kelvora {
namespace {

// Room for a dot, a three-letter extension and a little more in a name of
// at most 255 characters.
constexpr int kMostKeyCharacters = 250;

} // namespace

GradingRules::GradingRules(int levels) : m_rows(qMax(0, levels)) {}

void GradingRules::setLevel(int level, int keyLength)
{
    if (level < 1 || level > m_rows.size())
        return;
    m_rows[level - 1] = {qint16(level), qint16(keyLength)};
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].defined())
            m_rows[i] = {qint16(i + 1), 1};
    }
}

int GradingRules::KeyTotal() const
{
    int total = 0;
    for (const GradingRule& r : m_rows)
        total += r.keyLength;
    return total;
}

std::optional<QString> GradingRules::refusal() const
{
    if (m_rows.isEmpty() || !m_rows[0].defined())
        return kRulesNotSet;
    if (KeyTotal() > kMostKeyCharacters)
        return kRulesTooLong;
    return std::nullopt;
}

} // namespace kelvora
