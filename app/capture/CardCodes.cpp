/*
 * Reads card codes from pictures through a module loaded on first use, and ties each code to a
 * roster record. CardCodeReader hands pictures to its worker, and each non-empty code is posted
 * back through m_delivery to the thread that owns the reader. RepeatedCodeFilter holds back a card
 * that stays in view. findIndexValue asks the roster for the code with the code bound as a value.
 * rowOfIndexValue finds that value among the rows the column holds, and lookupMessage words the
 * misses.
 */
#include "capture/CardCodes.h"

#include "base/Environment.h"
#include "base/FeatureModule.h"
#include "base/Texts.h"
#include "capture/CardCodeLibrary.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"

namespace kelvora {
namespace {

// Longer codes are cut in the hint line, which has room for one line only.
constexpr qsizetype kShownCodeLength = 32;

QString shownCode(const QString& code)
{
    QString shown;
    for (const QChar c : code)
        if (c.isPrint())
            shown += c;
    if (shown.size() > kShownCodeLength)
        shown = shown.left(kShownCodeLength - 1) + QChar(0x2026);
    return shown;
}

} // namespace

CardCodeLibrary& cardCodeLibrary()
{
    return featureLibrary<CardCodeLibrary>("kelvora_cardcodes", kCardCodeEntry);
}

QString readCardCode(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // The library reads greyscale only. Trimming strips whitespace around the decoded text.
    return cardCodeLibrary().read(picture.convertToFormat(QImage::Format_Grayscale8)).trimmed();
}

CardCodeReader::CardCodeReader(std::function<void(const QString&)> found)
    : m_found(std::move(found))
{
}

bool CardCodeReader::offer(const QImage& picture)
{
    // This runs on the worker thread. Queuing through m_delivery calls m_found on the thread that
    // owns m_delivery, not on the worker.
    return m_worker.offer(picture, [this](const QImage& p) {
        const QString code = readCardCode(p);
        if (!code.isEmpty())
            QMetaObject::invokeMethod(&m_delivery, [this, code] { m_found(code); });
    });
}

bool RepeatedCodeFilter::fresh(const QString& code)
{
    const QDateTime now = clock().now();
    // The future-time test treats a clock set back as a fresh sighting. Each call moves the last
    // sighting, so a card kept in view stays held. Seen at 0, 2000 and 4500 ms, both repeats are
    // held, since each is under 3000 ms after the one before.
    const bool repeated =
        code == m_last && m_seen.isValid() && m_seen.msecsTo(now) < m_holdMs && m_seen <= now;
    m_last = code;
    m_seen = now;
    return !repeated;
}

CodeLookup findIndexValue(const AppSettings& s, const QString& code, QString& stored)
{
    const QString indexField = s.chosenDataFields().value(0).field;
    // With no index field chosen, nothing is queried.
    if (indexField.isEmpty())
        return CodeLookup::NotInRoster;
    // The field and table go in as names and the code as a bound value. stored receives the field
    // as the roster holds it.
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.name(indexField)
        .text(QStringLiteral(" FROM "))
        .name(s.rDataBaseTableName)
        .text(QStringLiteral(" WHERE "))
        .name(indexField)
        .text(QStringLiteral(" = "))
        .value(code);
    const std::unique_ptr<db::RecordSet> rows =
        RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
    if (!rows)
        return CodeLookup::Failed;
    if (rows->recordCount() == 0)
        return CodeLookup::NotInRoster;
    rows->moveFirst();
    stored = db::fieldText(*rows, 0);
    return CodeLookup::Found;
}

qsizetype rowOfIndexValue(db::RecordSet& rows, const QString& value)
{
    // A hit leaves the rows on the found row. A miss goes back to the first row and then moves
    // `was` rows on, back to where the rows stood.
    const qsizetype was = rows.position();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        if (db::fieldText(rows, 0) == value)
            return rows.position();
    rows.moveFirst();
    rows.move(was);
    return -1;
}

QString lookupMessage(CodeLookup result, const QString& code)
{
    switch (result) {
    case CodeLookup::NotInRoster:
        return kvTr("名单中没有编号为“%1”的记录。").arg(shownCode(code));
    case CodeLookup::NotInResult:
        return kvTr("编号为“%1”的记录不在当前数据中，请刷新或恢复后再试。").arg(shownCode(code));
    case CodeLookup::Found:
    case CodeLookup::Failed:
        break;
    }
    // Found and Failed give no text; for Failed, RunSql has already shown why.
    return {};
}

} // namespace kelvora
