// The tab "照片管理" beyond storing: keeping the originals, cutting them again
// at a new size, and printing sheets of photos.

#include "SettingsWindowFixture.h"

#include "capture/ImageFiles.h"
#include "capture/KeptOriginals.h"
#include "datasource/BinaryFile.h"
#include "datasource/Database.h"
#include "datasource/SafeSql.h"
#include "datasource/tests/TestSources.h"
#include "settingswindow/PrintSheetDialog.h"
#include "testsupport/MountedFolder.h"
#include "testsupport/TestPictures.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstring>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

// The text must match a storage format choice exactly; it is used both for file storage in init
// and for database storage in the sheet tests.
const QString kBitmap = QStringLiteral("BMP  Windows 位图(*.bmp)");

// Runs the pdfinfo tool and returns what it writes to standard output; if the tool is missing or
// takes longer than 30 seconds the text is empty or partial, so the callers' contains checks fail
// instead of the test hanging.
QString pdfInfo(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Registers the actions to run on the next PrintSheetDialog shown modally; each caller sets them
// up before the click that opens the dialog.
void whenSheetDialogShows(std::function<void(PrintSheetDialog&)> drive)
{
    SettingsWindowFixture::whenModalShows<PrintSheetDialog>(std::move(drive));
}

// findChild gives null when no child of that type has the name.
template <typename W> W* in(PrintSheetDialog& d, const char* name)
{
    return d.findChild<W*>(QLatin1String(name));
}

} // namespace

class PhotoTabSheetsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    // The folder lies under the test station; init names it in the settings before it exists, and
    // the tests create it when they need it.
    QString photos() const { return f->station->file("photos"); }

    // Without a roster: one stored photo chosen, the sheet saved as this PDF.
    void printOneFileAsPdf(const QString& pdf)
    {
        // 295 × 413 pixels at 300 dpi is about 2.5 × 3.5 cm.
        QImage one(295, 413, QImage::Format_RGB32);
        one.fill(Qt::red);
        one.setDotsPerMeterX(dotsPerMetre(300));
        one.setDotsPerMeterY(dotsPerMetre(300));
        QVERIFY(QDir().mkpath(photos()));
        const QString stored = QDir(photos()).filePath(QStringLiteral("S7.bmp"));
        writeBitmap(one, stored);
        f->window->selectTab(3);

        // The scripted file choices are used in order: first the stored photo to lay out, then the
        // PDF to save to; cleanup fails if either is left unused.
        f->fake->chooseFile(stored);
        f->fake->chooseFile(pdf);
        whenSheetDialogShows([](PrintSheetDialog& d) {
            // Without a roster there is no class to lay out, so that option is disabled.
            QVERIFY(!in<QRadioButton>(d, "sheetClass")->isEnabled());
            QTest::mouseClick(in<QPushButton>(d, "sheetPdfButton"), Qt::LeftButton);
        });
        f->click("printSheetButton");
    }

private slots:
    // Each test gets a fresh fixture with file storage of bitmaps into the station's photos
    // folder; the tests change the settings further and only then select the tab, so it reads
    // them.
    void init()
    {
        f = std::make_unique<SettingsWindowFixture>();
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("F");
        s.PhotoSaveFile = {photos(), kBitmap, QString(), QString(), QString()};
        s.PhotoSaveFileLastName = QStringLiteral(".bmp");
        s.EndSaveFlag = true;
        s.PhotoTextFlag = QStringLiteral("F");
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        s.OptionCover = true;
    }
    void cleanup()
    {
        // Every scripted answer and file choice must have been used; this is checked before the
        // fixture that holds the fake goes away.
        QVERIFY(f->fake->scriptUsedUp());
        f.reset();
    }

    // The check boxes switch the originals (off at first) and the photos'
    // metadata (on at first) for the next capture.
    void captureSwitches_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("initially");
        QTest::newRow("originals") << "keepOriginalsCheck" << false;
        QTest::newRow("metadata") << "photoMetadataCheck" << true;
    }
    void captureSwitches()
    {
        QFETCH(QString, name);
        QFETCH(bool, initially);
        // The setting is read again on each call, so each click's effect is seen.
        const auto setting = [&] {
            return name == QLatin1String("keepOriginalsCheck") ? settings().Archive.KeepOriginals
                                                               : settings().Tags.PhotoMetadata;
        };
        f->window->selectTab(3);
        auto* check = f->find<QCheckBox>(qPrintable(name));
        QCOMPARE(check->isChecked(), initially);
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(setting(), !initially);
        QTest::mouseClick(check, Qt::LeftButton);
        QCOMPARE(setting(), initially);
    }

    // The backdrop list sets the colour of the next capture by keyboard.
    void backdropChoice()
    {
        // The tab is selected after init's settings so its widgets show them.
        f->window->selectTab(3);
        auto* combo = f->find<QComboBox>("backdropCombo");
        QCOMPARE(combo->currentText(), QStringLiteral("保持原样"));
        combo->setFocus();
        // Two steps down from "保持原样" reach "蓝底"; the setting changes with the keyboard alone, with
        // no confirm.
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(combo->currentText(), QStringLiteral("蓝底"));
        QCOMPARE(settings().Backdrop.PhotoBackdrop, qint16(BackdropChoice::Blue));
    }

    // "重新裁切" after the school moved to two-inch photos: asked first,
    // then each original cut again around its centre at the frame size and
    // resolution now set, stored under its name, and summed up. While the
    // question is open nothing else of the tab can start.
    void recutThroughTheTab()
    {
        AppSettings& s = settings();
        const QImage frame = test::markedPicture({640, 480});
        KeptOriginal k;
        // The hole is 295 × 413 at (175, 36), centred at (322.5, 242.5); a 260 × 378 cut around
        // that centre starts at (192.5, 53.5), which gives the rectangle (192, 53, 260, 378)
        // compared below.
        k.hole = QRect(175, 36, 295, 413);
        k.dpiX = k.dpiY = 300;
        k.format = QStringLiteral("bmp");
        k.target.folder = photos();
        k.target.stem = QStringLiteral("S17");
        // The frame size and resolution set after the original is kept are what the recut uses.
        keepOriginal(frame, k);
        s.ProofreadFrameWidth = 260;
        s.ProofreadFrameHeight = 378;
        s.PhotoWidthDPI = s.PhotoHeightDPI = 200;
        f->window->selectTab(3);

        // Enter under the question cuts nothing.
        f->fake->pressEnter();
        f->click("recutButton");
        QVERIFY(!QFileInfo::exists(QDir(photos()).filePath(QStringLiteral("S17.bmp"))));
        f->fake->boxes.clear();

        // Starting at true makes the check below fail if the callback never runs while the
        // question is open.
        bool exportStarted = true;
        f->fake->meanwhile([&] {
            QVERIFY(!f->find<QPushButton>("exportButton")->isEnabled());
            QVERIFY(!f->find<QPushButton>("printSheetButton")->isEnabled());
            const qsizetype before = f->fake->boxes.size();
            QTest::mouseClick(f->find<QPushButton>("exportButton"), Qt::LeftButton);
            // A started export would record a box, so an unchanged count means the click did
            // nothing.
            exportStarted = f->fake->boxes.size() != before;
        });
        // Yes answers the question; the callback above runs while that question is open.
        f->fake->answer(MsgAnswer::Yes);
        f->click("recutButton");
        QVERIFY(!exportStarted);
        QCOMPARE(
            f->fake->texts(),
            (QStringList{QStringLiteral("将按当前设置（260×378像素，200×200DPI）重新裁切已保留"
                                        "的1张原始照片，并储存到原来的位置。是否继续？"),
                         QStringLiteral("重新裁切完成：成功储存1张，未储存0张，无法读取0张。")}));
        const QImage photo = readPicture(QDir(photos()).filePath(QStringLiteral("S17.bmp")));
        QCOMPARE(photo.convertToFormat(QImage::Format_RGB32),
                 frame.copy(QRect(192, 53, 260, 378)).convertToFormat(QImage::Format_RGB32));
        // After the run the bar is back at rest and export can start again.
        QCOMPARE(f->find<QProgressBar>("exportProgress")->value(), 0);
        QVERIFY(f->find<QPushButton>("exportButton")->isEnabled());

        // Nothing kept: said so, nothing asked.
        f->fake->boxes.clear();
        // With the originals folder gone the tab says so in a single box and asks nothing.
        QVERIFY(QDir(originalsFolder()).removeRecursively());
        f->click("recutButton");
        QCOMPARE(f->fake->texts(),
                 QStringList{QStringLiteral("没有保留的原始照片，无法重新裁切。")});
    }

    // Originals that may not be cut again are passed over, and the summary
    // says how many and why: kept under another roster, aimed at a folder
    // that is neither the storage nor the backup folder, or a newer photo
    // stored in their place since.
    void recutSummaryNamesThePassedOver()
    {
        AppSettings& s = settings();
        s.ProofreadFrameWidth = 260;
        s.ProofreadFrameHeight = 378;
        const QString elsewhere = f->station->file("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        // Each row gives one reason to pass an original over; only S17 has none and is cut.
        struct Kept
        {
            const char* stem;
            bool otherRoster;
            bool sidecarEdited; // to send the photo into another folder
            bool newerPhoto;
        };
        const QList<Kept> table{{"S17", false, false, false},
                                {"S18", true, false, false},
                                {"S19", false, true, false},
                                {"S20", false, false, true}};
        QVERIFY(QDir().mkpath(photos()));
        for (const Kept& row : table) {
            KeptOriginal k;
            k.hole = QRect(175, 36, 295, 413);
            k.format = QStringLiteral("bmp");
            k.target.folder = photos();
            k.target.stem = QString::fromLatin1(row.stem);
            // The other roster differs in both connection and table from the one in the settings.
            k.target.rosterConnection =
                row.otherRoster ? QStringLiteral("DRIVER={SQLite3};Database=/srv/other.db")
                                : rosterIdentityConnection(s.rDataBaseConnStr);
            k.target.rosterTable =
                row.otherRoster ? QStringLiteral("学生名单") : s.rDataBaseTableName.trimmed();
            keepOriginal(test::markedPicture({640, 480}), k);
            if (row.sidecarEdited) {
                const QList<KeptOriginal> all = keptOriginals();
                const auto it = std::find_if(all.begin(), all.end(), [&](const KeptOriginal& o) {
                    return o.target.stem == k.target.stem;
                });
                QVERIFY(it != all.end());
                QByteArray text = db::loadBinaryFile(it->sidecarPath);
                // The sidecar's path to the photos folder is replaced with the other folder, so
                // the original aims at a folder that is neither storage nor backup.
                text.replace(photos().toUtf8(), elsewhere.toUtf8());
                db::saveBinaryFile(it->sidecarPath, text);
            }
            if (row.newerPhoto) {
                // Another station stores the pupil's photo afterwards.
                QFile photo(QDir(photos()).filePath(k.target.stem + QStringLiteral(".bmp")));
                QVERIFY(photo.open(QIODevice::WriteOnly));
                photo.write("a newer photo");
                // Written out first, or closing would stamp the time again.
                QVERIFY(photo.flush());
                // A time five seconds ahead makes the stored photo newer than the original kept
                // just before it.
                QVERIFY(photo.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                          QFileDevice::FileModificationTime));
            }
        }
        f->window->selectTab(3);
        f->fake->answer(MsgAnswer::Yes);
        f->click("recutButton");
        // value(1) is the box after the question; a missing box gives an empty string, so the
        // comparison fails without an index error.
        QCOMPARE(f->fake->texts().value(1),
                 QStringLiteral("重新裁切完成：成功储存1张，未储存0张，无法读取0张。"
                                "另有3张未重新裁切：1张属于其他名单，1张已有更新的照片，"
                                "1张指向的文件夹不是当前的照片或备份文件夹。"));
        // S17 was cut and S20 kept its newer file; S18 and S19 write nothing into the photos
        // folder.
        QCOMPARE(QDir(photos()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("S17.bmp"), QStringLiteral("S20.bmp")}));
        QCOMPARE(db::loadBinaryFile(QDir(photos()).filePath(QStringLiteral("S20.bmp"))),
                 QByteArray("a newer photo"));
        // The original aimed elsewhere was passed over, so nothing was written in that folder.
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList());
    }

    // A long "重新裁切" runs on a worker: the overwrite question of the first
    // photo is put up on the interface thread, the tab's buttons start
    // nothing meanwhile, and "取消" stops the run after that photo. The
    // others keep their old photos and the summary says how many.
    void recutCancelledAfterTheCurrentPhoto()
    {
        const QImage frame = test::markedPicture({640, 480});
        // The old photos are 20 × 20, so a cut photo is told apart by its 295 × 413 size.
        QImage old(20, 20, QImage::Format_RGB32);
        old.fill(Qt::green);
        QVERIFY(QDir().mkpath(photos()));
        for (const char* stem : {"S1", "S2", "S3"}) {
            KeptOriginal k;
            k.hole = QRect(175, 36, 295, 413);
            k.dpiX = k.dpiY = 300;
            k.format = QStringLiteral("bmp");
            k.target.folder = photos();
            k.target.stem = QLatin1String(stem);
            // The photos stored with the originals, before them.
            const QString stored = QDir(photos()).filePath(k.target.stem + QStringLiteral(".bmp"));
            writeBitmap(old, stored);
            QFile photo(stored);
            QVERIFY(photo.open(QIODevice::ReadWrite));
            // A time 60 seconds back keeps the stored photos older than the originals kept next,
            // so none is passed over as newer.
            QVERIFY(photo.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                      QFileDevice::FileModificationTime));
            photo.close();
            keepOriginal(frame, k);
        }
        // A frame of the hole's own size makes each cut photo 295 × 413.
        settings().ProofreadFrameWidth = 295;
        settings().ProofreadFrameHeight = 413;
        f->window->selectTab(3);

        bool onInterfaceThread = false;
        bool held = false;
        qsizetype boxesMeanwhile = -1;
        // Answers and callbacks go in order: yes to the recut question with nothing done
        // meanwhile, then yes to the first photo's overwrite question, with the callback run while
        // that box is open.
        f->fake->answer(MsgAnswer::Yes); // cut again
        f->fake->meanwhile([] {});
        f->fake->answer(MsgAnswer::Yes); // replace the first photo
        f->fake->meanwhile([&] {
            onInterfaceThread = QThread::currentThread() == qApp->thread();
            held = !f->find<QPushButton>("exportButton")->isEnabled() &&
                   !f->find<QPushButton>("recutButton")->isEnabled() &&
                   !f->find<QPushButton>("printSheetButton")->isEnabled();
            if (!held)
                return; // a click would open the sheet dialog and wait forever
            const qsizetype before = f->fake->boxes.size();
            for (const char* button : {"exportButton", "recutButton", "printSheetButton"})
                QTest::mouseClick(f->find<QPushButton>(button), Qt::LeftButton);
            boxesMeanwhile = f->fake->boxes.size() - before;
            QVERIFY(!f->window->grab().isNull());
            // Cancelling while the first photo's question is open lets that photo be stored and
            // stops the rest.
            f->click("longRunCancel");
        });
        f->click("recutButton");
        QVERIFY(onInterfaceThread);
        QVERIFY(held);
        QCOMPARE(boxesMeanwhile, 0);
        // The boxes are the recut question, the overwrite question and the summary.
        QCOMPARE(f->fake->boxes.size(), 3);
        QCOMPARE(f->fake->boxes.last().text,
                 QStringLiteral("重新裁切完成：成功储存1张，未储存0张，无法读取0张。"
                                "已取消，其余2张原始照片未重新裁切。"));
        int cut = 0;
        for (const char* stem : {"S1", "S2", "S3"}) {
            const QImage photo =
                readPicture(QDir(photos()).filePath(QLatin1String(stem) + QStringLiteral(".bmp")));
            cut += photo.size() == QSize(295, 413) ? 1 : 0;
        }
        QCOMPARE(cut, 1);
        QVERIFY(f->find<QPushButton>("recutButton")->isEnabled());
        // After the run the cancel button is off again and the bar back at rest.
        QVERIFY(!f->find<QPushButton>("longRunCancel")->isEnabled());
        QCOMPARE(f->find<QProgressBar>("exportProgress")->value(), 0);
    }

    // A class's sheets are painted on a worker while the window answers;
    // "取消" stops them, and neither a PDF nor a part of one is left.
    void classSheetCancelled()
    {
        QString reason;
        std::optional<test::TestSource> roster =
            test::freshSource(test::Engine::SqliteNative, &reason);
        QVERIFY2(roster, qPrintable(reason));
        // 300 pupils make the painting last long enough for the timer to see the cancel button
        // enabled.
        constexpr int kPupils = 300;
        // The recursive query counts from 1 to 300 and inserts one pupil for each number.
        roster->run({QStringLiteral("CREATE TABLE pupils (xh TEXT, xm TEXT)"),
                     QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                    "FROM n WHERE i < %1) INSERT INTO pupils "
                                    "SELECT 'S' || i, '张' || i FROM n")
                         .arg(kPupils)});
        QImage one(295, 413, QImage::Format_RGB32);
        one.fill(Qt::red);
        one.setDotsPerMeterX(dotsPerMetre(300));
        one.setDotsPerMeterY(dotsPerMetre(300));
        QVERIFY(QDir().mkpath(photos()));
        for (int i = 1; i <= kPupils; ++i)
            QVERIFY(one.save(QDir(photos()).filePath(QStringLiteral("S%1.jpg").arg(i))));
        AppSettings& s = settings();
        // Only the format entry of the storage setting is changed, to match the JPEG files written
        // above.
        s.PhotoSaveFile[1] = QStringLiteral("JPEG 文件交换格式(*.jpg)");
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        s.rDataBaseConnStr = roster->connStr;
        s.rDataBaseTableName = QStringLiteral("pupils");
        s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")},
                            {QStringLiteral("xm"), QStringLiteral("姓名")},
                            {}};
        f->window->selectTab(3);

        const QString pdf = f->station->file("class.pdf");
        f->fake->chooseFile(pdf);
        whenSheetDialogShows([](PrintSheetDialog& d) {
            QTest::mouseClick(in<QRadioButton>(d, "sheetClass"), Qt::LeftButton);
            QTest::mouseClick(in<QPushButton>(d, "sheetPdfButton"), Qt::LeftButton);
        });
        // The flag makes the clicks happen only once; a timer with no interval fires on each pass
        // of the event loop, including those during the run.
        bool answered = false;
        QTimer meanwhile;
        connect(&meanwhile, &QTimer::timeout, this, [&] {
            auto* cancel = f->find<QPushButton>("longRunCancel");
            // Until the cancel button is enabled the painting has not started, so nothing is
            // clicked.
            if (answered || !cancel->isEnabled())
                return;
            answered = true;
            QVERIFY(!f->window->grab().isNull());
            const qsizetype before = f->fake->boxes.size();
            f->click("exportButton");
            // The export click during the painting records no box.
            QCOMPARE(f->fake->boxes.size(), before);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        meanwhile.start(0);
        f->click("printSheetButton");
        QVERIFY(answered);
        QCOMPARE(f->fake->texts(), QStringList{QStringLiteral("相片排版已取消，未保存也未打印。")});
        // Neither the PDF nor a hidden or visible part file is left in its folder.
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(QDir(QFileInfo(pdf).absolutePath())
                     .entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden),
                 QStringList());
    }

    // "打印相片排版": one pupil repeated on 6-inch paper saved as PDF, and
    // the class on A4 through the print dialog.
    void printSheetsThroughTheTab()
    {
        QString reason;
        std::optional<test::TestSource> roster =
            test::freshSource(test::Engine::SqliteNative, &reason);
        QVERIFY2(roster, qPrintable(reason));
        // The UPDATE below has no condition, so both pupils get the same PNG photo.
        roster->run({QStringLiteral("CREATE TABLE pupils (xh TEXT, xm TEXT, photo BLOB, ext TEXT)"),
                     QStringLiteral("INSERT INTO pupils (xh, xm) VALUES ('S17', '张三'), "
                                    "('S18', '李四')")});
        QImage one(295, 413, QImage::Format_RGB32);
        one.fill(Qt::red);
        one.setDotsPerMeterX(dotsPerMetre(300));
        one.setDotsPerMeterY(dotsPerMetre(300));
        {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            one.save(&buffer, "PNG");
            // The connection lives only in this block, so it is gone before the tab opens the
            // roster.
            db::Connection c;
            c.open(roster->connStr);
            db::SqlStatement sql(QStringLiteral("UPDATE pupils SET photo = "));
            c.execute(sql.value(png));
        }
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        // Database storage reads the photo and extension columns; the third entry is the format
        // text.
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"), kBitmap};
        s.rDataBaseConnStr = roster->connStr;
        s.rDataBaseTableName = QStringLiteral("pupils");
        s.DataFieldTable = {{QStringLiteral("xh"), QStringLiteral("学号")},
                            {QStringLiteral("xm"), QStringLiteral("姓名")},
                            {}};
        f->window->selectTab(3);

        const QString sixInch = f->station->file("sheet.pdf");
        f->fake->chooseFile(sixInch);
        whenSheetDialogShows([](PrintSheetDialog& d) {
            in<QComboBox>(d, "sheetPaper")->setCurrentIndex(int(Paper::SixInch));
            in<QLineEdit>(d, "sheetPerson")->setText(QStringLiteral("S18"));
            QTest::mouseClick(in<QPushButton>(d, "sheetPdfButton"), Qt::LeftButton);
        });
        f->click("printSheetButton");
        QCOMPARE(f->fake->texts(), QStringList{QStringLiteral("相片排版已保存为PDF文件。")});
        // pdfinfo must report the six-inch page as exactly 431 x 289 pts.
        QVERIFY(pdfInfo(sixInch).contains(QStringLiteral("431 x 289 pts")));

        f->fake->boxes.clear();
        const QString printed = f->station->file("printed.pdf");
        // The print dialog's output goes to this file, so the printed sheet can be read with
        // pdfinfo.
        f->fake->printTo(printed);
        whenSheetDialogShows([](PrintSheetDialog& d) {
            QTest::mouseClick(in<QRadioButton>(d, "sheetClass"), Qt::LeftButton);
            QTest::mouseClick(in<QPushButton>(d, "sheetPrintButton"), Qt::LeftButton);
        });
        f->click("printSheetButton");
        QCOMPARE(f->fake->texts(), QStringList());
        const QString info = pdfInfo(printed);
        // A4 is about 595.3 points wide; the pattern accepts a size line starting with 594 or 595.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+59[45]"))),
                 qPrintable(info));

        // A pupil without a stored photo: nothing to lay out.
        f->fake->boxes.clear();
        whenSheetDialogShows([](PrintSheetDialog& d) {
            // S99 is not in the roster, so no photo is found.
            in<QLineEdit>(d, "sheetPerson")->setText(QStringLiteral("S99"));
            QTest::mouseClick(in<QPushButton>(d, "sheetPdfButton"), Qt::LeftButton);
        });
        f->click("printSheetButton");
        QCOMPARE(f->fake->texts(), QStringList{QStringLiteral("没有找到已储存的照片，无法排版。")});
    }

    // Without a roster one stored photo is chosen; its main name goes under it.
    void printOneFileWithoutRoster()
    {
        const QString pdf = f->station->file("one.pdf");
        printOneFileAsPdf(pdf);
        QCOMPARE(f->fake->texts(), QStringList{QStringLiteral("相片排版已保存为PDF文件。")});
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        // A4 holds 42 one-inch photos, each with its name.
        QCOMPARE(QString::fromUtf8(text.readAllStandardOutput()).count(QStringLiteral("S7")), 42);
    }

    // A read-only folder: the operator reads why, with the folder; the
    // system's text is behind the details button; no file is left.
    void printIntoReadOnlyFolder()
    {
        const QString folder = f->station->file("sheets");
        test::MountedFolder mounted(folder);
        // Without a mount the read-only case cannot be set up, and the test is skipped.
        if (!mounted.mounted())
            QSKIP(test::kCannotMount);
        QVERIFY(mounted.setReadOnly(true));
        printOneFileAsPdf(QDir(folder).filePath(QStringLiteral("one.pdf")));
        QCOMPARE(f->fake->boxes.size(), 1);
        const test::RecordedBox& box = f->fake->boxes[0];
        QCOMPARE(box.text, QStringLiteral("无法写入文件夹“%1”：只读文件系统。").arg(folder));
        // The details carry the system's text for EROFS in the local encoding, after the folder.
        QCOMPARE(box.details, QStringLiteral("Cannot write into %1: %2")
                                  .arg(folder, QString::fromLocal8Bit(std::strerror(EROFS))));
        // The failed save leaves no file, whole or partial, in the folder.
        QVERIFY(QDir(folder).isEmpty());
    }
};

QTEST_MAIN(PhotoTabSheetsTest)
#include "tst_phototab_sheets.moc"
