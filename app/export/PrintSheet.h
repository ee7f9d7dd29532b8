#pragma once

#include "base/Texts.h"
#include "settings/AppSettings.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace kelvora::db {
class RecordSet;
}

namespace kelvora {

// The papers a sheet is laid out on, in the order the print group lists them.
enum class Paper
{
    A4 = 0,      // 210 × 297 mm, upright
    SixInch = 1, // 152 × 102 mm photo paper, lying
};
// Its size in millimetres, as it lies.
QSizeF paperSize(Paper paper);

// One photo for a sheet and the name printed under it.
struct SheetPhoto
{
    QImage picture; // with its print resolution (dots per metre)
    QString name;
};

// A photo's printed size: its pixels at its own print resolution, in mm.
QSizeF printSize(const QImage& picture);

// Where one photo of a sheet goes, in millimetres from the page's top-left.
struct SheetPlace
{
    int page = 0;
    QRectF photo;
    QRectF caption; // the name under it
};

// Places photo after photo on sheets of a paper, row by row and page after
// page, each at its printed size.
class SheetFlow
{
public:
    explicit SheetFlow(Paper paper);
    // Throws Failure when the photo does not fit on the paper at all.
    SheetPlace place(QSizeF size);

private:
    QSizeF m_paper;
    int m_page = 0;
    double m_x;
    double m_y;
    double m_rowHeight = 0;
};

// Paints photos on a paged device one at a time as they come, so that only
// the photo being placed is held. Sets the device to the paper without
// margins; throws Failure when the device takes no painter or a photo does
// not fit.
class SheetPainter
{
public:
    SheetPainter(Paper paper, QPagedPaintDevice& device);
    void add(const SheetPhoto& photo);
    int count() const { return m_count; }
    // Ends the last page.
    void finish();

private:
    QPointF at(QPointF mm) const { return {mm.x() * m_perMmX, mm.y() * m_perMmY}; }
    QRectF rect(const QRectF& mm) const { return {at(mm.topLeft()), at(mm.bottomRight())}; }

    QPagedPaintDevice& m_device;
    SheetFlow m_flow;
    QPainter m_painter;
    double m_perMmX = 0;
    double m_perMmY = 0;
    int m_page = 0;
    int m_count = 0;
};

// The file a capture stored for the record, by the first main-name choice
// that names an existing one; empty when there is none. Roster values never
// lead out of the storage folder.
QString storedPhotoFile(const AppSettings& s, const db::RecordSet& record);

// Lays photos out on sheets of paper at exactly their printed size, row by
// row in the order given and page after page, with cut marks at the corners
// and the name under each. No windows: it paints on any paged device (the
// printer the operator chose, a PDF).
class PrintSheet
{
public:
    explicit PrintSheet(Paper paper) : m_paper(paper) {}

    // The places of photos of these printed sizes; throws Failure when one
    // does not fit on the paper at all.
    QList<SheetPlace> layout(const QList<QSizeF>& sizes) const;
    // How many copies of a photo of this size fill one sheet (0: none fits).
    int copiesPerSheet(QSizeF size) const;

    // Sets the device to the paper without margins and paints every page.
    // Throws Failure when a photo does not fit or the device takes no painter.
    void paint(QPagedPaintDevice& device, const QList<SheetPhoto>& photos) const;
    // The sheets as a PDF file, written complete or not at all. Throws Failure.
    void writePdf(const QString& path, const QList<SheetPhoto>& photos) const;

private:
    Paper m_paper;
};

// The stored photos of the bound roster in roster order, each with the
// subject field (or the index field) under it: from the photo field in
// database storage, otherwise the file in the storage folder named as a
// capture names it from the record. Records without a photo are left out.
// With a field, only the records whose value of it equals `value` (trimmed)
// count. Throws Failure when the roster cannot be read.
QList<SheetPhoto> rosterSheetPhotos(const AppSettings& s, const QString& field = {},
                                    const QString& value = {});
// The same photos one at a time: `step` hears of every record looked at,
// with its photo (none without one) and how many of how many records are
// done; the photo is dropped before the next record is read. Stops when
// `step` answers false.
using RosterSheetStep =
    std::function<bool(const SheetPhoto* photo, qsizetype done, qsizetype total)>;
void forEachRosterSheetPhoto(const AppSettings& s, const QString& field, const QString& value,
                             const RosterSheetStep& step);

// What the operator asks a sheet to hold.
struct SheetChoice
{
    Paper paper = Paper::A4;
    bool onePerson = true;
    QString person;     // one person: the index field's value
    QString personFile; // or, without a roster, the photo file
    QString classField; // a class: the field that names it; empty for the whole roster
    QString classValue;
};
inline const UiText kNoSheetPhotos{KV_T("没有找到已储存的照片，无法排版。")};
inline const UiText kPhotoTooLarge{KV_T("照片尺寸大于纸张，无法排版。")};
// The photos of the sheets: one person's photo as often as one sheet holds
// it (the file's main name under a file chosen without a roster), or the
// class's photos in roster order. Empty, with the reason shown,
// when there is nothing to lay out. Throws Failure when the roster cannot
// be read.
QList<SheetPhoto> photosForSheet(const AppSettings& s, const SheetChoice& choice);

// How painting a class's sheets ended.
enum class SheetEnd
{
    Painted,
    Cancelled, // stopped after a photo at the operator's word
    NoPhotos,
    TooLarge, // a photo larger than the paper; painting stopped there
};
// A class's sheets (the whole roster without a class field) handed to the
// painter as the photos are read, one photo in memory at a time; the caller
// finishes the painter, or discards what it painted when the end is not
// Painted. `progress` hears of every record looked at; once `cancelled`
// answers true painting stops after the current photo. Throws Failure.
SheetEnd paintClassSheets(const AppSettings& s, const SheetChoice& choice, SheetPainter& painter,
                          const std::function<void(qsizetype done, qsizetype total)>& progress,
                          const std::function<bool()>& cancelled);
// The same as a PDF file, written only when every photo was painted.
SheetEnd writeClassPdf(const AppSettings& s, const SheetChoice& choice, const QString& path,
                       const std::function<void(qsizetype done, qsizetype total)>& progress,
                       const std::function<bool()>& cancelled);

} // namespace kelvora
