/*
 * Finds the edges of connection-string entries. isPasswordKey tests a trimmed, lowercased key for
 * password substrings. connectionValueEnd scans from a value's first character either past its
 * closing delimiter or up to the next semicolon.
 */
#include "base/ConnectionText.h"

namespace kelvora {

bool isPasswordKey(const QString& key)
{
    const QString k = key.trimmed().toLower();
    // Example: " DBPwd " becomes "dbpwd" and matches through "pwd", while "Password1" matches
    // through "passw".
    return k.contains(QLatin1String("pwd")) || k.contains(QLatin1String("passw")) ||
           k.endsWith(QLatin1String("pass"));
}

qsizetype connectionValueEnd(const QString& text, qsizetype start)
{
    const qsizetype n = text.size();
    if (start < n) {
        const QChar open = text.at(start);
        if (open == QLatin1Char('{') || open == QLatin1Char('"') || open == QLatin1Char('\'')) {
            const QChar close = open == QLatin1Char('{') ? QLatin1Char('}') : open;
            for (qsizetype k = start + 1; k < n; ++k) {
                if (text.at(k) != close)
                    continue;
                // A doubled closer is skipped as one escaped character: for "{a}}b}" from 0, the
                // pair at 2 and 3 is passed over and the result is 6.
                if (k + 1 < n && text.at(k + 1) == close) {
                    ++k;
                    continue;
                }
                return k + 1;
            }
            return n;
        }
    }
    // An unquoted value ends before the semicolon, so the index points at it rather than past it.
    const qsizetype semi = text.indexOf(QLatin1Char(';'), start);
    return semi < 0 ? n : semi;
}

} // namespace kelvora
