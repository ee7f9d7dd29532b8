#include "export/PrintSheet.h"

#include "base/Failure.h"
#include "base/FileWriting.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "datasource/Database.h"
#include "datasource/RecordSet.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"

#include <QBuffer>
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

// The file a capture stored for the record, by the first main-name choice
// that names an existing one; empty when there is none.
QString storedFileOf(const AppSettings& s, const db::RecordSet& record)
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

} // namespace

QSizeF paperSize(Paper paper)
{
    return paper == Paper::A4 ? QSizeF(210, 297) : QSizeF(152, 102);
}

QSizeF printSize(const QImage& picture)
{
    // Dots per metre are whole numbers: the dpi they stand for is the
    // nearest whole one (300 dpi is kept as 11811 dots per metre).
    const double dpiX = std::round(picture.dotsPerMeterX() * kMmPerInch / 1000.0);
    const double dpiY = std::round(picture.dotsPerMeterY() * kMmPerInch / 1000.0);
    if (dpiX <= 0 || dpiY <= 0)
        return {};
    return {picture.width() / dpiX * kMmPerInch, picture.height() / dpiY * kMmPerInch};
}

QList<SheetPlace> PrintSheet::layout(const QList<QSizeF>& sizes) const
{
    const QSizeF paper = paperSize(m_paper);
    QList<SheetPlace> places;
    int page = 0;
    double x = kMargin;
    double y = kMargin;
    double rowHeight = 0;
    for (const QSizeF& size : sizes) {
        checkFits(paper, size);
        const double cellHeight = size.height() + kCaption;
        if (x + size.width() > paper.width() - kMargin) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        if (y + cellHeight > paper.height() - kMargin) {
            ++page;
            x = kMargin;
            y = kMargin;
            rowHeight = 0;
        }
        SheetPlace place;
        place.page = page;
        place.photo = QRectF(QPointF(x, y), size);
        place.caption = QRectF(x, y + size.height(), size.width(), kCaption);
        places << place;
        x += size.width() + kGap;
        rowHeight = qMax(rowHeight, cellHeight);
    }
    return places;
}

int PrintSheet::copiesPerSheet(QSizeF size) const
{
    const QSizeF paper = paperSize(m_paper);
    if (!fitsOn(paper, size))
        return 0;
    const auto fit = [](double room, double cell) {
        return int(std::floor((room + kGap) / (cell + kGap)));
    };
    return fit(paper.width() - 2 * kMargin, size.width()) *
           fit(paper.height() - 2 * kMargin, size.height() + kCaption);
}

void PrintSheet::paint(QPagedPaintDevice& device, const QList<SheetPhoto>& photos) const
{
    QList<QSizeF> sizes;
    for (const SheetPhoto& p : photos)
        sizes << printSize(p.picture);
    const QList<SheetPlace> places = layout(sizes);

    const QSizeF paper = paperSize(m_paper);
    const bool lying = paper.width() > paper.height();
    const QPageSize pageSize(lying ? paper.transposed() : paper, QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    if (!device.setPageLayout(QPageLayout(pageSize,
                                          lying ? QPageLayout::Landscape : QPageLayout::Portrait,
                                          QMarginsF(), QPageLayout::Millimeter)))
        throw Failure(QStringLiteral("The printer takes no paper of that size"));

    QPainter painter;
    if (!painter.begin(&device))
        throw Failure(QStringLiteral("Nothing can be drawn on the printer"));
    // Millimetres to the device's own units, from the paper's corner.
    const double perMmX = device.logicalDpiX() / kMmPerInch;
    const double perMmY = device.logicalDpiY() / kMmPerInch;
    const auto at = [&](QPointF mm) { return QPointF(mm.x() * perMmX, mm.y() * perMmY); };
    const auto rect = [&](const QRectF& mm) {
        return QRectF(at(mm.topLeft()), at(mm.bottomRight()));
    };

    QFont font;
    font.setPointSizeF(7);
    painter.setFont(font);
    QPen mark(Qt::black);
    mark.setWidthF(0.1 * perMmX);
    int page = 0;
    for (qsizetype i = 0; i < places.size(); ++i) {
        const SheetPlace& place = places[i];
        if (place.page != page) {
            device.newPage();
            page = place.page;
        }
        painter.drawImage(rect(place.photo), photos[i].picture);
        painter.setPen(mark);
        const QRectF& r = place.photo;
        for (const QPointF corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            const double dx = corner.x() < r.center().x() ? -1 : 1;
            const double dy = corner.y() < r.center().y() ? -1 : 1;
            painter.drawLine(at(corner + QPointF(dx * kMarkFrom, 0)),
                             at(corner + QPointF(dx * (kMarkFrom + kMarkLength), 0)));
            painter.drawLine(at(corner + QPointF(0, dy * kMarkFrom)),
                             at(corner + QPointF(0, dy * (kMarkFrom + kMarkLength))));
        }
        const QRectF caption = rect(place.caption.adjusted(0, kMarkFrom + kMarkLength, 0, 0));
        const QString name = QFontMetricsF(painter.font(), &device)
                                 .elidedText(photos[i].name, Qt::ElideRight, caption.width());
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop, name);
    }
    painter.end();
}

void PrintSheet::writePdf(const QString& path, const QList<SheetPhoto>& photos) const
{
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Kelvora"));
        paint(writer, photos);
    }
    writeFile(pdf, path, Durability::Synced);
}

QList<SheetPhoto> rosterSheetPhotos(const AppSettings& s, const QString& field,
                                    const QString& value)
{
    const QList<DataField> chosen = s.chosenDataFields();
    if (chosen.isEmpty())
        throw Failure(QStringLiteral("No data fields are chosen"));
    const bool inDatabase = s.PhotoSaveFlag == QLatin1String("D");
    QStringList fields;
    for (const DataField& f : chosen)
        fields << f.field;
    const QString photoField = s.PhotoSaveData[0].trimmed();
    if (!field.isEmpty() && !fields.contains(field, Qt::CaseInsensitive))
        fields << field;
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.names(fields).text(QStringLiteral(" FROM ")).name(s.rDataBaseTableName);

    db::Connection connection;
    connection.open(s.rDataBaseConnStr);
    const std::unique_ptr<db::RecordSet> rows = connection.openRecordSet(sql);
    const QString nameField = chosen.size() > 1 ? chosen[1].field : chosen[0].field;
    QList<SheetPhoto> photos;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        if (!field.isEmpty() && db::fieldText(*rows, field).trimmed() != value.trimmed())
            continue;
        QImage picture;
        if (inDatabase) {
            // One photo in memory at a time besides those taken.
            const QVariant bytes = db::openRecordByKey(connection, s.rDataBaseTableName,
                                                       {photoField}, rows->currentKey())
                                       ->value(photoField);
            if (!bytes.isNull())
                picture.loadFromData(bytes.toByteArray());
        } else if (const QString file = storedFileOf(s, *rows); !file.isEmpty()) {
            picture.load(file);
        }
        if (!picture.isNull())
            photos << SheetPhoto{picture, db::fieldText(*rows, nameField).trimmed()};
    }
    return photos;
}

QList<SheetPhoto> photosForSheet(const AppSettings& s, const SheetChoice& choice)
{
    const QList<DataField> chosen = s.chosenDataFields();
    QList<SheetPhoto> photos;
    if (choice.onePerson && !choice.personFile.isEmpty()) {
        const QImage picture(choice.personFile);
        if (!picture.isNull())
            photos << SheetPhoto{picture, QFileInfo(choice.personFile).completeBaseName()};
    } else if (chosen.isEmpty()) {
        // No roster: nothing to take a name or a class from.
    } else if (!choice.onePerson) {
        photos = rosterSheetPhotos(s, choice.classField, choice.classValue);
    } else if (!choice.person.trimmed().isEmpty()) {
        photos = rosterSheetPhotos(s, chosen[0].field, choice.person).mid(0, 1);
    }
    if (photos.isEmpty()) {
        showError(kNoSheetPhotos);
        return {};
    }
    const PrintSheet sheet(choice.paper);
    for (const SheetPhoto& p : photos) {
        if (sheet.copiesPerSheet(printSize(p.picture)) == 0) {
            showError(kPhotoTooLarge);
            return {};
        }
    }
    if (choice.onePerson)
        photos = QList<SheetPhoto>(sheet.copiesPerSheet(printSize(photos[0].picture)), photos[0]);
    return photos;
}

} // namespace kelvora
