/*
 * Reads SQL text just far enough to tell whether a query reads one table and to take it apart.
 * tokenize splits the text into words, quoted names, string literals and one-character symbols,
 * each with its position and parenthesis depth, and skips blanks and comments. singleBaseTable,
 * plainSelect and withoutJetDeleteStar look only at these tokens, so key words inside literals,
 * quoted names or comments are never matched. plainSelect calls singleBaseTable first and then
 * tokenizes the text again itself.
 */
#include "datasource/SqlScan.h"

#include <QList>

namespace kelvora::db::detail {
namespace {

struct Token
{
    enum Kind
    {
        Word,
        Quoted,
        Literal,
        Symbol
    } kind;
    QString text;
    int depth; // parenthesis depth where it starts
    // begin and end are offsets into the original text, end exclusive, so callers cut the text
    // exactly as written with mid.
    qsizetype begin;
    qsizetype end;
};

// Any character above 127 counts, so non-ASCII names stay one word. Numbers are words too: "1.5"
// gives the word "1", the symbol "." and the word "5".
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#') || c == QLatin1Char('@') || c.unicode() > 127;
}

QList<Token> tokenize(const QString& sql)
{
    QList<Token> tokens;
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // A line comment runs up to the newline, which the next pass skips as a blank; without a
        // newline it runs to the end of the text.
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            // A block comment that is never closed swallows the rest of the text.
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            continue;
        }
        const qsizetype begin = i;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
            c == QLatin1Char('[')) {
            // A doubled closing character stays inside the token, so 'it''s' is one literal and
            // [a]]b] one quoted name. Only a single quote makes a Literal; the other three make a
            // Quoted name.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    if (i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing character; an unclosed quote leaves i at n, so the token runs
            // to the end.
            i = qMin(i + 1, n);
            tokens.append({c == QLatin1Char('\'') ? Token::Literal : Token::Quoted,
                           sql.mid(begin, i - begin), depth, begin, i});
            continue;
        }
        if (isWordChar(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            tokens.append({Token::Word, sql.mid(begin, i - begin), depth, begin, i});
            continue;
        }
        // ')' lowers the depth before it is recorded, so a pair shares the outer depth. In "f(a)"
        // the tokens f, "(" and ")" are at 0 and a is at 1; a stray ')' never takes the depth
        // below 0.
        if (c == QLatin1Char(')'))
            depth = qMax(0, depth - 1);
        tokens.append({Token::Symbol, QString(c), depth, begin, i + 1});
        if (c == QLatin1Char('('))
            ++depth;
        ++i;
    }
    return tokens;
}

bool isKeyword(const Token& t, const char* word)
{
    return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isName(const Token& t)
{
    return t.kind == Token::Word || t.kind == Token::Quoted;
}

} // namespace

std::optional<QString> singleBaseTable(const QString& sql)
{
    const QList<Token> tokens = tokenize(sql);
    // Leading comments are already gone, so "-- note" followed by a line "SELECT …" still starts
    // with SELECT.
    if (tokens.isEmpty() || !isKeyword(tokens.front(), "SELECT"))
        return std::nullopt;
    qsizetype from = -1;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.depth != 0)
            continue;
        // These words are refused only before the top-level FROM. "SELECT DISTINCT a FROM t" gives
        // none, while a subquery in the list is skipped by its depth.
        if (isKeyword(t, "DISTINCT") || isKeyword(t, "UNION") || isKeyword(t, "INTO"))
            return std::nullopt;
        if (isKeyword(t, "FROM")) {
            from = i;
            break;
        }
    }
    if (from < 0 || from + 1 >= tokens.size() || !isName(tokens.at(from + 1)))
        return std::nullopt;
    // The table, possibly qualified: name(.name)*
    qsizetype i = from + 1;
    qsizetype last = i;
    // Follows dotted parts: "main.t" gives the tokens main, "." and t, so last ends at t and the
    // table is "main.t".
    while (i + 2 < tokens.size() && tokens.at(i + 1).text == QLatin1String(".") &&
           isName(tokens.at(i + 2))) {
        i += 2;
        last = i;
    }
    // Cut from the text rather than rebuilt, so quotes and any blanks between the parts stay as
    // written.
    const QString table =
        sql.mid(tokens.at(from + 1).begin, tokens.at(last).end - tokens.at(from + 1).begin);
    i = last + 1;
    const auto clauseStart = [](const Token& t) {
        return isKeyword(t, "WHERE") || isKeyword(t, "ORDER") || isKeyword(t, "LIMIT") ||
               t.text == QLatin1String(";");
    };
    // An optional alias.
    if (i < tokens.size() && isKeyword(tokens.at(i), "AS")) {
        if (i + 1 >= tokens.size() || !isName(tokens.at(i + 1)))
            return std::nullopt;
        i += 2;
    } else if (i < tokens.size() && isName(tokens.at(i)) && !clauseStart(tokens.at(i))) {
        ++i;
    }
    // Then only a condition, an order or the end: no second table.
    if (i < tokens.size() && !clauseStart(tokens.at(i)))
        return std::nullopt;
    // Only the top level counts, so a GROUP inside a subquery of the condition is allowed.
    for (; i < tokens.size(); ++i) {
        const Token& t = tokens.at(i);
        if (t.depth == 0 &&
            (isKeyword(t, "GROUP") || isKeyword(t, "HAVING") || isKeyword(t, "UNION") ||
             isKeyword(t, "INTERSECT") || isKeyword(t, "EXCEPT")))
            return std::nullopt;
    }
    return table;
}

std::optional<PlainSelect> plainSelect(const QString& sql)
{
    const std::optional<QString> table = singleBaseTable(sql);
    if (!table)
        return std::nullopt;
    const QList<Token> tokens = tokenize(sql);
    // The list: names, possibly qualified, or stars, separated by commas.
    qsizetype i = 1;
    bool expectName = true;
    // Names and separators must alternate: "a.b, c" passes, "a b" fails at b, "f(x)" fails at "(",
    // and ALL or AS where a name is due is refused.
    for (; i < tokens.size() && !isKeyword(tokens.at(i), "FROM"); ++i) {
        const Token& t = tokens.at(i);
        const bool name = isName(t) || t.text == QLatin1String("*");
        if (expectName ? !name : (t.text != QLatin1String(",") && t.text != QLatin1String(".")))
            return std::nullopt;
        if (name && (isKeyword(t, "ALL") || isKeyword(t, "AS")))
            return std::nullopt;
        expectName = !expectName;
    }
    // An empty list, as in "SELECT FROM t", or a list ending in a separator ends with expectName
    // still true.
    if (i >= tokens.size() || expectName)
        return std::nullopt;
    const qsizetype from = i;
    qsizetype where = tokens.size();
    for (qsizetype j = from + 1; j < tokens.size(); ++j) {
        const Token& t = tokens.at(j);
        if (t.depth != 0)
            continue;
        if (isKeyword(t, "ORDER") || isKeyword(t, "LIMIT") || isKeyword(t, "OFFSET") ||
            isKeyword(t, "WINDOW"))
            return std::nullopt;
        // Only the first top-level WHERE marks where the condition starts.
        if (where == tokens.size() && isKeyword(t, "WHERE"))
            where = j;
    }
    PlainSelect plain;
    // For "SELECT a, b FROM t x WHERE a = 1;" this gives columns "a, b", source "t x", table "t"
    // and rest "WHERE a = 1".
    plain.columns = sql.mid(tokens.at(1).begin, tokens.at(from - 1).end - tokens.at(1).begin);
    const qsizetype sourceEnd = where < tokens.size() ? tokens.at(where).begin : sql.size();
    // The source runs from after FROM to WHERE or the end of the text. It drops one trailing ";",
    // while rest drops every trailing one.
    plain.source = sql.mid(tokens.at(from).end, sourceEnd - tokens.at(from).end).trimmed();
    if (plain.source.endsWith(QLatin1Char(';')))
        plain.source.chop(1);
    plain.table = bareName(*table);
    if (where < tokens.size()) {
        plain.rest = sql.mid(tokens.at(where).begin).trimmed();
        while (plain.rest.endsWith(QLatin1Char(';')))
            plain.rest.chop(1);
    }
    return plain;
}

QString bareName(const QString& written)
{
    QString last = written;
    const qsizetype dot = written.lastIndexOf(QLatin1Char('.'));
    // A dot inside a quoted name is kept when the text ends in a closing quote character. Thus
    // "a.b" in double quotes gives a.b, while main.t gives t.
    if (dot >= 0 && !written.endsWith(QLatin1Char('"')) && !written.endsWith(QLatin1Char(']')) &&
        !written.endsWith(QLatin1Char('`')))
        last = written.mid(dot + 1);
    if (last.size() >= 2) {
        const QChar first = last.front();
        const QChar end = last.back();
        if ((first == QLatin1Char('"') && end == QLatin1Char('"')) ||
            (first == QLatin1Char('`') && end == QLatin1Char('`')) ||
            (first == QLatin1Char('[') && end == QLatin1Char(']')))
            return last.mid(1, last.size() - 2).replace(QString(2, end), QString(end));
    }
    return last;
}

QString withoutJetDeleteStar(const QString& sql)
{
    const QList<Token> tokens = tokenize(sql);
    // Applies only when the first three tokens are exactly DELETE, "*" and FROM. The cut runs from
    // the star to FROM, so "DELETE * FROM t" gives "DELETE FROM t" and "DELETE FROM t" is returned
    // unchanged.
    if (tokens.size() >= 3 && isKeyword(tokens.at(0), "DELETE") &&
        tokens.at(1).text == QLatin1String("*") && isKeyword(tokens.at(2), "FROM"))
        return sql.left(tokens.at(1).begin) + sql.mid(tokens.at(2).begin);
    return sql;
}

} // namespace kelvora::db::detail
