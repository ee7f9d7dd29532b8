// The group "照片导出管理" of the tab "照片管理", driven through its widgets:
// the grading switch and rules, the main name of photos exported from the
// roster, the export folder, and "导出" with its checks and progress.

#include "SettingsWindowFixture.h"

#include "export/GradingRules.h"
#include "export/PhotoExport.h"
#include "settingswindow/ExportPanel.h"
#include "settingswindow/PhotoTab.h"
#include "testsupport/TestRoster.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class ExportPanelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    QLineEdit* box(const char* name) const { return f->find<QLineEdit>(name); }
    QPushButton* button(const char* name) const { return f->find<QPushButton>(name); }
    QTableWidget* table() const { return f->find<QTableWidget>("gradingRulesTable"); }
    // The rules table as "level:key" lines.
    QStringList rules() const
    {
        QStringList lines;
        for (int r = 0; r < table()->rowCount(); ++r)
            lines << table()->item(r, 0)->text() + QLatin1Char(':') + table()->item(r, 1)->text();
        return lines;
    }
    void setGraded(bool on)
    {
        auto* check = f->find<QCheckBox>("gradedExportCheck");
        if (check->isChecked() != on)
            QTest::mouseClick(check, Qt::LeftButton);
    }
    // Grading on with these key lengths, level by level, and confirmed.
    void enterRules(const QList<int>& keys)
    {
        setGraded(true);
        box("gradingLevelsBox")->setText(QString::number(keys.size()));
        // The key length typed applies to the level shown.
        for (int i = 0; i < keys.size(); ++i) {
            f->choose("gradingLevelList", QString::number(i + 1));
            box("gradingKeyLengthBox")->setText(QString::number(keys[i]));
        }
        f->click("gradingConfirm");
    }
    QStringList levelList() const { return f->items("gradingLevelList"); }

private slots:
    void init()
    {
        f = std::make_unique<SettingsWindowFixture>();
        AppSettings& s = settings();
        s.FileLevel = 5;
        s.FileLength = 10;
        s.EndSaveFlag = true;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = f->station->file(QStringLiteral("photos"));
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        s.OutputCatalogue = f->station->file(QStringLiteral("export"));
        QDir().mkpath(s.SaveCatalogue());
        f->window->selectTab(3);
    }
    void cleanup() { f.reset(); }

    // The switch opens the rules with one level; the level count rebuilds
    // them, a chosen level takes the key length shown and the others one
    // character; confirming locks the inputs until "重设".
    void gradingRules()
    {
        QVERIFY(!f->find<QGroupBox>("gradingGroup")->isEnabled());
        QCOMPARE(box("gradingLevelsBox")->text(), QString());
        QCOMPARE(table()->columnCount(), 0);

        setGraded(true);
        QVERIFY(f->find<QGroupBox>("gradingGroup")->isEnabled());
        QCOMPARE(box("gradingLevelsBox")->text(), QStringLiteral("1"));
        QCOMPARE(box("gradingKeyLengthBox")->text(), QStringLiteral("1"));
        QCOMPARE(levelList(), QStringList{"1"});
        QCOMPARE(table()->columnCount(), 2);
        QCOMPARE(table()->horizontalHeaderItem(0)->text(), QStringLiteral("第N级"));
        QCOMPARE(table()->horizontalHeaderItem(1)->text(), QStringLiteral("关键字位数"));
        QCOMPARE(f->find<QSpinBox>("gradingLevelsSpin")->maximum(), 5);
        QCOMPARE(f->find<QSpinBox>("gradingKeyLengthSpin")->maximum(), 10);

        box("gradingLevelsBox")->setText(QStringLiteral("3"));
        QCOMPARE(levelList(), (QStringList{"1", "2", "3"}));
        box("gradingKeyLengthBox")->setText(QStringLiteral("7"));
        QCOMPARE(rules(), QStringList());
        f->choose("gradingLevelList", QStringLiteral("2"));
        QCOMPARE(rules(), (QStringList{"1:1", "2:7", "3:1"}));
        // The key length applies again to the level shown.
        f->find<QSpinBox>("gradingKeyLengthSpin")->stepDown();
        QCOMPARE(rules(), (QStringList{"1:1", "2:6", "3:1"}));
        QCOMPARE(f->window->photoTab()->exportPanel()->gradingRules().KeyTotal(), 8);

        f->click("gradingConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kRulesDone});
        QCOMPARE(button("gradingConfirm")->text(), QStringLiteral("重设"));
        for (const char* locked : {"gradingLevelsBox", "gradingKeyLengthBox", "gradingLevelList"})
            QVERIFY2(!f->find<QWidget>(locked)->isEnabled(), locked);
        f->click("gradingConfirm");
        QCOMPARE(button("gradingConfirm")->text(), QStringLiteral("完成"));
        QVERIFY(box("gradingLevelsBox")->isEnabled());

        // A new level count discards the rules; the spinner bounds it.
        box("gradingLevelsBox")->setText(QStringLiteral("9"));
        QCOMPARE(levelList(), (QStringList{"1", "2", "3", "4", "5"}));
        QCOMPARE(rules(), QStringList());
        f->click("gradingConfirm");
        QCOMPARE(f->fake->texts().last(), kRulesNotSet);
        QCOMPARE(button("gradingConfirm")->text(), QStringLiteral("完成"));

        f->click("gradingExplainButton");
        QCOMPARE(f->fake->boxes.last().title, QStringLiteral("系统信息"));
        QVERIFY(f->fake->texts().last().contains(
            QStringLiteral("3级4位，\r那么DisplayPhotoNameXXX.jpg将被导出至")));

        setGraded(false);
        QVERIFY(!f->find<QGroupBox>("gradingGroup")->isEnabled());
        QCOMPARE(box("gradingLevelsBox")->text(), QString());
        QCOMPARE(box("gradingKeyLengthBox")->text(), QString());
        QCOMPARE(levelList(), QStringList());
        QCOMPARE(table()->columnCount(), 0);
        QVERIFY(f->window->photoTab()->exportPanel()->gradingRules().isEmpty());
    }

    // Keys of 250 characters in all fit a file name; 251 do not.
    void longestKeys_data()
    {
        QTest::addColumn<int>("lastKey");
        QTest::addColumn<QString>("message");
        QTest::addRow("250") << 0 << QString(kRulesDone);
        QTest::addRow("251") << 1 << QString(kRulesTooLong);
    }
    void longestKeys()
    {
        QFETCH(int, lastKey);
        QFETCH(QString, message);
        settings().FileLevel = 26;
        QList<int> keys(25, 10);
        if (lastKey)
            keys << lastKey;
        enterRules(keys);
        QCOMPARE(f->fake->texts(), QStringList{message});
    }

    // Photos in the roster are named from the capture window's main-name
    // choices; the group follows the storage kind and a confirmed choice
    // opens again whenever it is refilled.
    void mainNameGroup()
    {
        test::bindSqliteRoster(f->station->file(QStringLiteral("roster.db")), {});
        settings().PhotoSaveFlag = QStringLiteral("D");
        f->window->selectTab(3);
        QVERIFY(f->find<QGroupBox>("exportNameGroup")->isEnabled());
        QCOMPARE(f->items("exportNameList"), (QStringList{"学号", "学号 * 姓名", "学号 * 班级"}));

        f->click("exportNameConfirm");
        QCOMPARE(f->fake->texts(), QStringList{kMainNameEmpty});
        f->choose("exportNameList", QStringLiteral("学号 * 姓名"));
        f->click("exportNameConfirm");
        QCOMPARE(f->fake->texts().last(), kMainNameDone);
        QCOMPARE(button("exportNameConfirm")->text(), QStringLiteral("重设"));
        QVERIFY(!f->list("exportNameList")->isEnabled());

        f->window->photoTab()->SetExportNamePanel(false);
        QVERIFY(!f->find<QGroupBox>("exportNameGroup")->isEnabled());
        QCOMPARE(f->items("exportNameList"), QStringList());
        QCOMPARE(button("exportNameConfirm")->text(), QStringLiteral("完成"));

        // Direct naming stores files: the refresh empties the group again.
        f->window->photoTab()->SetExportNamePanel(true);
        settings().PhotoSaveFlag = QStringLiteral("F");
        f->window->photoTab()->SetPhotoTabEnabled(false);
        QVERIFY(!f->find<QGroupBox>("exportNameGroup")->isEnabled());
    }

    // "导出" refuses, in this order, and the bar stays at rest.
    void exportRefused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::addRow("no folder") << "folder storage" << QString(kNoExportFolder);
        QTest::addRow("rules not confirmed") << "rules storage" << QString(kRulesNotConfirmed);
        QTest::addRow("storage not completed") << "storage" << QString(kStorageNotDone);
        QTest::addRow("main name not confirmed") << "database" << QString(kMainNameNotConfirmed);
    }
    void exportRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        if (fault.contains(QLatin1String("folder")))
            box("exportFolderBox")->clear();
        if (fault.contains(QLatin1String("rules"))) {
            enterRules({2});
            f->click("gradingConfirm");
            f->fake->boxes.clear();
        }
        if (fault.contains(QLatin1String("storage")))
            settings().EndSaveFlag = false;
        if (fault.contains(QLatin1String("database"))) {
            test::bindSqliteRoster(f->station->file(QStringLiteral("roster.db")), {});
            settings().PhotoSaveFlag = QStringLiteral("D");
            f->window->selectTab(3);
        }
        auto* bar = f->find<QProgressBar>("exportProgress");
        QList<int> shown;
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) { shown << v; });

        f->click("exportButton");
        QCOMPARE(f->fake->texts(), QStringList{message});
        QCOMPARE(f->fake->boxes.first().title, QStringLiteral("错误信息"));
        QCOMPARE(bar->value(), 0);
        QCOMPARE(shown, QList<int>());
    }

    // The explanation's example through the window: three levels cut from
    // the name, the photo's bytes in the last one, the bar from 10 through
    // 100 back to rest; then the same roster photos from the database.
    void exportThroughTheWindow()
    {
        QCOMPARE(box("exportFolderBox")->text(), settings().OutputCatalogue);
        const QByteArray photo(30 * 1024, 'p');
        QFile file(settings().SaveCatalogue() + QStringLiteral("/DisplayPhotoNameXXX.jpg"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(photo) == photo.size());
        file.close();
        enterRules({7, 5, 4});
        QCOMPARE(rules(), (QStringList{"1:7", "2:5", "3:4"}));
        auto* bar = f->find<QProgressBar>("exportProgress");
        QList<int> shown;
        connect(bar, &QProgressBar::valueChanged, this, [&](int v) { shown << v; });

        f->click("exportButton");
        QCOMPARE(f->fake->texts(), (QStringList{kRulesDone, kPhotoExportDone}));
        QCOMPARE(contents(settings().OutputCatalogue +
                          QStringLiteral("/Display/Photo/Name/DisplayPhotoNameXXX.jpg")),
                 photo);
        QCOMPARE(shown, (QList<int>{10, 100, 0}));
        QVERIFY(f->window->isVisible());

        // From the roster: confirmed main name, no grading.
        test::bindSqliteRoster(f->station->file(QStringLiteral("roster.db")), {{"S1", "张三"}});
        db::SqlStatement put(QStringLiteral("UPDATE "));
        put.name(QStringLiteral("people"))
            .text(QStringLiteral(" SET photo = "))
            .value(photo)
            .text(QStringLiteral(", ext = 'gif'"));
        QVERIFY(!RunSql(put, QStringLiteral("O"), settings().rDataBaseConnStr));
        settings().PhotoSaveFlag = QStringLiteral("D");
        settings().PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                                    QStringLiteral("GIF  图形交换格式(*.gif)")};
        // The tab's refresh starts the rules afresh.
        f->window->selectTab(3);
        QCOMPARE(button("gradingConfirm")->text(), QStringLiteral("完成"));
        QCOMPARE(rules(), QStringList());
        setGraded(false);
        f->choose("exportNameList", QStringLiteral("学号 * 姓名"));
        f->click("exportNameConfirm");
        f->click("exportButton");
        QCOMPARE(f->fake->texts().mid(2), (QStringList{kMainNameDone, kPhotoExportDone}));
        QCOMPARE(contents(settings().OutputCatalogue + QStringLiteral("/S1张三.gif")), photo);
    }

    // "..." puts the chosen folder in the box and the settings; cancelling
    // changes nothing.
    void browseExportFolder()
    {
        const QString chosen = f->station->file(QStringLiteral("data"));
        f->fake->chooseFolder(chosen);
        f->click("exportFolderBrowse");
        QCOMPARE(f->fake->dialogTitles, QStringList{kChooseExportFolder});
        QCOMPARE(box("exportFolderBox")->text(), chosen);
        QCOMPARE(settings().OutputCatalogue, chosen);

        f->fake->chooseFolder(QString());
        f->click("exportFolderBrowse");
        QCOMPARE(f->fake->dialogFolders.last(), chosen);
        QCOMPARE(box("exportFolderBox")->text(), chosen);
        QVERIFY(f->fake->texts().isEmpty());
    }

    // "导出" ends the tab's focus ring: Tab goes back to the tab strip.
    void exportEndsTheFocusRing()
    {
        QApplication::setActiveWindow(f->window);
        QVERIFY(QTest::qWaitForWindowActive(f->window));
        button("exportButton")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->find<QTabWidget>("settingsTabs")->tabBar());
    }
};

QTEST_MAIN(ExportPanelTest)
#include "tst_exportpanel.moc"
