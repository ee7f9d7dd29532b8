// Every operator action that writes, reads or connects, on the real windows,
// under each fault that applies to it: the station keeps running, says what
// happened once, leaves the folder as it was (nothing half-written, the
// target untouched), and the same action succeeds once the fault is gone.
// A new action joins the table in one row.

#include "capture/CaptureDevice.h"
#include "capture/KeptOriginals.h"
#include "capture/fChildCatch.h"
#include "console/fMain.h"
#include "datasource/BinaryFile.h"
#include "datasource/HistoryLog.h"
#include "datasource/RunSql.h"
#include "export/PhotoExport.h"
#include "profiles/ProfileExport.h"
#include "profiles/ProfileImport.h"
#include "reports/kit/fShow.h"
#include "settings/AppSettings.h"
#include "settingswindow/PrintSheetDialog.h"
#include "settingswindow/ReportTab.h"
#include "settingswindow/fChildWindows.h"
#include "settingswindow/tests/SettingsWindowFixture.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/MountedFolder.h"
#include "testsupport/StationTestMain.h"
#include "testsupport/TestPictures.h"
#include "testsupport/TestRoster.h"
#include "testsupport/UnpluggableCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace kelvora;

namespace {

// The faults the sweep can impose. Each row of the action table lists the ones that apply to it,
// and apply() turns each one on and off again.
enum class Fault
{
    ReadOnlyStation, // the station folder's file system turned read-only
    TargetIsFolder,  // a folder stands where the action writes its file
    DiskFull,        // no room left on the station folder's file system
    RosterGone,      // the roster's database file removed
    CameraGone,      // the camera stops answering while the video is on
};

// Supplies the fault's half of each data row's name, as in "capture into a file, disk full".
const char* faultName(Fault f)
{
    switch (f) {
    case Fault::ReadOnlyStation:
        return "read-only";
    case Fault::TargetIsFolder:
        return "target is a folder";
    case Fault::DiskFull:
        return "disk full";
    case Fault::RosterGone:
        return "roster gone";
    case Fault::CameraGone:
        return "camera gone";
    }
    // Reached only for a value outside the enum, since every enumerator returns inside the switch.
    return "";
}

// Every file and folder under `root` with a digest of its contents.
QStringList tree(const QString& root)
{
    QStringList entries;
    // Hidden and System entries are included and subfolders are walked, so a dotfile or a stray
    // entry anywhere in the station folder still changes the listing.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Paths are made relative to the root so that snapshots taken before and after the action
        // compare entry by entry.
        const QString relative = QDir(root).relativeFilePath(info.filePath());
        // The station's own log is meant to grow; SQLite's companions of an
        // open database, the reports' scratch table and the camera's test
        // pictures come and go.
        if (relative.startsWith(QLatin1String("data/Station.log")) ||
            relative.startsWith(QLatin1String("tmp/TestVideo")) ||
            relative.endsWith(QLatin1String("-wal")) || relative.endsWith(QLatin1String("-shm")) ||
            relative == QLatin1String("tmp/TmpNO.db"))
            continue;
        // Folders are listed with a trailing slash and no digest, so a folder that appears or
        // vanishes still shows up as a change.
        if (info.isDir()) {
            entries << relative + QLatin1Char('/');
            continue;
        }
        // A file is listed with its name and the MD5 of its bytes, so rewriting a file under the
        // same name changes its entry.
        QFile f(info.filePath());
        f.open(QIODevice::ReadOnly);
        entries << relative + QLatin1Char(' ') +
                       QString::fromLatin1(
                           QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex());
    }
    // Sorting makes the listing independent of the iterator's order, so two snapshots of an
    // unchanged folder compare equal.
    entries.sort();
    return entries;
}

} // namespace

// Declared ahead so that Action's function members can take a Sweep& before the class is defined.
class Sweep;

namespace {

// Marks entries found only in `after` with "+ " and entries found only in `before` with "- ". A
// file whose contents changed shows on both sides because its digest is part of the entry. The
// result serves as the failure text when the two snapshots differ.
QString changes(const QStringList& before, const QStringList& after)
{
    QStringList lines;
    for (const QString& e : after)
        if (!before.contains(e))
            lines << QStringLiteral("+ ") + e;
    for (const QString& e : before)
        if (!after.contains(e))
            lines << QStringLiteral("- ") + e;
    return lines.join(u'\n');
}

} // namespace

namespace {

// One row of the table. actionUnderFault runs prepare once, then act twice: first under the fault,
// then after the fault is lifted. act must therefore work again from the state the first run left
// behind.
struct Action
{
    const char* name;
    // Each fault listed here gives the action its own data row. An action with an empty target is
    // never paired with TargetIsFolder.
    QList<Fault> faults;
    // Where the action writes its file, relative to the station folder.
    QString target;
    // Brings the windows to where the action starts; runs before the fault.
    std::function<void(Sweep&)> prepare;
    // The operator's step. Its messages are judged through doneSays and closingLines, and the
    // folder is compared before and after it runs.
    std::function<void(Sweep&)> act;
    // After the fault is gone: did the action do its work?
    std::function<bool(Sweep&)> succeeded;
    // What the action says when it succeeds; under a fault it says something else.
    QStringList doneSays = {};
    // What it adds to any failure's own message, by design.
    QStringList closingLines = {};
};

} // namespace

// QtTest calls init and cleanup around every data row, so each (action, fault) pair starts with
// fresh mounts, settings, fake dialogs and console windows inside the same temporary directory.
class Sweep : public QObject
{
    Q_OBJECT

public:
    // Lives as long as the test object, while the mounts and windows inside it are rebuilt for
    // each row.
    QTemporaryDir dir;
    // The station folder, and its photo folder on a file system of its own:
    // the capture window keeps the roster and the history open, which keeps
    // the station's file system from turning read-only under it.
    std::unique_ptr<test::MountedFolder> mount;
    std::unique_ptr<test::MountedFolder> photoMount;
    // Points the station at `dir`. It is created after both mounts, so the station works on the
    // mounted file systems.
    std::unique_ptr<ScopedStationFolder> folder;
    // Records every message box and hands out the scripted file choices and answers that the
    // actions queue.
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<fMain> console;
    // All capture timings are zero for as long as the test object lives.
    const ScopedCaptureTimings instant{{0, 0, 0}};
    // Every camera the station opens is an UnpluggableCamera, whose static flag is what CameraGone
    // flips.
    std::unique_ptr<ScopedCameraFactory> cameras;

    QString file(const QString& relative) const { return dir.path() + u'/' + relative; }
    // Clicks the console button whose object name ends in the given number. The settings pages
    // used here are 2, 3 and 6, and the capture window is 4.
    void press(int consoleButton)
    {
        QTest::mouseClick(
            console->findChild<QPushButton*>(QStringLiteral("consoleButton%1").arg(consoleButton)),
            Qt::LeftButton);
    }
    // Aborts the whole run through qFatal instead of returning null, so callers can use the result
    // directly. A null `in` aborts the same way.
    template <typename W = QWidget> W* find(QWidget* in, const char* name)
    {
        W* w = in ? in->findChild<W*>(QLatin1String(name)) : nullptr;
        if (!w)
            qFatal("no widget named %s", name);
        return w;
    }
    fChildCatch* capture() { return console->captureWindow(); }
    fChildWindows* settingsWindow() { return console->settingsWindow(); }
    void click(QWidget* in, const char* name)
    {
        QTest::mouseClick(find<QPushButton>(in, name), Qt::LeftButton);
    }
    // The questions the operator answered are not messages.
    QStringList messages() const
    {
        QStringList said;
        for (const test::RecordedBox& b : fake->boxes)
            if (b.buttons == MsgButtons::Ok)
                said << b.text;
        return said;
    }

    // Leaves the capture window open with live video: the video is open and its switch is enabled
    // again, which is the starting point for every capture row.
    void openCaptureWithVideo()
    {
        press(4);
        QVERIFY(capture());
        click(capture(), "videoSwitch");
        QTRY_VERIFY(capture()->videoTag() == QLatin1String("Open") &&
                    find<QPushButton>(capture(), "videoSwitch")->isEnabled());
    }
    // The key path sends F9, which matches the CExec value set in init. The capture button turning
    // enabled again is taken as the end of the capture.
    void captureAndWait(bool byKey = false)
    {
        if (byKey)
            QTest::keyClick(capture(), Qt::Key_F9);
        else
            click(capture(), "captureButton");
        QTRY_VERIFY(find<QPushButton>(capture(), "captureButton")->isEnabled());
    }
    bool isFile(const QString& relative) const { return QFileInfo(file(relative)).isFile(); }

private:
    QList<Action> actions() const;
    bool apply(Fault fault, const QString& target, bool on);

private slots:
    // Runs before each data row and rebuilds the station from nothing, so no row inherits another
    // row's faults or files.
    void init()
    {
        resetSettings();
        // Selects the synthetic camera for the factory below.
        qputenv("KELVORA_CAMERA", "synthetic");
        // The flag is static and shared by all cameras, so a CameraGone row must not leave it set
        // for the next row.
        test::UnpluggableCamera::unplugged = false;
        cameras = std::make_unique<ScopedCameraFactory>(
            [](const CameraChoice& c) { return std::make_unique<test::UnpluggableCamera>(c); });
        // Both mounts are small file systems of their own. apply() makes them read-only or fills
        // them up, and the photo mount sits inside the station mount.
        mount = std::make_unique<test::MountedFolder>(dir.path(), QStringLiteral("48m"));
        photoMount = std::make_unique<test::MountedFolder>(file(QStringLiteral("photos")),
                                                           QStringLiteral("48m"));
        folder = std::make_unique<ScopedStationFolder>(dir.path());
        fake = std::make_unique<test::FakeDialogs>();
        console = std::make_unique<fMain>();
        console->load();
        // Two people in one class. Every action works on S1.
        test::bindSqliteRoster(file(QStringLiteral("roster.db")),
                               {{"S1", "张三", "一班"}, {"S2", "李四", "一班"}});
        AppSettings& s = settings();
        s.OptionCover = false;
        s.OptionQuick = true;
        s.OptionEzToPicTime = 0;
        s.EndSaveFlag = true;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.PhotoTextFlag = QStringLiteral("F");
        // Photos go to photos/ on the photo mount, which is why the capture targets are paths like
        // photos/S1.jpg.
        s.PhotoSaveFile = {file(QStringLiteral("photos")),
                           QStringLiteral("JPEG 文件交换格式(*.jpg)"), QString(), QString(),
                           QString()};
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        s.OutputCatalogue = file(QStringLiteral("export"));
        s.CExec = 0x78; // F9
        // The export folder is created before any fault, so graded export only has to write into
        // it.
        QVERIFY(QDir().mkpath(s.OutputCatalogue));
        // A station that has captured before: its history is there.
        {
            db::HistoryLog history;
            history.reserve();
            history.release();
        }
        console->show();
        QVERIFY(QTest::qWaitForWindowExposed(console.get()));
        // The working files come right after the first paint, before any fault.
        QTRY_VERIFY(isFile(QStringLiteral("tmp/INITemplate.ini")));
    }
    // The camera is plugged back in before the video is switched off, so the video can actually
    // close. Teardown then runs in the reverse order of creation, with the nested photo mount
    // released before the station mount.
    void cleanup()
    {
        if (capture() && capture()->videoTag() == QLatin1String("Open")) {
            test::UnpluggableCamera::unplugged = false;
            click(capture(), "videoSwitch");
            QTRY_VERIFY(capture()->videoTag() != QLatin1String("Open"));
        }
        console.reset();
        fake.reset();
        folder.reset();
        photoMount.reset();
        mount.reset();
        cameras.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    // One row per (action, fault) pair. Indices are stored as ints because the test function
    // rebuilds the table and picks the row by position.
    void actionUnderFault_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("fault");
        const QList<Action> all = actions();
        for (int a = 0; a < all.size(); ++a)
            for (Fault f : all[a].faults)
                QTest::addRow("%s, %s", all[a].name, faultName(f)) << a << int(f);
    }
    void actionUnderFault()
    {
        QFETCH(int, action);
        QFETCH(int, fault);
        // The table is rebuilt here, so the indices stay valid only while actions() returns its
        // rows in the same order.
        const Action a = actions().at(action);
        const auto f = Fault(fault);
        a.prepare(*this);
        // Messages shown during prepare are dropped, so they are not judged as the action's own.
        fake->boxes.clear();

        if (!apply(f, a.target, true))
            QSKIP("the fault cannot be made here: no file system can be mounted, or a file held "
                  "open for writing keeps it from turning read-only");
        // The snapshot is taken after the fault is in place. A folder made by TargetIsFolder is
        // therefore part of `before` and must survive the action unchanged.
        const QStringList before = tree(dir.path());
        a.act(*this);
        QStringList said = messages();
        // Each expected closing line is removed once. For example, a failed profile import says
        // its failure and then kImportFailed, which leaves exactly one message.
        for (const QString& line : a.closingLines)
            said.removeOne(line);
        // This second snapshot is taken while the fault is still on, before apply() undoes it.
        const QStringList after = tree(dir.path());
        QVERIFY(apply(f, a.target, false));
        // Under the fault the station must say exactly one thing, and that thing must not be one
        // of its success messages.
        QVERIFY2(said.size() == 1 && !a.doneSays.contains(said[0]), qPrintable(said.join(u'\n')));
        QVERIFY2(after == before, qPrintable(changes(before, after)));
        QVERIFY(console->isVisible());

        // Second run with the fault gone: any message is allowed only if it is a success message,
        // and no message at all also passes.
        fake->boxes.clear();
        a.act(*this);
        for (const QString& m : messages())
            QVERIFY2(a.doneSays.contains(m), qPrintable(m));
        QVERIFY(a.succeeded(*this));
        // Every file choice and answer queued during the two runs must have been consumed.
        QVERIFY(fake->scriptUsedUp());
    }
};

namespace {

void openSettingsTab(Sweep& s, int consoleButton)
{
    s.press(consoleButton);
    QVERIFY(s.settingsWindow());
}

// Any dialog other than the report chooser is rejected. The chooser exports through the fixture
// with option 0 and no further options.
void exportReport(Sweep& s)
{
    auto* tab = s.settingsWindow()->findChild<ReportTab*>();
    tab->setModalRun([](QDialog& dialog) {
        if (auto* choose = qobject_cast<reports::fShow*>(&dialog))
            return test::SettingsWindowFixture::exportWithoutOptions(*choose, 0);
        dialog.reject();
        return int(QDialog::Rejected);
    });
    s.click(s.settingsWindow(), "dcButton6_2");
}

// Queues sheet.pdf as the file choice. When the sheet dialog appears, it enters S1 and asks for
// the PDF, and the final click is what opens that dialog.
void printSheet(Sweep& s)
{
    s.fake->chooseFile(s.file(QStringLiteral("sheet.pdf")));
    test::SettingsWindowFixture::whenModalShows<PrintSheetDialog>([](PrintSheetDialog& d) {
        d.findChild<QLineEdit*>(QStringLiteral("sheetPerson"))->setText(QStringLiteral("S1"));
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("sheetPdfButton")),
                          Qt::LeftButton);
    });
    s.click(s.settingsWindow(), "printSheetButton");
}

} // namespace

// Each row lists, in order: name, faults, target, prepare, act, succeeded, and optionally doneSays
// and closingLines.
QList<Action> Sweep::actions() const
{
    using F = Fault;
    return {
        {"capture window opens",
         {F::RosterGone},
         {},
         [](Sweep&) {},
         [](Sweep& s) {
             // Closing the window lets the second run open it afresh. While the roster is gone, no
             // window may appear at all.
             s.press(4);
             if (s.capture())
                 s.capture()->close();
         },
         [](Sweep&) { return true; }},
        {"capture into a file",
         {F::ReadOnlyStation, F::TargetIsFolder, F::DiskFull, F::CameraGone},
         QStringLiteral("photos/S1.jpg"),
         [](Sweep& s) { s.openCaptureWithVideo(); },
         [](Sweep& s) { s.captureAndWait(); },
         [](Sweep& s) { return s.isFile(QStringLiteral("photos/S1.jpg")); }},
        {"capture by its key",
         {F::ReadOnlyStation},
         QStringLiteral("photos/S1.jpg"),
         [](Sweep& s) { s.openCaptureWithVideo(); },
         [](Sweep& s) { s.captureAndWait(true); },
         [](Sweep& s) { return s.isFile(QStringLiteral("photos/S1.jpg")); }},
        {"capture into the roster",
         {F::ReadOnlyStation, F::DiskFull, F::RosterGone},
         {},
         [](Sweep& s) {
             // Switches photo storage to the roster's database instead of files, so a capture
             // writes into S1's record.
             AppSettings& settings = kelvora::settings();
             settings.PhotoSaveFlag = QStringLiteral("D");
             settings.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                                       QStringLiteral("JPEG 文件交换格式(*.jpg)")};
             s.openCaptureWithVideo();
         },
         [](Sweep& s) { s.captureAndWait(); },
         [](Sweep&) {
             // Success means that S1's photo column in the roster now holds bytes.
             const auto photo = RunSql(QStringLiteral("SELECT photo FROM people WHERE no = 'S1'"),
                                       QStringLiteral("O"), settings().rDataBaseConnStr);
             return !photo->value(0).toByteArray().isEmpty();
         }},
        {"report export",
         {F::ReadOnlyStation, F::TargetIsFolder, F::DiskFull},
         QStringLiteral("ExportDircet.xlsx"),
         [](Sweep& s) { openSettingsTab(s, 3); },
         exportReport,
         [](Sweep& s) { return s.isFile(QStringLiteral("ExportDircet.xlsx")); }},
        {"photo folder confirmed",
         {F::ReadOnlyStation, F::DiskFull},
         QStringLiteral("photos/"),
         [](Sweep& s) { openSettingsTab(s, 2); },
         [](Sweep& s) { s.click(s.settingsWindow(), "storageConfirmButton"); },
         [](Sweep&) { return true; },
         {QStringLiteral("照片存放设置完成。")}},
        {"roster report refresh",
         {F::RosterGone},
         {},
         [](Sweep& s) {
             // This report option is chosen before the fault, so only the refresh itself meets the
             // missing roster.
             openSettingsTab(s, 3);
             QTest::mouseClick(s.find<QRadioButton>(s.settingsWindow(), "reportOption1"),
                               Qt::LeftButton);
         },
         [](Sweep& s) { s.click(s.settingsWindow(), "dcButton6_4"); },
         [](Sweep&) { return true; }},
        {"profile export",
         {F::ReadOnlyStation, F::TargetIsFolder, F::DiskFull},
         QStringLiteral("day.kvp"),
         [](Sweep& s) { openSettingsTab(s, 6); },
         [](Sweep& s) {
             s.fake->chooseFile(s.file(QStringLiteral("day.kvp")));
             s.click(s.settingsWindow(), "profileExportButton");
         },
         [](Sweep& s) { return s.isFile(QStringLiteral("day.kvp")); },
         {kExportDone}},
        {"profile import",
         {F::ReadOnlyStation, F::DiskFull, F::RosterGone},
         {},
         [](Sweep& s) {
             // A profile as a station writes it: previews last a second at least.
             AppSettings profile = settings();
             profile.OptionEzToPicTime = 1000;
             ExportProfile(profile, s.file(QStringLiteral("day.kvp")));
             openSettingsTab(s, 6);
         },
         [](Sweep& s) {
             s.fake->chooseFile(s.file(QStringLiteral("day.kvp")));
             s.click(s.settingsWindow(), "profileImportButton");
         },
         [](Sweep&) { return true; },
         {kImportDone},
         {kImportFailed}},
        {"graded export",
         {F::ReadOnlyStation, F::TargetIsFolder, F::DiskFull},
         QStringLiteral("export/S1.jpg"),
         [](Sweep& s) {
             // S1 needs a photo file for the graded export to copy. Its 2048 bytes are never
             // decoded.
             db::saveBinaryFile(s.file(QStringLiteral("photos/S1.jpg")), QByteArray(2048, 'p'));
             openSettingsTab(s, 2);
             s.settingsWindow()->selectTab(3);
             auto* names = s.find<QComboBox>(s.settingsWindow(), "exportNameList");
             // Selects the 学号 naming entry and confirms it, so the exported file is named after S1
             // and lands at export/S1.jpg.
             names->setCurrentIndex(names->findText(QStringLiteral("学号")));
             s.click(s.settingsWindow(), "exportNameConfirm");
         },
         [](Sweep& s) { s.click(s.settingsWindow(), "exportButton"); },
         [](Sweep& s) { return s.isFile(QStringLiteral("export/S1.jpg")); },
         {kPhotoExportDone}},
        {"print sheet as PDF",
         {F::ReadOnlyStation, F::TargetIsFolder, F::DiskFull},
         QStringLiteral("sheet.pdf"),
         [](Sweep& s) {
             // A real decodable 295×413 image, because the print sheet has to draw S1's photo.
             QImage one(295, 413, QImage::Format_RGB32);
             one.fill(Qt::red);
             QVERIFY(one.save(s.file(QStringLiteral("photos/S1.jpg"))));
             openSettingsTab(s, 2);
             s.settingsWindow()->selectTab(3);
         },
         printSheet,
         [](Sweep& s) { return s.isFile(QStringLiteral("sheet.pdf")); },
         {QStringLiteral("相片排版已保存为PDF文件。")}},
        {"cut again",
         {F::ReadOnlyStation, F::DiskFull},
         QStringLiteral("photos/S1.jpg"),
         [](Sweep& s) {
             KeptOriginal k;
             // The cut area, 295×413 at (175, 36), lies inside the 640×480 picture kept as S1's
             // original.
             k.hole = QRect(175, 36, 295, 413);
             k.dpiX = k.dpiY = 300;
             k.format = QStringLiteral("jpg");
             k.target.folder = s.file(QStringLiteral("photos"));
             k.target.stem = QStringLiteral("S1");
             // Kept while the station's roster was bound.
             k.target.rosterConnection = rosterIdentityConnection(settings().rDataBaseConnStr);
             k.target.rosterTable = settings().rDataBaseTableName.trimmed();
             keepOriginal(test::markedPicture({640, 480}), k);
             openSettingsTab(s, 2);
             s.settingsWindow()->selectTab(3);
         },
         [](Sweep& s) {
             // The re-cut first asks for confirmation. The Yes answer is consumed by each run and
             // is not counted as a message.
             s.fake->answer(MsgAnswer::Yes);
             s.click(s.settingsWindow(), "recutButton");
         },
         [](Sweep& s) { return s.isFile(QStringLiteral("photos/S1.jpg")); },
         {QStringLiteral("重新裁切完成：成功储存1张，未储存0张，无法读取0张。")}},
    };
}

// Returns whether the fault is now in place when `on` is true, or gone when it is false. A false
// result on the way in skips the row, and on the way out it fails the row.
bool Sweep::apply(Fault fault, const QString& target, bool on)
{
    switch (fault) {
    case Fault::ReadOnlyStation:
        // Lifting the fault: each mount is made writable again, and a mount that is not mounted
        // counts as already done.
        if (!on)
            return (mount->setReadOnly(false) || !mount->mounted()) &&
                   (photoMount->setReadOnly(false) || !photoMount->mounted());
        {
            const bool station = mount->setReadOnly(true);
            const bool photos = photoMount->setReadOnly(true);
            // The fault counts as in place if the station's file system turned read-only, or if
            // only the photo file system did and the target lies under photos/. An empty target
            // therefore needs the station's file system.
            return station || (photos && target.startsWith(QLatin1String("photos/")));
        }
    case Fault::TargetIsFolder:
        if (!on)
            return QDir(file(target)).removeRecursively();
        // The target becomes a folder that holds a file, so the action cannot simply replace an
        // empty folder. The kept file must then survive, which the snapshot comparison checks.
        if (!QDir().mkpath(file(target) + QStringLiteral("/kept")))
            return false;
        db::saveBinaryFile(file(target) + QStringLiteral("/kept/file"), "kept");
        return true;
    case Fault::DiskFull:
        if (!on)
            return mount->empty() && (photoMount->empty() || !photoMount->mounted());
        // Both file systems are filled. An unmounted photo folder is not required to fill.
        return mount->fill() && (photoMount->fill() || !photoMount->mounted());
    case Fault::RosterGone: {
        const QString roster = file(QStringLiteral("roster.db"));
        // When lifting, any new roster.db the action created is removed first. The comma operator
        // discards that result, so only the rename back decides the outcome.
        return on ? QFile::rename(roster, roster + QStringLiteral(".away"))
                  : (QFile::remove(roster),
                     QFile::rename(roster + QStringLiteral(".away"), roster));
    }
    case Fault::CameraGone:
        // Every camera made by the factory reads this static flag.
        test::UnpluggableCamera::unplugged = on;
        return true;
    }
    return false;
}

KELVORA_STATION_TEST_MAIN(Sweep)
#include "tst_sweep.moc"
