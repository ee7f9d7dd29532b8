/*
 * Lays photos out at their printed size on A4 or six-inch paper with cut marks and a name under
 * each, and finds the roster photos to lay out. SheetFlow works only in millimetres and decides
 * page, row and position; SheetPainter asks it for each place, converts millimetres to the
 * device's units and draws, so photos can be painted as they are read. PrintSheet::paint runs the
 * whole layout first so that a photo too large throws before the device is touched.
 * forEachRosterSheetPhoto reads the roster record by record and hands each photo to a step
 * callback: rosterSheetPhotos collects them, and paintClassSheets paints them straight away, one
 * in memory at a time.
 */
#include "export/PrintSheet.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "datasource/Database.h"
#include "datasource/RecordSet.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace kelvora {
namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kMargin = 5;     // paper edge to the first photo
constexpr double kGap = 4;        // between photos: room for both photos' cut marks
constexpr double kCaption = 5.5;  // the band under a photo: its cut marks, then the name
constexpr double kMarkFrom = 0.4; // a cut mark starts this far out from the corner
constexpr double kMarkLength = 1.4;
constexpr int kPdfResolution = 1200;

// The photo and its caption band must fit inside the margins. On A4 (210 × 297) that means a width
// up to 200 mm and a height up to 281.5 mm. An empty size, as printSize gives for a picture
// without resolution, never fits.
bool fitsOn(QSizeF paper, QSizeF size)
{
    return !size.isEmpty() && size.width() <= paper.width() - 2 * kMargin &&
           size.height() + kCaption <= paper.height() - 2 * kMargin;
}

void checkFits(QSizeF paper, QSizeF size)
{
    if (!fitsOn(paper, size))
        throw Failure(QStringLiteral("A photo of %1 × %2 mm does not fit on the paper")
                          .arg(size.width(), 0, 'f', 1)
                          .arg(size.height(), 0, 'f', 1));
}

void preparePdf(QPdfWriter& writer)
{
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Kelvora"));
}

} // namespace

// Tries the main-name choices in order. Each candidate name is prefix + the choice's field values
// + suffix + extension, all trimmed, and the first that exists as a file wins. Names with a folder
// part, a leading dot or a backslash are passed over rather than looked up.
QString storedPhotoFile(const AppSettings& s, const db::RecordSet& record)
{
    const QDir folder(StationFolder::absolute(s.SaveCatalogue().trimmed()));
    for (const QString& choice : mainNameChoices(s)) {
        QString name = s.SavePrefix().trimmed();
        for (const QString& field : mainNameFields(s, choice))
            name += db::fieldText(record, field);
        name += s.SaveSuffix().trimmed() + s.PhotoSaveFileLastName.trimmed();
        // Roster values never lead out of the storage folder.
        if (QFileInfo(name).fileName() != name || name.startsWith(QLatin1Char('.')) ||
            name.contains(QLatin1Char('\\')))
            continue;
        if (QFileInfo(folder.filePath(name)).isFile())
            return folder.filePath(name);
    }
    return {};
}

QSizeF paperSize(Paper paper)
{
    // The six-inch paper is returned lying (wider than high); SheetPainter turns it for the page
    // layout.
    return paper == Paper::A4 ? QSizeF(210, 297) : QSizeF(152, 102);
}

QSizeF printSize(const QImage& picture)
{
    // Dots per metre are whole numbers: the dpi they stand for is the
    // nearest whole one (300 dpi is kept as 11811 dots per metre).
    const double dpiX = std::round(picture.dotsPerMeterX() * kMmPerInch / 1000.0);
    // Worked example: 11811 dots per metre gives 299.9994, which rounds to 300 dpi, so 600 pixels
    // print as 600 / 300 × 25.4 = 50.8 mm.
    const double dpiY = std::round(picture.dotsPerMeterY() * kMmPerInch / 1000.0);
    // No resolution gives an empty size, which fitsOn refuses.
    if (dpiX <= 0 || dpiY <= 0)
        return {};
    return {picture.width() / dpiX * kMmPerInch, picture.height() / dpiY * kMmPerInch};
}

SheetFlow::SheetFlow(Paper paper) : m_paper(paperSize(paper)), m_x(kMargin), m_y(kMargin) {}

SheetPlace SheetFlow::place(QSizeF size)
{
    checkFits(m_paper, size);
    const double cellHeight = size.height() + kCaption;
    // Wraps to a new row when the photo would cross the right margin. On A4, 50.8 mm photos sit at
    // x = 5, 59.8 and 114.6; the fourth would end at 220.2 > 205, so it wraps, giving three per
    // row.
    if (m_x + size.width() > m_paper.width() - kMargin) {
        m_x = kMargin;
        m_y += m_rowHeight + kGap;
        m_rowHeight = 0;
    }
    // Checked after the row wrap, so a new row that runs past the bottom margin moves to the top
    // of the next page instead.
    if (m_y + cellHeight > m_paper.height() - kMargin) {
        ++m_page;
        m_x = kMargin;
        m_y = kMargin;
        m_rowHeight = 0;
    }
    SheetPlace place;
    place.page = m_page;
    place.photo = QRectF(QPointF(m_x, m_y), size);
    place.caption = QRectF(m_x, m_y + size.height(), size.width(), kCaption);
    m_x += size.width() + kGap;
    // The row's height is its tallest cell, caption included, so the next row clears every photo
    // of this one.
    m_rowHeight = qMax(m_rowHeight, cellHeight);
    return place;
}

QList<SheetPlace> PrintSheet::layout(const QList<QSizeF>& sizes) const
{
    // A fresh flow per call, so layout() has no effect on the painters; it throws at the first
    // size that does not fit.
    SheetFlow flow(m_paper);
    QList<SheetPlace> places;
    for (const QSizeF& size : sizes)
        places << flow.place(size);
    return places;
}

int PrintSheet::copiesPerSheet(QSizeF size) const
{
    const QSizeF paper = paperSize(m_paper);
    if (!fitsOn(paper, size))
        return 0;
    const auto fit = [](double room, double cell) {
        // n cells need n × cell + (n − 1) × gap ≤ room, hence the gap added on both sides. For
        // 50.8 × 38.1 mm on A4: floor(204 / 54.8) = 3 across, floor(291 / 47.6) = 6 down, 18
        // copies.
        return int(std::floor((room + kGap) / (cell + kGap)));
    };
    return fit(paper.width() - 2 * kMargin, size.width()) *
           fit(paper.height() - 2 * kMargin, size.height() + kCaption);
}

SheetPainter::SheetPainter(Paper paper, QPagedPaintDevice& device) : m_device(device), m_flow(paper)
{
    const QSizeF size = paperSize(paper);
    // QPageSize sizes are upright, so lying paper is given transposed and marked landscape.
    // ExactMatch keeps 152 × 102 from being snapped to a nearby standard size.
    const bool lying = size.width() > size.height();
    const QPageSize pageSize(lying ? size.transposed() : size, QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    // Zero margins make the painter's origin the paper's corner, which is where SheetFlow measures
    // from.
    if (!device.setPageLayout(QPageLayout(pageSize,
                                          lying ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(), QPageLayout::Millimeter)))
        throw Failure(QStringLiteral("The printer takes no paper of that size"));
    if (!m_painter.begin(&device))
        throw Failure(QStringLiteral("Nothing can be drawn on the printer"));
    // Millimetres to the device's own units, from the paper's corner.
    m_perMmX = device.logicalDpiX() / kMmPerInch;
    m_perMmY = device.logicalDpiY() / kMmPerInch;
    QFont font;
    font.setPointSizeF(7);
    m_painter.setFont(font);
}

// Throws from the flow when the photo does not fit, before anything of it is drawn.
void SheetPainter::add(const SheetPhoto& photo)
{
    const SheetPlace place = m_flow.place(printSize(photo.picture));
    // The flow advances one page at a time, so one newPage per change keeps device pages and flow
    // pages in step.
    if (place.page != m_page) {
        m_device.newPage();
        m_page = place.page;
    }
    m_painter.drawImage(rect(place.photo), photo.picture);
    QPen mark(Qt::black);
    mark.setWidthF(0.1 * m_perMmX);
    m_painter.setPen(mark);
    const QRectF& r = place.photo;
    // Each corner gets two short lines pointing away from the photo's centre, starting 0.4 mm out
    // and ending 1.8 mm out. Two neighbours' marks take 3.6 mm of the 4 mm gap.
    for (const QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
        const double dx = corner.x() < r.center().x() ? -1 : 1;
        const double dy = corner.y() < r.center().y() ? -1 : 1;
        m_painter.drawLine(at(corner + QPointF(dx * kMarkFrom, 0)),
                           at(corner + QPointF(dx * (kMarkFrom + kMarkLength), 0)));
        m_painter.drawLine(at(corner + QPointF(0, dy * kMarkFrom)),
                           at(corner + QPointF(0, dy * (kMarkFrom + kMarkLength))));
    }
    // The name starts below the marks, leaving 5.5 − 1.8 = 3.7 mm of the caption band for the
    // text.
    const QRectF caption = rect(place.caption.adjusted(0, kMarkFrom + kMarkLength, 0, 0));
    // Metrics for the device itself, so the elided width is in the same units as the caption
    // rectangle.
    const QString name = QFontMetricsF(m_painter.font(), &m_device)
                             .elidedText(photo.name, Qt::ElideRight, caption.width());
    m_painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, name);
    ++m_count;
}

void SheetPainter::finish()
{
    // Ending the painter closes the last page; without it the device's output is not completed.
    m_painter.end();
}

void PrintSheet::paint(QPagedPaintDevice& device, const QList<SheetPhoto>& photos) const
{
    // Every photo is checked before the first is painted.
    QList<QSizeF> sizes;
    for (const SheetPhoto& p : photos)
        sizes << printSize(p.picture);
    // The places are not used; the call only throws when a photo is too large.
    layout(sizes);
    SheetPainter painter(m_paper, device);
    for (const SheetPhoto& p : photos)
        painter.add(p);
    painter.finish();
}

void PrintSheet::writePdf(const QString& path, const QList<SheetPhoto>& photos) const
{
    // The PDF writer draws into the device writeFileFrom provides; returning true keeps what was
    // written.
    writeFileFrom(path, Durability::Synced, [&](QIODevice& into) {
        QPdfWriter writer(&into);
        preparePdf(writer);
        paint(writer, photos);
        return true;
    });
}

void forEachRosterSheetPhoto(const AppSettings& s, const QString& field, const QString& value,
                             const RosterSheetStep& step)
{
    const QList<DataField> chosen = s.chosenDataFields();
    if (chosen.isEmpty())
        throw Failure(QStringLiteral("No data fields are chosen"));
    // Photos stored in the database are read from the photo field; otherwise from the storage
    // folder by the record's names.
    const bool inDatabase = s.PhotoSaveFlag == QLatin1String("D");
    QStringList fields;
    for (const DataField& f : chosen)
        fields << f.field;
    const QString photoField = s.PhotoSaveData[0].trimmed();
    // The filter field is read with the rest when it is not already among the chosen fields
    // (compared without case).
    if (!field.isEmpty() && !fields.contains(field, Qt::CaseInsensitive))
        fields << field;
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.names(fields).text(QStringLiteral(" FROM ")).name(s.rDataBaseTableName);

    db::Connection connection;
    connection.open(s.rDataBaseConnStr);
    const std::unique_ptr<db::RecordSet> rows = connection.openRecordSet(sql);
    // The name under a photo is the second chosen field when there is one, else the first.
    const QString nameField = chosen.size() > 1 ? chosen[1].field : chosen[0].field;
    const qsizetype total = rows->recordCount();
    qsizetype done = 0;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        // done counts every record, those filtered out included, so progress reaches total.
        ++done;
        if (!field.isEmpty() && db::fieldText(*rows, field).trimmed() != value.trimmed()) {
            // A record filtered out is still reported, with no photo, and may stop the walk.
            if (!step(nullptr, done, total))
                return;
            continue;
        }
        QImage picture;
        if (inDatabase) {
            // One photo in memory at a time.
            const QVariant bytes = db::openRecordByKey(connection, s.rDataBaseTableName,
                                                       {photoField}, rows->currentKey())
                                       ->value(photoField);
            if (!bytes.isNull())
                picture.loadFromData(bytes.toByteArray());
        } else if (const QString file = storedPhotoFile(s, *rows); !file.isEmpty()) {
            picture.load(file);
        }
        const SheetPhoto photo{picture, db::fieldText(*rows, nameField).trimmed()};
        // A record whose photo is missing or does not decode reaches step with no photo.
        if (!step(picture.isNull() ? nullptr : &photo, done, total))
            return;
    }
}

QList<SheetPhoto> rosterSheetPhotos(const AppSettings& s, const QString& field,
                                    const QString& value)
{
    QList<SheetPhoto> photos;
    // Keeps every record's photo and never stops the walk early.
    forEachRosterSheetPhoto(s, field, value, [&](const SheetPhoto* photo, qsizetype, qsizetype) {
        if (photo)
            photos << *photo;
        return true;
    });
    return photos;
}

QList<SheetPhoto> photosForSheet(const AppSettings& s, const SheetChoice& choice)
{
    const QList<DataField> chosen = s.chosenDataFields();
    QList<SheetPhoto> photos;
    // A chosen file comes first, even when a roster is bound.
    if (choice.onePerson && !choice.personFile.isEmpty()) {
        const QImage picture(choice.personFile);
        if (!picture.isNull())
            photos << SheetPhoto{picture, QFileInfo(choice.personFile).completeBaseName()};
    } else if (chosen.isEmpty()) {
        // No roster: nothing to take a name or a class from.
    } else if (!choice.onePerson) {
        photos = rosterSheetPhotos(s, choice.classField, choice.classValue);
    } else if (!choice.person.trimmed().isEmpty()) {
        // The person is looked up by the first chosen field; only the first matching record's
        // photo is used.
        photos = rosterSheetPhotos(s, chosen[0].field, choice.person).mid(0, 1);
    }
    if (photos.isEmpty()) {
        showError(kNoSheetPhotos);
        return {};
    }
    const PrintSheet sheet(choice.paper);
    for (const SheetPhoto& p : photos) {
        // Every photo must fit once on the paper before anything is returned; one that does not
        // ends with the reason shown.
        if (sheet.copiesPerSheet(printSize(p.picture)) == 0) {
            showError(kPhotoTooLarge);
            return {};
        }
    }
    if (choice.onePerson)
        photos = QList<SheetPhoto>(sheet.copiesPerSheet(printSize(photos[0].picture)), photos[0]);
    return photos;
}

SheetEnd paintClassSheets(const AppSettings& s, const SheetChoice& choice, SheetPainter& painter,
                          const std::function<void(qsizetype done, qsizetype total)>& progress,
                          const std::function<bool()>& cancelled)
{
    const PrintSheet sheet(choice.paper);
    SheetEnd end = SheetEnd::Painted;
    forEachRosterSheetPhoto(s, choice.classField, choice.classValue,
                            [&](const SheetPhoto* photo, qsizetype done, qsizetype total) {
                                if (photo) {
                                    // Checked here so that a photo too large ends as TooLarge
                                    // rather than as a Failure thrown by add.
                                    if (sheet.copiesPerSheet(printSize(photo->picture)) == 0) {
                                        end = SheetEnd::TooLarge;
                                        return false;
                                    }
                                    painter.add(*photo);
                                }
                                if (progress)
                                    progress(done, total);
                                // Asked after each record, so the photo just read is painted
                                // before painting stops.
                                if (cancelled && cancelled()) {
                                    end = SheetEnd::Cancelled;
                                    return false;
                                }
                                return true;
                            });
    // Painted with nothing painted means no record had a usable photo.
    if (end == SheetEnd::Painted && painter.count() == 0)
        return SheetEnd::NoPhotos;
    return end;
}

SheetEnd writeClassPdf(const AppSettings& s, const SheetChoice& choice, const QString& path,
                       const std::function<void(qsizetype done, qsizetype total)>& progress,
                       const std::function<bool()>& cancelled)
{
    SheetEnd end = SheetEnd::Painted;
    writeFileFrom(path, Durability::Synced, [&](QIODevice& into) {
        QPdfWriter writer(&into);
        preparePdf(writer);
        SheetPainter painter(choice.paper, writer);
        end = paintClassSheets(s, choice, painter, progress, cancelled);
        // Returning false without finishing the painter leaves no PDF file for a cancelled or
        // failed run.
        if (end != SheetEnd::Painted)
            return false;
        painter.finish();
        return true;
    });
    return end;
}

} // namespace kelvora
