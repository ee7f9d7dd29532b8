/*
 * Checks PhotoConverter end to end on real files in a temporary station folder. Each test writes a
 * source bitmap under tmp, points a converter at it with converterFor, sets resolution, stamp or
 * fit options, and reads the written file back. Pixel helpers compare pictures by changed area and
 * by mean channel difference, and two header readers extract the density a JPEG or BMP was written
 * with. In the stamp tests DrawStamp always comes before ConvertPhoto or FitPhoto. The failure
 * test fills the target beforehand and requires each fault to throw Failure without touching that
 * file or adding any other.
 */
#include <QtTest>

#include "base/Failure.h"
#include "capture/ImageFiles.h"
#include "capture/PhotoConverter.h"
#include "testsupport/TempStation.h"

#include <QtEndian>

#include <cmath>
#include <functional>
#include <tuple>

using namespace kelvora;

namespace {

// A smooth, face-like picture: skin tones shading across, a darker band of
// hair on top and a little detail.
QImage facePicture(int w, int h)
{
    // RGB32 has no alpha, so later comparisons read plain colours.
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double dx = (x - w / 2.0) / w, dy = (y - h / 2.0) / h;
            // shade is 1 at the centre and 1 - 1.4 * 0.5 = 0.3 in the corners, so red, for
            // example, falls from 225 to 67.
            const double shade = 1.0 - 1.4 * (dx * dx + dy * dy);
            QColor c(qBound(0, int(225 * shade), 255), qBound(0, int(180 * shade), 255),
                     qBound(0, int(150 * shade), 255));
            // The top fifth is overwritten by a dark band whose small x%7, y%5 ripple gives lossy
            // encoders some detail to keep.
            if (y < h / 5)
                c = QColor(60 + x % 7, 40 + y % 5, 30);
            picture.setPixelColor(x, y, c);
        }
    }
    return picture;
}

QImage whitePicture(int w, int h)
{
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

// The smallest rectangle holding every pixel that differs from `before`.
QRect changedBox(const QImage& before, const QImage& after)
{
    // Starts as a null rectangle, which a union treats as empty. If no pixel changed, the result
    // stays null.
    QRect box;
    // Reads after at before's size, so both pictures must be the same size.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Mean absolute difference per channel over every pixel of a, from 0 to 255; b must be at least as
// large as a.
double meanDifference(const QImage& a, const QImage& b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    // Example: two 2x1 pictures differing by 6 in one channel of one pixel give 6 / (3 * 2 * 1) =
    // 1.
    return sum / (3.0 * a.width() * a.height());
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which the header readers below reject.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The density of a JFIF file's APP0 segment: units, x, y.
std::tuple<int, int, int> jfifDensity(const QByteArray& jpeg)
{
    // Requires the SOI marker followed directly by an APP0 segment whose identifier at offset 6 is
    // "JFIF" plus its terminating zero. Anything else yields all -1.
    if (!jpeg.startsWith("\xff\xd8\xff\xe0") || jpeg.mid(6, 5) != QByteArray("JFIF\0", 5))
        return {-1, -1, -1};
    const auto* p = reinterpret_cast<const uchar*>(jpeg.constData());
    // Byte 13 holds the units, where 1 means dots per inch. Bytes 14–15 and 16–17 hold the
    // big-endian X and Y densities.
    return {p[13], qFromBigEndian<quint16>(p + 14), qFromBigEndian<quint16>(p + 16)};
}

// The pixels-per-metre fields of a bitmap's header.
std::pair<int, int> bitmapDensity(const QByteArray& bmp)
{
    // 54 bytes cover the 14-byte file header and the 40-byte info header that holds the density
    // fields.
    if (!bmp.startsWith("BM") || bmp.size() < 54)
        return {-1, -1};
    const auto* p = reinterpret_cast<const uchar*>(bmp.constData());
    // Offsets 38 and 42 hold the little-endian horizontal and vertical pixels per metre.
    return {qFromLittleEndian<qint32>(p + 38), qFromLittleEndian<qint32>(p + 42)};
}

// A converter reading tmp/<source>.bmp and writing tmp/<target>.<format>.
PhotoConverter converterFor(const test::TempStation& station, const QString& source,
                            const QString& target, const QString& format)
{
    PhotoConverter c;
    c.setSourceFolder(station.file(QStringLiteral("tmp")));
    c.setSourceName(source);
    c.setSourceFormat(QStringLiteral("bmp"));
    // The target goes beside the source, so both files land in tmp.
    c.setTargetFolder(c.SourceFolder());
    c.setTargetName(target);
    c.setTargetFormat(format);
    return c;
}

QString putSource(const test::TempStation& station, const QString& name, const QImage& picture)
{
    // A fresh station may have no tmp folder, so it is created first.
    QDir().mkpath(station.file(QStringLiteral("tmp")));
    const QString path = station.file(QStringLiteral("tmp/") + name + QStringLiteral(".bmp"));
    // Uses the program's own bitmap writer, unlike gifKeepsFewColoursExactly.
    writeBitmap(picture, path);
    return path;
}

} // namespace

class TestPhotoConverter : public QObject
{
    Q_OBJECT

private slots:
    // maxDifference is 0 for bmp, which must reproduce every pixel, and 3 for jpg and gif.
    void convertsWithThePrintResolution_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("dpiX");
        QTest::addColumn<int>("dpiY");
        QTest::addColumn<double>("maxDifference");
        QTest::newRow("jpg 300") << "jpg" << 300 << 300 << 3.0;
        QTest::newRow("jpg 350 x 200") << "jpg" << 350 << 200 << 3.0;
        QTest::newRow("bmp 300") << "bmp" << 300 << 300 << 0.0;
        QTest::newRow("bmp 72 x 600") << "bmp" << 72 << 600 << 0.0;
        QTest::newRow("gif") << "gif" << 300 << 300 << 3.0;
    }

    void convertsWithThePrintResolution()
    {
        QFETCH(QString, format);
        QFETCH(int, dpiX);
        QFETCH(int, dpiY);
        QFETCH(double, maxDifference);
        test::TempStation station;
        const QImage source = facePicture(295, 413);
        putSource(station, QStringLiteral("TmpPhotoBMP"), source);

        PhotoConverter c = converterFor(station, QStringLiteral("TmpPhotoBMP"),
                                        QStringLiteral("TmpPhotoResult"), format);
        c.setDpiX(dpiX);
        c.setDpiY(dpiY);
        c.ConvertPhoto();

        const QString result = station.file(QStringLiteral("tmp/TmpPhotoResult.") + format);
        // targetPath must be tmp/<target>.<format>, built from the folder, name and format set in
        // converterFor.
        QCOMPARE(c.targetPath(), result);
        const QImage written(result);
        // The written picture must keep the source's exact size.
        QCOMPARE(written.size(), QSize(295, 413));
        const double difference = meanDifference(source, written);
        QVERIFY2(difference <= maxDifference, qPrintable(QString::number(difference)));

        const QByteArray bytes = fileBytes(result);
        if (format == QLatin1String("jpg")) {
            // The JPEG must record inch units with both resolutions as given.
            QCOMPARE(jfifDensity(bytes), std::make_tuple(1, dpiX, dpiY));
        } else if (format == QLatin1String("bmp")) {
            // The bitmap stores pixels per metre, so the check goes back through dotsPerInch. The
            // 72 by 600 row shows the two axes are kept apart.
            const auto [x, y] = bitmapDensity(bytes);
            QCOMPARE(dotsPerInch(x), dpiX);
            QCOMPARE(dotsPerInch(y), dpiY);
        } else {
            // For gif only the signature is checked.
            QVERIFY(bytes.startsWith("GIF8"));
        }
    }

    // A white picture with one red row has two colours, which a GIF palette holds exactly. After
    // converting back to RGB32, every pixel must match.
    void gifKeepsFewColoursExactly()
    {
        test::TempStation station;
        QImage source = whitePicture(60, 40);
        for (int x = 0; x < 60; ++x)
            source.setPixelColor(x, 20, QColor(200, 0, 10));
        // A bitmap from another writer than ours.
        QDir().mkpath(station.file(QStringLiteral("tmp")));
        QVERIFY(source.save(station.file(QStringLiteral("tmp/src.bmp")), "BMP"));
        PhotoConverter c = converterFor(station, QStringLiteral("src"), QStringLiteral("out"),
                                        QStringLiteral("gif"));
        c.ConvertPhoto();
        QCOMPARE(QImage(station.file(QStringLiteral("tmp/out.gif")))
                     .convertToFormat(QImage::Format_RGB32),
                 source);
    }

    void stampLandsWhereAsked_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("near the corner") << 0 << 0 << false << false;
        QTest::newRow("inside") << 40 << 60 << true << false;
        // At x 150, a box 24 to 50 pixels wide still ends inside the 220-pixel picture.
        QTest::newRow("far right") << 150 << 100 << false << true;
    }

    void stampLandsWhereAsked()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        test::TempStation station;
        const QImage source = whitePicture(220, 160);
        putSource(station, QStringLiteral("TmpPhotoBMP"), source);

        PhotoConverter c = converterFor(station, QStringLiteral("TmpPhotoBMP"),
                                        QStringLiteral("TmpPhotoResult"), QStringLiteral("bmp"));
        c.setStampText(QStringLiteral("S17"));
        c.setStampFontName(QStringLiteral("DejaVu Sans"));
        c.setStampFontSize(QStringLiteral("15"));
        c.setStampBold(bold);
        c.setStampItalic(italic);
        c.setStampColor(0x0000ffu); // RGB(255, 0, 0)
        c.setStampLeft(left);
        c.setStampTop(top);
        // The stamp is applied first, and ConvertPhoto then writes the stamped picture, which the
        // checks read back.
        c.DrawStamp();
        c.ConvertPhoto();

        const QImage stamped(station.file(QStringLiteral("tmp/TmpPhotoResult.bmp")));
        // The source is all white, so the changed box is exactly the area the glyphs touched.
        const QRect box = changedBox(source, stamped);
        // 15 points are 20 pixels: the glyphs start at the corner asked for,
        // below the line's top by less than the font's internal leading.
        QVERIFY2(box.left() >= left && box.left() <= left + 3,
                 qPrintable(QString::number(box.left())));
        QVERIFY2(box.top() >= top && box.top() <= top + 8, qPrintable(QString::number(box.top())));
        // Height 12 to 24 and width 24 to 50 bound three glyphs of a 20-pixel font, bold or
        // italic.
        QVERIFY2(box.height() >= 12 && box.height() <= 24,
                 qPrintable(QString::number(box.height())));
        QVERIFY2(box.width() >= 24 && box.width() <= 50, qPrintable(QString::number(box.width())));
        // Opaque red in the middle of the strokes.
        bool red = false;
        // At least one pixel must be pure red, so the stamp is drawn opaque when no transparency
        // is set.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                red = red || stamped.pixel(x, y) == qRgb(255, 0, 0);
        QVERIFY(red);
    }

    void stampTransparency_data()
    {
        QTest::addColumn<int>("transparency");
        QTest::addColumn<int>("darkestGreen"); // white under red: green falls as red covers it
        // The expected green equals the clamped transparency t. Over white, red with alpha 255 - t
        // leaves green at 255 * t / 255; for example, t = 127 gives 127.
        QTest::newRow("opaque") << 0 << 0;
        QTest::newRow("half") << 127 << 127;
        // Values are clamped to 0..255: -40 acts as opaque and 999 as invisible.
        QTest::newRow("clamped below") << -40 << 0;
        QTest::newRow("invisible") << 255 << 255;
        QTest::newRow("clamped above") << 999 << 255;
    }

    void stampTransparency()
    {
        QFETCH(int, transparency);
        QFETCH(int, darkestGreen);
        test::TempStation station;
        const QImage source = whitePicture(120, 60);
        putSource(station, QStringLiteral("src"), source);
        PhotoConverter c = converterFor(station, QStringLiteral("src"), QStringLiteral("out"),
                                        QStringLiteral("bmp"));
        c.setStampText(QStringLiteral("IIII"));
        c.setStampFontSize(QStringLiteral("24"));
        c.setStampBold(true);
        c.setStampColor(0x0000ffu);
        c.setStampLeft(10);
        c.setStampTop(10);
        c.setStampTransparency(transparency);
        c.DrawStamp();
        c.ConvertPhoto();
        const QImage out(station.file(QStringLiteral("tmp/out.bmp")));
        int darkest = 255;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                darkest = qMin(darkest, qGreen(out.pixel(x, y)));
        // Two levels of slack allow for rounding in the blend.
        QVERIFY2(std::abs(darkest - darkestGreen) <= 2, qPrintable(QString::number(darkest)));
    }

    // A stamp font that is not installed draws as the station's CJK font
    // (Latin letters too, where the system's own substitute would differ);
    // an installed one draws as itself.
    void missingStampFontFallsBack_data()
    {
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("asStationFont");
        QTest::newRow("not installed") << QStringLiteral("Kelvora Missing Sans") << true;
        // An empty name counts as not installed and falls back too.
        QTest::newRow("no name") << QString() << true;
        QTest::newRow("installed") << QStringLiteral("DejaVu Serif") << false;
    }
    void missingStampFontFallsBack()
    {
        QFETCH(QString, font);
        QFETCH(bool, asStationFont);
        test::TempStation station;
        putSource(station, QStringLiteral("src"), whitePicture(240, 60));
        // Each call rebuilds and reruns the converter, overwriting tmp/out.bmp, so the two
        // pictures being compared come from separate runs.
        const auto stampedIn = [&](const QString& family) {
            PhotoConverter c = converterFor(station, QStringLiteral("src"), QStringLiteral("out"),
                                            QStringLiteral("bmp"));
            // Mixing Latin and CJK text makes any difference between the two fonts show in the
            // pixels.
            c.setStampText(QStringLiteral("Kelvora 汉字 AQ"));
            c.setStampFontName(family);
            c.setStampFontSize(QStringLiteral("18"));
            c.setStampLeft(4);
            c.setStampTop(4);
            c.DrawStamp();
            c.ConvertPhoto();
            return QImage(station.file(QStringLiteral("tmp/out.bmp")));
        };
        // Guards the data: each row's font must really be missing or installed on this machine.
        QCOMPARE(fontInstalled(font), !asStationFont);
        // Equal pictures mean the given font drew exactly as kStationCjkFont.
        QCOMPARE(stampedIn(font) == stampedIn(kStationCjkFont), asStationFont);
    }

    void fitPhotoScalesTheStampedPicture()
    {
        test::TempStation station;
        const QImage source = whitePicture(400, 300);
        putSource(station, QStringLiteral("BrowseTextTmp_old"), source);
        PhotoConverter c = converterFor(station, QStringLiteral("BrowseTextTmp_old"),
                                        QStringLiteral("BrowseTextTmp_new"), QStringLiteral("jpg"));
        c.setStampText(QStringLiteral("预览插入文字内容"));
        c.setStampFontSize(QStringLiteral("20"));
        c.setStampColor(0);
        c.setStampLeft(200);
        c.setStampTop(150);
        c.DrawStamp();
        // HW scales to exactly 200 by 150, half of 400 by 300, so text stamped at (200,150) moves
        // to (100,75).
        c.FitPhoto(200, 150, QStringLiteral("HW"));
        const QImage preview(station.file(QStringLiteral("tmp/BrowseTextTmp_new.jpg")));
        QCOMPARE(preview.size(), QSize(200, 150));
        // Only the lower right quarter holds the (now half-size) text.
        bool darkOutside = false, darkInside = false;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                // Gray under 128 counts as text. The inside area starts two pixels before (100,75)
                // to allow for scaling and JPEG blur.
                const bool dark = qGray(preview.pixel(x, y)) < 128;
                (x >= 98 && y >= 73 ? darkInside : darkOutside) |= dark;
            }
        QVERIFY(darkInside);
        QVERIFY(!darkOutside);

        // With mode W only the width is given, and the height follows the 4:3 source: 300 * 100 /
        // 400 = 75.
        c.FitPhoto(100, 0, QStringLiteral("W"));
        QCOMPARE(QImage(c.targetPath()).size(), QSize(100, 75));
    }

    void failuresLeaveTheTargetAlone_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("source missing") << "missing";
        QTest::newRow("source not a picture") << "garbage";
        QTest::newRow("source cut short") << "truncated";
        QTest::newRow("unknown target format") << "format";
        QTest::newRow("resolution zero") << "dpi";
        QTest::newRow("bad font size") << "font";
        QTest::newRow("bad fit mode") << "fit";
        QTest::newRow("target folder missing") << "folder";
        QTest::newRow("target is a folder") << "directory";
    }

    void failuresLeaveTheTargetAlone()
    {
        QFETCH(QString, fault);
        test::TempStation station;
        const QString source = putSource(station, QStringLiteral("src"), facePicture(80, 60));
        PhotoConverter c = converterFor(station, QStringLiteral("src"), QStringLiteral("out"),
                                        QStringLiteral("jpg"));
        // The target exists beforehand with known bytes, so any overwrite, even a partial one,
        // would show.
        const QString target = station.file(QStringLiteral("tmp/out.jpg"));
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the previous photo");
        old.close();

        // Most faults are set up before a plain conversion; the font and fit cases replace the job
        // with the call that must fail.
        std::function<void()> job = [&] { c.ConvertPhoto(); };
        if (fault == QLatin1String("missing")) {
            c.setSourceName(QStringLiteral("nothing"));
        } else if (fault == QLatin1String("garbage")) {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Opening WriteOnly truncates, so the file holds only 500 'x' bytes.
            f.write(QByteArray(500, 'x'));
        } else if (fault == QLatin1String("truncated")) {
            const QByteArray whole = fileBytes(source);
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Keeps only the first 60 bytes, the start of the bitmap without the rest of its
            // pixels.
            f.write(whole.left(60));
        } else if (fault == QLatin1String("format")) {
            c.setTargetFormat(QStringLiteral("tif"));
        } else if (fault == QLatin1String("dpi")) {
            c.setDpiX(0);
        } else if (fault == QLatin1String("font")) {
            c.setStampText(QStringLiteral("S17"));
            c.setStampFontSize(QStringLiteral("twelve"));
            // Either DrawStamp or ConvertPhoto may throw on the unreadable size; the check only
            // needs one of them to.
            job = [&] {
                c.DrawStamp();
                c.ConvertPhoto();
            };
        } else if (fault == QLatin1String("fit")) {
            job = [&] { c.FitPhoto(10, 10, QStringLiteral("XY")); };
        } else if (fault == QLatin1String("folder")) {
            c.setTargetFolder(station.file(QStringLiteral("no/such/folder")));
        } else if (fault == QLatin1String("directory")) {
            // A folder named like the target file stands where the file would be written.
            QVERIFY(QDir().mkpath(station.file(QStringLiteral("tmp/dir.jpg"))));
            c.setTargetName(QStringLiteral("dir"));
        }

        // Every fault must surface as a thrown Failure.
        QVERIFY_THROWS_EXCEPTION(Failure, job());
        QCOMPARE(fileBytes(target), QByteArray("the previous photo"));
        // In the directory case the folder must still be there.
        QVERIFY(QFileInfo(station.file(QStringLiteral("tmp/dir.jpg"))).isDir() ||
                fault != QLatin1String("directory"));
        // Nothing half-written is left beside the target.
        QStringList left = QDir(station.file(QStringLiteral("tmp"))).entryList(QDir::Files);
        // Sorting makes the comparison independent of listing order. QDir::Files leaves out
        // dir.jpg, so only the source and the old target may remain.
        left.sort();
        QCOMPARE(left, QStringList({"out.jpg", "src.bmp"}));
    }
};

QTEST_MAIN(TestPhotoConverter)
#include "tst_photoconverter.moc"
