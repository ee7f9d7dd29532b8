/*
 * Tests the photo print sheet: laying photos out on paper, writing that layout to PDF, and
 * gathering a roster's photos into whole-class PDFs. Each layout test makes a flat red one-inch
 * image at 300 dpi, asks PrintSheet for positions, writes the PDF, then checks it with the
 * pdfinfo, pdftotext and pdftoppm tools. The rendered page is scanned for red pixels, and their
 * bounding box must match the laid-out rectangle to within 0.1 mm. The roster tests build a SQLite
 * table, point AppSettings at it with photos stored as files or in a field, and check
 * rosterSheetPhotos and writeClassPdf. Each test keeps its files in its own TempStation.
 */
#include "base/Failure.h"
#include "datasource/Database.h"
#include "datasource/SafeSql.h"
#include "datasource/tests/TestSources.h"
#include "export/PrintSheet.h"
#include "settings/AppSettings.h"
#include "testsupport/TempStation.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace kelvora;
using kelvora::test::Engine;

namespace {

// 508 / 25.4 is exactly 20, so one pixel is 0.05 mm and compareMm's 0.1 mm tolerance is two
// pixels.
constexpr int kRenderDpi = 508; // 20 pixels to the millimetre

// A one-inch photo: 295 × 413 pixels at 300 dpi, in one colour.
QImage oneInchPhoto(QRgb colour = qRgb(220, 20, 30))
{
    QImage photo(295, 413, QImage::Format_RGB32);
    photo.fill(colour);
    // 300 / 0.0254 is 11811.02, stored as 11811 dots per metre. At that density 295 px is 24.977
    // mm and 413 px is 34.967 mm, the print size the first test expects.
    photo.setDotsPerMeterX(qRound(300 / 0.0254));
    photo.setDotsPerMeterY(qRound(300 / 0.0254));
    return photo;
}

bool isPhotoColour(QRgb p)
{
    // Accepts the default colour (220, 20, 30) and the darker (200, 0, 0) used in classOnA4, but
    // rejects white paper, whose green is high, and black text or cut marks, whose red is low.
    return qRed(p) > 150 && qGreen(p) < 90 && qBlue(p) < 90;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Waits at most 60 s. A timeout, a program that cannot start or a non-zero exit all give an
    // empty string, so the caller's checks fail on that output rather than the test hanging.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page as the printer would put it on paper, 20 pixels to the millimetre.
QImage render(const QString& pdf, int page)
{
    // With -singlefile, pdftoppm writes exactly out + ".png", which is the name loaded below. A
    // failed render leaves a null image.
    const QString out = pdf + QStringLiteral("-page");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QString::number(kRenderDpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, out});
    return QImage(out + QStringLiteral(".png"));
}

// Where the photo's colour lies within `around` (mm) of the rendered page, in mm.
QRectF measured(const QImage& page, const QRectF& around)
{
    const double perMm = kRenderDpi / 25.4;
    // Millimetres become pixels at 20 per mm, truncated by int(). The result is clipped to the
    // page, so a search box that reaches past the paper edge never reads outside the image.
    const QRect area = QRect(QPoint(int(around.left() * perMm), int(around.top() * perMm)),
                             QPoint(int(around.right() * perMm), int(around.bottom() * perMm)))
                           .intersected(page.rect());
    // The sentinels stay in place when no pixel matches, and the right < 0 test below catches that
    // case.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isPhotoColour(page.pixel(x, y))) {
                left = qMin(left, x);
                right = qMax(right, x);
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
    if (right < 0)
        return {};
    // Pixel bounds are inclusive, hence the +1. For example, red columns 40 to 539 are 500 pixels,
    // which gives 25 mm wide starting at 2 mm.
    return QRectF(left / perMm, top / perMm, (right + 1 - left) / perMm,
                  (bottom + 1 - top) / perMm);
}

void compareMm(const QRectF& got, const QRectF& want)
{
    // A tolerance of 0.1 mm is two rendered pixels. It is applied to the edge positions and to the
    // size separately.
    const auto near = [](double a, double b) { return qAbs(a - b) <= 0.1; };
    QVERIFY2(near(got.left(), want.left()) && near(got.top(), want.top()) &&
                 near(got.width(), want.width()) && near(got.height(), want.height()),
             qPrintable(QStringLiteral("measured %1,%2 %3×%4 mm, laid out %5,%6 %7×%8 mm")
                            .arg(got.left())
                            .arg(got.top())
                            .arg(got.width())
                            .arg(got.height())
                            .arg(want.left())
                            .arg(want.top())
                            .arg(want.width())
                            .arg(want.height())));
}

} // namespace

class TestPrintSheet : public QObject
{
    Q_OBJECT

private slots:
    // One person repeated on 6-inch photo paper: ten one-inch photos, each
    // printed exactly 24.98 × 34.97 mm where the layout put it.
    void sixInchSheetMeasured()
    {
        test::TempStation station;
        const QSizeF size = printSize(oneInchPhoto());
        QVERIFY(qAbs(size.width() - 24.977) < 0.001 && qAbs(size.height() - 34.967) < 0.001);
        const PrintSheet sheet(Paper::SixInch);
        // At 24.98 × 34.97 mm a photo, ten fit on the 152 × 102 mm sheet. The same count sizes
        // both the photo list and the layout checked below.
        const int copies = sheet.copiesPerSheet(size);
        QCOMPARE(copies, 10);
        // All copies share one name, the single-person case.
        const QList<SheetPhoto> photos(copies, SheetPhoto{oneInchPhoto(), QStringLiteral("张三")});
        const QString pdf = station.file(QStringLiteral("sheet.pdf"));
        sheet.writePdf(pdf, photos);

        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))),
                 qPrintable(info));
        // 152 × 102 mm, lying (the file keeps whole points).
        const QRegularExpressionMatch paper =
            QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"))
                .match(info);
        QVERIFY2(paper.hasMatch(), qPrintable(info));
        // Points are converted to mm by × 25.4 / 72. Width is 152 mm, so the page is landscape.
        // 152 mm is 430.87 pt, and stored as 431 pt it reads back as 152.05 mm, inside the 0.1 mm
        // allowance.
        QVERIFY2(qAbs(paper.captured(1).toDouble() * 25.4 / 72 - 152) <= 0.1 &&
                     qAbs(paper.captured(2).toDouble() * 25.4 / 72 - 102) <= 0.1,
                 qPrintable(info));
        const QImage page = render(pdf, 1);
        QVERIFY(!page.isNull());
        const QList<SheetPlace> places = sheet.layout(QList<QSizeF>(copies, size));
        for (const SheetPlace& place : places) {
            QCOMPARE(place.page, 0);
            // The search box reaches 1 mm past each laid-out rectangle, so a print shifted by up
            // to that much is still found. This only works if neighbouring photos are more than 1
            // mm apart, or their red would enlarge the box.
            compareMm(measured(page, place.photo.adjusted(-1, -1, 1, 1)), place.photo);
        }
        // The photos lie inside the paper with room for their cut marks.
        QVERIFY(places.first().photo.left() >= 2 && places.last().caption.bottom() <= 100);
    }

    // A class in roster order on A4: each name under its photo, in order,
    // the next page begun when one is full.
    void classOnA4()
    {
        test::TempStation station;
        const PrintSheet sheet(Paper::A4);
        // Only the second photo differs in colour, and isPhotoColour still accepts it, so the
        // measurement treats all three alike.
        const QList<SheetPhoto> photos{{oneInchPhoto(), QStringLiteral("张三")},
                                       {oneInchPhoto(qRgb(200, 0, 0)), QStringLiteral("李四")},
                                       {oneInchPhoto(), QStringLiteral("王五")}};
        const QString pdf = station.file(QStringLiteral("class.pdf"));
        sheet.writePdf(pdf, photos);
        // The "-" argument sends the text to stdout, where run collects it.
        const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        const qsizetype first = text.indexOf(QStringLiteral("张三"));
        // A missing later name gives indexOf −1, which fails the ordering as well as the first >=
        // 0 check.
        QVERIFY2(first >= 0 && first < text.indexOf(QStringLiteral("李四")) &&
                     text.indexOf(QStringLiteral("李四")) < text.indexOf(QStringLiteral("王五")),
                 qPrintable(text));
        const QImage page = render(pdf, 1);
        const QList<SheetPlace> places = sheet.layout(QList<QSizeF>(3, printSize(oneInchPhoto())));
        for (const SheetPlace& place : places)
            compareMm(measured(page, place.photo.adjusted(-1, -1, 1, 1)), place.photo);

        // Seven across and six down fit on a page; the 43rd begins the next.
        const QList<SheetPlace> many = sheet.layout(QList<QSizeF>(43, printSize(oneInchPhoto())));
        QCOMPARE(many[41].page, 0);
        QCOMPARE(many[42].page, 1);
        // The first photo on the new page sits where the first page's first photo sat.
        QCOMPARE(many[42].photo.topLeft(), many[0].photo.topLeft());
        // A photo larger than the paper cannot be laid out.
        QVERIFY_THROWS_EXCEPTION(Failure, sheet.layout({QSizeF(205, 100)}));
    }

    // The roster's stored photos in roster order, from the photo field or
    // from the storage folder, with the subject field's value as the name;
    // records without a photo left out, a class chosen by a field's value.
    void rosterPhotos_data()
    {
        QTest::addColumn<bool>("inDatabase");
        QTest::newRow("files") << false;
        QTest::newRow("photo field") << true;
    }
    void rosterPhotos()
    {
        QFETCH(bool, inDatabase);
        test::TempStation station;
        QString reason;
        std::optional<test::TestSource> roster = test::freshSource(Engine::SqliteNative, &reason);
        QVERIFY2(roster, qPrintable(reason));
        // S20 never gets a photo in either row, so it must be left out. Row order S19, S17, S18 is
        // not sorted by xh, so the expected result shows that table order is kept.
        roster->run(
            {QStringLiteral("CREATE TABLE pupils (xh TEXT, xm TEXT, bj TEXT, photo BLOB, "
                            "ext TEXT)"),
             QStringLiteral("INSERT INTO pupils (xh, xm, bj) VALUES ('S19', '赵六', '一班'), "
                            "('S17', '张三', '一班'), ('S18', '李四', '二班'), "
                            "('S20', '钱七', '一班')")});
        AppSettings s;
        s.rDataBaseConnStr = roster->connStr;
        s.rDataBaseTableName = QStringLiteral("pupils");
        s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")},
                            {QStringLiteral("xm"), QStringLiteral("姓名")},
                            {QStringLiteral("bj"), QStringLiteral("班级")},
                            {}};
        const QStringList withPhoto{QStringLiteral("S19"), QStringLiteral("S17"),
                                    QStringLiteral("S18")};
        if (inDatabase) {
            s.PhotoSaveFlag = QStringLiteral("D");
            // The photo goes in the "photo" column and the "ext" column is named with it. The test
            // fills only "photo", with PNG bytes.
            s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), QString()};
            db::Connection c;
            c.open(roster->connStr);
            for (const QString& xh : withPhoto) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                oneInchPhoto().save(&buffer, "PNG");
                // The image bytes are passed through value() rather than spliced into the text of
                // the statement.
                db::SqlStatement sql(QStringLiteral("UPDATE pupils SET photo = "));
                sql.value(png).text(QStringLiteral(" WHERE xh = ")).value(xh);
                c.execute(sql);
            }
        } else {
            s.PhotoSaveFlag = QStringLiteral("F");
            // The relative folder is expected to be found under the station's directory, since
            // that is where the files are saved below.
            s.SaveCatalogue() = QStringLiteral("photos");
            s.SavePrefix() = QStringLiteral("A");
            // QImage::save picks the BMP format from the ".bmp" suffix.
            s.PhotoSaveFileLastName = QStringLiteral(".bmp");
            QVERIFY(QDir().mkpath(station.file(QStringLiteral("photos"))));
            // Named by 学号 * 姓名 for one pupil, by 学号 for the others.
            for (const QString& name : {QStringLiteral("AS19.bmp"), QStringLiteral("AS17张三.bmp"),
                                        QStringLiteral("AS18.bmp")})
                QVERIFY(oneInchPhoto().save(station.file(QStringLiteral("photos/") + name)));
        }

        QList<SheetPhoto> photos = rosterSheetPhotos(s);
        QStringList names;
        for (const SheetPhoto& p : photos)
            names << p.name;
        QCOMPARE(names, (QStringList{QStringLiteral("赵六"), QStringLiteral("张三"),
                                     QStringLiteral("李四")}));
        // The loaded photo keeps its 300 dpi density, so it prints at the same size as the
        // original.
        QCOMPARE(printSize(photos[0].picture), printSize(oneInchPhoto()));

        // The padded value " 一班 " still matches, so surrounding spaces in the chosen class value
        // must not matter. S20 is in that class but is again dropped for lack of a photo.
        photos = rosterSheetPhotos(s, QStringLiteral("bj"), QStringLiteral(" 一班 "));
        names.clear();
        for (const SheetPhoto& p : photos)
            names << p.name;
        QCOMPARE(names, (QStringList{QStringLiteral("赵六"), QStringLiteral("张三")}));
    }

    // A class's PDF is painted photo by photo and written only when every
    // photo is on it: a class without photos, a photo larger than the paper
    // after others were painted, and the operator's "取消" leave no file.
    void classPdfWholeOrNothing_data()
    {
        QTest::addColumn<QString>("classValue");
        QTest::addColumn<bool>("tooLarge");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("recordsLookedAt");
        // The last column is the final count passed to the progress callback. When the class is
        // painted or empty, all three table rows are counted. When the run stops at S17, which is
        // the second row, the count stays at 1.
        QTest::newRow("painted") << "一班" << false << false << int(SheetEnd::Painted) << 3;
        QTest::newRow("no photos") << "三班" << false << false << int(SheetEnd::NoPhotos) << 3;
        QTest::newRow("too large") << "一班" << true << false << int(SheetEnd::TooLarge) << 1;
        QTest::newRow("cancelled") << "一班" << false << true << int(SheetEnd::Cancelled) << 1;
    }
    void classPdfWholeOrNothing()
    {
        QFETCH(QString, classValue);
        QFETCH(bool, tooLarge);
        QFETCH(bool, cancel);
        // The end state is carried as int so the data column needs no metatype for SheetEnd.
        QFETCH(int, end);
        QFETCH(int, recordsLookedAt);
        test::TempStation station;
        QString reason;
        std::optional<test::TestSource> roster = test::freshSource(Engine::SqliteNative, &reason);
        QVERIFY2(roster, qPrintable(reason));
        roster->run({QStringLiteral("CREATE TABLE pupils (xh TEXT, xm TEXT, bj TEXT)"),
                     QStringLiteral("INSERT INTO pupils VALUES ('S19', '赵六', '一班'), "
                                    "('S17', '张三', '一班'), ('S18', '李四', '二班')")});
        AppSettings s;
        s.rDataBaseConnStr = roster->connStr;
        s.rDataBaseTableName = QStringLiteral("pupils");
        s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")},
                            {QStringLiteral("xm"), QStringLiteral("姓名")},
                            {QStringLiteral("bj"), QStringLiteral("班级")},
                            {}};
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = station.file(QStringLiteral("photos"));
        s.PhotoSaveFileLastName = QStringLiteral(".bmp");
        QVERIFY(QDir().mkpath(s.SaveCatalogue()));
        QVERIFY(oneInchPhoto().save(station.file(QStringLiteral("photos/S19.bmp"))));
        QImage second = oneInchPhoto();
        if (tooLarge)
            second = second.scaled(3000, 3000);
        QVERIFY(second.save(station.file(QStringLiteral("photos/S17.bmp"))));

        SheetChoice choice;
        choice.onePerson = false;
        choice.classField = QStringLiteral("bj");
        choice.classValue = classValue;
        // The PDF goes in its own folder, apart from the photos, so the listing at the end sees
        // only what writeClassPdf left there.
        const QString pdf = station.file(QStringLiteral("sheets/class.pdf"));
        QVERIFY(QDir().mkpath(QFileInfo(pdf).absolutePath()));
        qsizetype lookedAt = 0;
        const SheetEnd ended = writeClassPdf(
            s, choice, pdf, [&](qsizetype done, qsizetype) { lookedAt = done; },
            [&] { return cancel; });
        QCOMPARE(int(ended), end);
        QCOMPARE(lookedAt, qsizetype(recordsLookedAt));
        if (ended == SheetEnd::Painted) {
            const QString text = run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            QVERIFY(text.contains(QStringLiteral("赵六")) && text.contains(QStringLiteral("张三")));
            QVERIFY(!text.contains(QStringLiteral("李四")));
        }
        // Nothing else in the folder: no part of a file either.
        QCOMPARE(QDir(QFileInfo(pdf).absolutePath())
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 ended == SheetEnd::Painted ? QStringList{QStringLiteral("class.pdf")}
                                            : QStringList());
    }
};

// QTEST_MAIN supplies main(), which runs each private slot as a test, once per data row where a
// _data slot exists. The moc include is needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestPrintSheet)
#include "tst_printsheet.moc"
