/*
 * Holds the one process-wide settings object and resets it to defaults. It also turns the chosen
 * data fields into file main-name choices and back: a choice's labels, split at '*', become roster
 * fields through fieldOfLabel, which throws Failure on an unknown label.
 */
#include "settings/AppSettings.h"

#include "base/Failure.h"

namespace kelvora {

AppSettings& settings()
{
    // A function-local static, made on the first call; every caller shares it.
    static AppSettings s;
    return s;
}

void resetSettings()
{
    // Assigning a fresh object puts every member back to its default, and references taken from
    // settings() stay valid.
    settings() = AppSettings{};
}

QStringList mainNameChoices(const AppSettings& s)
{
    const QList<DataField> fields = s.chosenDataFields();
    QStringList choices;
    if (fields.isEmpty())
        return choices;
    choices << fields[0].label;
    for (qsizetype i = 1; i < fields.size(); ++i)
        choices << fields[0].label + QStringLiteral(" * ") + fields[i].label;
    return choices;
}

QString fieldOfLabel(const AppSettings& s, const QString& label)
{
    // The trailing empty row names no field.
    for (const DataField& f : s.DataFieldTable) {
        if (!f.field.isEmpty() && f.label == label)
            return f.field;
    }
    throw Failure(QStringLiteral("No data field has the display label ") + label);
}

QStringList mainNameFields(const AppSettings& s, const QString& choice)
{
    QStringList fields;
    // "学号 * 姓名" splits and trims to "学号" and "姓名", each then mapped to its field.
    for (const QString& part : choice.split(QLatin1Char('*')))
        fields << fieldOfLabel(s, part.trimmed());
    return fields;
}

} // namespace kelvora
