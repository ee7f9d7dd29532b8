/*
 * Turns one report template, a JSON file in the station folder, into a ReportLayout. templatePath
 * picks the file for a report kind, and loadReportLayout opens and parses it, then asks
 * TemplateReader for each section in a fixed order. Each reader call either returns a part of the
 * asked kind or throws Failure naming the file and the part, so the first bad part ends the load
 * and no half-filled layout comes back. Once every part is read, the template's own texts are
 * passed through kvTr.
 */
#include "reports/ReportLayoutFile.h"

#include "base/Failure.h"
#include "base/StationFolder.h"
#include "base/Texts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kelvora::reports {
namespace {

// Reads the parts of one template, naming the file and the part that is
// missing or of the wrong kind.
class TemplateReader
{
public:
    explicit TemplateReader(const QString& path) : m_path(path) {}

    // Every fault in a template's content throws Failure with InvalidProperty; only a file that
    // cannot be opened, in loadReportLayout, uses FileNotFound.
    [[noreturn]] void broken(const QString& what) const
    {
        throw Failure(QStringLiteral("Report template %1: %2").arg(m_path, what),
                      ErrorNumber::InvalidProperty);
    }

    QJsonValue part(const QJsonObject& object, const QString& key) const
    {
        const QJsonValue value = object.value(key);
        // Only an absent key fails here; a key present with a null value passes and is left to the
        // caller's kind check.
        if (value.isUndefined())
            broken(QStringLiteral("\"%1\" is missing").arg(key));
        return value;
    }
    // The part, when it is of the kind `is` tests for.
    QJsonValue typed(const QJsonObject& parent, const QString& key, bool (QJsonValue::*is)() const,
                     const char* kind) const
    {
        // `is` is a QJsonValue test such as isString, so one check serves objects, texts and
        // numbers; `kind` only names the expected kind in the message.
        const QJsonValue value = part(parent, key);
        if (!(value.*is)())
            broken(QStringLiteral("\"%1\" is no %2").arg(key, QLatin1String(kind)));
        return value;
    }
    QJsonObject object(const QJsonObject& parent, const QString& key) const
    {
        return typed(parent, key, &QJsonValue::isObject, "object").toObject();
    }
    QString text(const QJsonObject& parent, const QString& key) const
    {
        return typed(parent, key, &QJsonValue::isString, "text").toString();
    }
    double number(const QJsonObject& parent, const QString& key) const
    {
        return typed(parent, key, &QJsonValue::isDouble, "number").toDouble();
    }
    QColor colour(const QJsonValue& value, const QString& key) const
    {
        const QColor c = QColor::fromString(value.toString());
        // The isString test rejects any non-text value whatever the parse gave; a text must also
        // be a name or code QColor accepts.
        if (!value.isString() || !c.isValid())
            broken(QStringLiteral("\"%1\" is no colour").arg(key));
        return c;
    }
    TextStyle style(const QJsonObject& parent, const QString& key) const
    {
        const QJsonObject o = object(parent, key);
        TextStyle s;
        s.family = text(o, QStringLiteral("font"));
        s.points = number(o, QStringLiteral("points"));
        // Bold is optional, and a value that is not a JSON boolean also reads as false.
        s.bold = o.value(QStringLiteral("bold")).toBool(false);
        // Colour is optional; without it the style keeps TextStyle's black. A bad colour is
        // reported under the style's own key, e.g. "cellStyle".
        if (o.contains(QStringLiteral("colour")))
            s.colour = colour(o.value(QStringLiteral("colour")), key);
        return s;
    }

private:
    QString m_path;
};

} // namespace

QString templatePath(ReportKind kind)
{
    switch (kind) {
    case ReportKind::History:
        return StationFolder::file(QStringLiteral("tmp/ReportHistory.json"));
    case ReportKind::Forecast:
        return StationFolder::file(QStringLiteral("tmp/ReportForecast.json"));
    case ReportKind::Collected:
        return StationFolder::file(QStringLiteral("tmp/ReportExist.json"));
    case ReportKind::NotCollected:
        return StationFolder::file(QStringLiteral("tmp/ReportNotExist.json"));
    }
    // Reached only for a value outside the four enumerators, such as an option index of 4 cast to
    // ReportKind.
    throw Failure(QStringLiteral("No such report"), ErrorNumber::InvalidCall);
}

ReportLayout loadReportLayout(const QString& path)
{
    const TemplateReader r(path);
    QFile file(path);
    // The message carries QFile's own reason, e.g. a file that is absent or not readable.
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Report template %1: %2").arg(path, file.errorString()),
                      ErrorNumber::FileNotFound);
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll(), &error);
    // A syntax error is reported with Qt's parser text before any part is looked at.
    if (error.error != QJsonParseError::NoError)
        r.broken(error.errorString());
    if (!json.isObject())
        r.broken(QStringLiteral("no object"));
    const QJsonObject root = json.object();

    ReportLayout layout;
    layout.title = r.text(root, QStringLiteral("title"));
    layout.bodyStyle = r.style(root, QStringLiteral("body"));
    const QJsonObject margins = r.object(root, QStringLiteral("marginsCm"));
    layout.marginsCm = QMarginsF(
        r.number(margins, QStringLiteral("left")), r.number(margins, QStringLiteral("top")),
        r.number(margins, QStringLiteral("right")), r.number(margins, QStringLiteral("bottom")));

    const QJsonObject header = r.object(root, QStringLiteral("pageHeader"));
    layout.pageHeaderHeightCm = r.number(header, QStringLiteral("heightCm"));
    layout.pageStyle = r.style(header, QStringLiteral("style"));
    layout.headerText = r.text(header, QStringLiteral("text"));
    layout.headerTextLeftCm = r.number(header, QStringLiteral("textLeftCm"));
    layout.printTimeFormat = r.text(header, QStringLiteral("printTime"));
    layout.printTimeLeftCm = r.number(header, QStringLiteral("printTimeLeftCm"));

    const QJsonObject footer = r.object(root, QStringLiteral("pageFooter"));
    layout.pageFooterHeightCm = r.number(footer, QStringLiteral("heightCm"));
    layout.footerFormat = r.text(footer, QStringLiteral("text"));

    const QJsonObject reportHeader = r.object(root, QStringLiteral("reportHeader"));
    layout.headingHeightCm = r.number(reportHeader, QStringLiteral("heightCm"));
    layout.heading = r.text(reportHeader, QStringLiteral("heading"));
    layout.headingStyle = r.style(reportHeader, QStringLiteral("style"));

    const QJsonObject grid = r.object(root, QStringLiteral("grid"));
    layout.titleStyle = r.style(grid, QStringLiteral("titleStyle"));
    layout.titleBackground = r.colour(r.part(grid, QStringLiteral("titleBackground")),
                                      QStringLiteral("titleBackground"));
    layout.titleRowHeightCm = r.number(grid, QStringLiteral("titleRowHeightCm"));
    layout.cellStyle = r.style(grid, QStringLiteral("cellStyle"));
    // A value that is no array converts to an empty one, so it fails the two-colour check below
    // just like a wrong count.
    const QJsonArray backgrounds = r.part(grid, QStringLiteral("rowBackgrounds")).toArray();
    if (backgrounds.size() != 2)
        r.broken(QStringLiteral("\"rowBackgrounds\" needs two colours"));
    for (qsizetype i = 0; i < 2; ++i)
        layout.rowBackgrounds[size_t(i)] =
            r.colour(backgrounds.at(i), QStringLiteral("rowBackgrounds"));
    layout.rowHeightCm = r.number(grid, QStringLiteral("rowHeightCm"));

    const QJsonValue columns = r.part(grid, QStringLiteral("columns"));
    // Every loaded layout therefore has at least one column; ReportData marks the first as the
    // numbering column and labels from the second on.
    if (!columns.isArray() || columns.toArray().isEmpty())
        r.broken(QStringLiteral("\"columns\" holds no column"));
    for (const QJsonValue& c : columns.toArray()) {
        // An entry that is no object becomes an empty object, so its "field" is reported missing.
        // The numbers flag is left false here and set only by ReportData.
        const QJsonObject o = c.toObject();
        layout.columns.push_back({r.text(o, QStringLiteral("field")),
                                  r.text(o, QStringLiteral("title")),
                                  r.number(o, QStringLiteral("widthCm"))});
    }
    // The templates' own texts print in the operator's language; a text
    // edited into a template prints as written.
    const auto shown = [](QString& text) { text = kvTr(text); };
    for (QString* text : {&layout.title, &layout.headerText, &layout.printTimeFormat,
                          &layout.footerFormat, &layout.heading})
        shown(*text);
    // Titles are translated here, before ReportData appends the field labels, so those labels are
    // never passed through kvTr.
    for (ReportColumn& column : layout.columns)
        shown(column.title);
    return layout;
}

} // namespace kelvora::reports
