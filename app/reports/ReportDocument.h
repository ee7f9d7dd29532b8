#pragma once

// A report as the report layer draws, prints and exports it: its layout
// (from one of the four templates) and its rows as text.

#include <QColor>
#include <QDateTime>
#include <QMarginsF>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace kelvora::reports {

// The report tab's options; the values are its option indices.
enum class ReportKind : qint16
{
    History = 0,
    Forecast = 1,
    Collected = 2,
    NotCollected = 3
};

// A font as a template names it; families are mapped to installed fonts
// when the report is drawn.
struct TextStyle
{
    QString family;
    double points = 9.0;
    bool bold = false;
    QColor colour = Qt::black;
};

struct ReportColumn
{
    QString field; // "Field1" …
    QString title; // the column title, marked with a field's label when filled
    double widthCm = 0.0;
    bool numbers = false; // whole numbers (the roster's numbering), kept as numbers in a workbook
};

// Everything a template holds. Lengths in centimetres.
struct ReportLayout
{
    QString title;   // the report's title property
    QString heading; // the spaced heading of the report header
    TextStyle headingStyle;
    double headingHeightCm = 0.0;
    TextStyle bodyStyle;
    QMarginsF marginsCm; // left, top, right, bottom

    // Page header: a fixed text and the print time at their left offsets.
    double pageHeaderHeightCm = 0.0;
    TextStyle pageStyle;
    QString headerText;
    double headerTextLeftCm = 0.0;
    QString printTimeFormat; // a QDateTime format with its literal text quoted
    double printTimeLeftCm = 0.0;
    // Page footer: centred, %1 the page number, %2 the page count.
    double pageFooterHeightCm = 0.0;
    QString footerFormat;

    // The detail grid.
    std::vector<ReportColumn> columns;
    TextStyle titleStyle;
    QColor titleBackground;
    double titleRowHeightCm = 0.0;
    TextStyle cellStyle;
    std::array<QColor, 2> rowBackgrounds; // alternating, first row first
    double rowHeightCm = 0.0;             // the least height; rows grow with wrapped text
};

// One filled report: a row holds one text per column (an empty text for an
// empty cell).
struct ReportDocument
{
    ReportLayout layout;
    std::vector<QStringList> rows;
    QDateTime printTime;
};

} // namespace kelvora::reports
