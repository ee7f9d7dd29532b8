#pragma once

#include "settings/AppSettings.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPagedPaintDevice;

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
inline const QString kNoSheetPhotos = QStringLiteral("没有找到已储存的照片，无法排版。");
inline const QString kPhotoTooLarge = QStringLiteral("照片尺寸大于纸张，无法排版。");
// The photos of the sheets: one person's photo as often as one sheet holds
// it (the file's main name under a file chosen without a roster), or the
// class's photos in roster order. Empty, with the reason shown,
// when there is nothing to lay out. Throws Failure when the roster cannot
// be read.
QList<SheetPhoto> photosForSheet(const AppSettings& s, const SheetChoice& choice);

} // namespace kelvora
