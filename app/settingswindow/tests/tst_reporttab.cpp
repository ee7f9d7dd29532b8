// The tab "数据报表" as the operator uses it: the report it opens on, the
// options and their greying in direct naming, refresh, find, and the print,
// preview and export commands on the report shown.

#include "SettingsWindowFixture.h"

#include "datasource/OwnDatabases.h"
#include "datasource/RunSql.h"
#include "datasource/tests/TestSources.h"
#include "reports/kit/ReportViewer.h"
#include "reports/kit/fShow.h"
#include "settingswindow/ReportTab.h"

#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTextBrowser>
#include <QtTest>

using namespace kelvora;
using namespace kelvora::test;
using reports::ReportKind;

namespace {

// Inserts `rows` history rows that differ only in the file name S0.jpg, S1.jpg and so on, which
// the history report shows in column 2.
void addHistory(int rows)
{
    for (int i = 0; i < rows; ++i)
        RunSql(QStringLiteral("INSERT INTO tab_history VALUES ('储存为文件', '/p/photos/', "
                              "'S%1.jpg', '2026-03-04 05:06:07')")
                   .arg(i),
               QStringLiteral("M"), db::historyConnectionString());
}

// Collects cell c of each row. QStringList::value gives an empty string for a short row, so ragged
// rows never index out of range.
QStringList column(const reports::ReportDocument& d, int c)
{
    QStringList cells;
    for (const QStringList& row : d.rows)
        cells << row.value(c);
    return cells;
}

// Runs pdfinfo and reads the number after "Pages:". If there is no match, captured is empty and
// toInt gives 0, so the caller's compare fails.
int pdfPages(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished();
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(p.readAllStandardOutput())).captured(1).toInt();
}

} // namespace

class TestReportTab : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;
    // Keeps the SQLite source alive for the whole test, so the roster can still be edited after
    // binding.
    std::optional<TestSource> m_source;

    ReportTab* tab() const { return f->window->reportTab(); }
    QRadioButton* option(ReportKind kind) const { return tab()->option(kind); }
    // The count box's text as a number; text that is not a number gives 0.
    int count() const { return tab()->countBox()->text().toInt(); }
    const reports::ReportDocument& shown() const { return tab()->viewer()->report(); }

    // The roster "people" (no N1, N2 …, name) on a fresh SQLite file, bound
    // with two data fields; photos are files named by the number.
    void bindRoster(const QStringList& names)
    {
        QString skip;
        m_source = freshSource(Engine::SqliteNative, &skip);
        QVERIFY2(m_source, qPrintable(skip));
        // Row i gets the number N(i+1), so the first name is N1.
        QStringList sql{QStringLiteral("CREATE TABLE people (no VARCHAR(20), name VARCHAR(40))")};
        for (int i = 0; i < names.size(); ++i)
            sql << QStringLiteral("INSERT INTO people VALUES ('N%1', '%2')")
                       .arg(i + 1)
                       .arg(names[i]);
        m_source->run(sql);
        AppSettings& s = settings();
        s.rDataBaseConnStr = m_source->connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("people");
        // Pairs each roster column with its label; the third pair is left empty.
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {}};
        s.PhotoSaveFlag = QStringLiteral("F");
        s.SaveCatalogue() = f->station->file(QStringLiteral("photos"));
        s.SavePrefix().clear();
        s.SaveSuffix().clear();
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        // The catalogue must exist before storePhoto writes into it.
        QDir().mkpath(s.SaveCatalogue());
    }
    // A roster row counts as collected when its number's file is in the catalogue. The four bytes
    // are only content for that file.
    void storePhoto(const QString& no)
    {
        QFile photo(settings().SaveCatalogue() + QLatin1Char('/') + no + QStringLiteral(".jpg"));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
    }
    void openTab()
    {
        // Activating the window lets the key clicks below (Return, Tab) reach its widgets.
        QApplication::setActiveWindow(f->window);
        QVERIFY(QTest::qWaitForWindowActive(f->window));
        // Index 4 is the report tab.
        f->window->selectTab(4);
        QCOMPARE(f->window->currentTab(), 4);
    }

private slots:
    void init() { f = std::make_unique<SettingsWindowFixture>(); }
    void cleanup()
    {
        f.reset();
        m_source.reset();
    }

    void opensOnTheHistoryEveryTime()
    {
        addHistory(3);
        bindRoster({"张一", "张二", "张三"});
        storePhoto(QStringLiteral("N2"));
        openTab();
        QVERIFY(option(ReportKind::History)->isChecked());
        // The count equals the three history rows added.
        QCOMPARE(count(), 3);
        QCOMPARE(column(shown(), 2), (QStringList{"S0.jpg", "S1.jpg", "S2.jpg"}));
        QCOMPARE(tab()->explanation()->documentTitle(), QStringLiteral("数据报表说明"));

        QTest::mouseClick(option(ReportKind::Collected), Qt::LeftButton);
        QVERIFY(option(ReportKind::Collected)->isChecked());
        QVERIFY(!option(ReportKind::History)->isChecked());
        QCOMPARE(shown().layout.title, QStringLiteral("已采集记录统计报表"));
        // Column 0 is the row's position in the roster: N2 is the second row, so it is numbered 2.
        QCOMPARE(column(shown(), 0), QStringList{"2"});
        QCOMPARE(count(), 1);
        // Enter on an option chooses it, as Space does.
        option(ReportKind::NotCollected)->setFocus();
        QTest::keyClick(option(ReportKind::NotCollected), Qt::Key_Return);
        QCOMPARE(column(shown(), 0), (QStringList{"1", "3"}));

        f->window->selectTab(1);
        // Leaving the tab and opening it again goes back to the history, whatever was chosen
        // before.
        openTab();
        QVERIFY(option(ReportKind::History)->isChecked());
        QCOMPARE(shown().layout.title, QStringLiteral("采集历史记录报表"));
        QCOMPARE(count(), 3);
        QVERIFY(f->fake->boxes.isEmpty());
    }

    void rosterReportsNeedARosterAndGreyInDirectNaming()
    {
        openTab();
        // No roster: choosing a roster report changes nothing.
        QTest::mouseClick(option(ReportKind::Forecast), Qt::LeftButton);
        QVERIFY(option(ReportKind::History)->isChecked());
        QVERIFY(!option(ReportKind::Forecast)->isChecked());
        QCOMPARE(shown().layout.title, QStringLiteral("采集历史记录报表"));

        bindRoster({"张一", "张二"});
        QTest::mouseClick(option(ReportKind::Forecast), Qt::LeftButton);
        QCOMPARE(shown().layout.title, QStringLiteral("采集顺序预报报表"));
        QCOMPARE(count(), 2);

        // Direct naming greys the label and all three roster reports. Clicks on them are ignored,
        // so the history stays shown.
        settings().ButtonsStat[1] = false;
        f->window->SetXPTabStar();
        auto* label = f->find<QLabel>("rosterReportsLabel");
        QVERIFY(!label->isEnabled());
        for (ReportKind kind :
             {ReportKind::Forecast, ReportKind::Collected, ReportKind::NotCollected})
            QVERIFY(!option(kind)->isEnabled());
        QVERIFY(option(ReportKind::History)->isChecked());
        QVERIFY(!option(ReportKind::Forecast)->isChecked());
        QCOMPARE(shown().layout.title, QStringLiteral("采集历史记录报表"));
        QTest::mouseClick(option(ReportKind::Collected), Qt::LeftButton);
        QCOMPARE(shown().layout.title, QStringLiteral("采集历史记录报表"));

        // Roster capture enables the options again but does not switch the report.
        settings().ButtonsStat[1] = true;
        f->window->SetXPTabStar();
        QVERIFY(label->isEnabled());
        QVERIFY(option(ReportKind::Collected)->isEnabled());
        QVERIFY(f->fake->boxes.isEmpty());
    }

    void refreshReloadsTheReportChosen()
    {
        bindRoster({"张一", "张二", "张三", "张四"});
        storePhoto(QStringLiteral("N2"));
        storePhoto(QStringLiteral("N4"));
        openTab();
        QTest::mouseClick(option(ReportKind::Collected), Qt::LeftButton);
        QCOMPARE(column(shown(), 0), (QStringList{"2", "4"}));

        // Numbered from the roster as it is now.
        m_source->run({QStringLiteral("DELETE FROM people WHERE no = 'N1'")});
        storePhoto(QStringLiteral("N3"));
        QTest::mouseClick(tab()->button(ReportTab::Refresh), Qt::LeftButton);
        QVERIFY(option(ReportKind::Collected)->isChecked());
        // N1 is deleted, so N2, N3 and N4 become rows 1 to 3. Refresh keeps the chosen report and
        // numbers its rows from the roster as it is now.
        QCOMPARE(column(shown(), 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(column(shown(), 1), (QStringList{"N2", "N3", "N4"}));
        QCOMPARE(count(), 3);

        // With the history chosen, refresh reads the history again.
        QTest::mouseClick(option(ReportKind::History), Qt::LeftButton);
        // The history starts empty in this test, so the count is 0 until rows are added and the
        // report is refreshed.
        QCOMPARE(count(), 0);
        addHistory(2);
        QTest::mouseClick(tab()->button(ReportTab::Refresh), Qt::LeftButton);
        QCOMPARE(count(), 2);

        // Tab from the refresh button goes back to the tab strip, and on
        // to the first option.
        tab()->button(ReportTab::Refresh)->setFocus();
        QTest::keyClick(tab()->button(ReportTab::Refresh), Qt::Key_Tab);
        QTabBar* strip = f->window->findChild<QTabBar*>();
        QCOMPARE(QApplication::focusWidget(), strip);
        QTest::keyClick(strip, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), option(ReportKind::History));
    }

    void findGoesToTheRowOnItsPage()
    {
        QStringList names;
        for (int i = 1; i <= 150; ++i)
            names << QStringLiteral("学生%1").arg(i);
        // Only the last of the 150 rows, index 149, contains "zhao" in any case.
        names[149] = QStringLiteral("Zhao Lei");
        bindRoster(names);
        openTab();
        QTest::mouseClick(option(ReportKind::Forecast), Qt::LeftButton);
        reports::ReportViewer* viewer = tab()->viewer();
        QVERIFY(viewer->pageCount() > 2);
        QCOMPARE(viewer->currentPage(), 0);

        QTest::mouseClick(tab()->button(ReportTab::Find), Qt::LeftButton);
        QVERIFY(viewer->findOpen());
        QCOMPARE(QApplication::focusWidget(), viewer->findText());
        QTest::keyClicks(viewer->findText(), QStringLiteral("zhao"));
        QTest::keyClick(viewer->findText(), Qt::Key_Return);
        // The unmatched-case search finds row 149 and turns to the last page.
        QCOMPARE(viewer->foundRow(), 149);
        QCOMPARE(viewer->currentPage(), viewer->pageCount() - 1);

        // Case matched: no row holds "zhao".
        viewer->matchCase()->setChecked(true);
        QVERIFY(!viewer->findNext());
        viewer->findText()->setText(QStringLiteral("学生1"));
        QVERIFY(viewer->findNext());
        // Searching from the current row wraps past the end to row 0, "学生1". The next match is row
        // 9, "学生10", because 学生2 to 学生9 do not contain "学生1".
        QCOMPARE(viewer->foundRow(), 0); // from the top again past the last
        QCOMPARE(viewer->currentPage(), 0);
        QVERIFY(viewer->findNext());
        QCOMPARE(viewer->foundRow(), 9);

        // Zooming keeps the page in view.
        viewer->showPage(1);
        viewer->setZoom(2.0);
        QCOMPARE(viewer->currentPage(), 1);
    }

    void commandsWorkOnTheReportShown()
    {
        QStringList names;
        // Ninety roster rows are more than one report page.
        for (int i = 1; i <= 90; ++i)
            names << QStringLiteral("学生%1").arg(i);
        bindRoster(names);
        openTab();
        QTest::mouseClick(option(ReportKind::Forecast), Qt::LeftButton);
        const int pages = tab()->viewer()->pageCount();
        QVERIFY(pages > 1);

        int previewed = -1;
        bool printerAsked = false;
        // Replaces the modal run. A preview is shown so its page count can be read, then falls
        // through to be rejected; the print dialog is noted and rejected; the export chooser is
        // answered by exportWithoutOptions with 1; anything else is rejected.
        tab()->setModalRun([&](QDialog& dialog) {
            if (qobject_cast<QPrintPreviewDialog*>(&dialog)) {
                dialog.show();
                previewed = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
            } else if (qobject_cast<QPrintDialog*>(&dialog)) {
                printerAsked = true;
                return int(QDialog::Rejected);
            } else if (auto* choose = qobject_cast<reports::fShow*>(&dialog)) {
                return SettingsWindowFixture::exportWithoutOptions(*choose, 1);
            }
            dialog.reject();
            return int(QDialog::Rejected);
        });
        QTest::mouseClick(tab()->button(ReportTab::Preview), Qt::LeftButton);
        QCOMPARE(previewed, pages);
        QTest::mouseClick(tab()->button(ReportTab::Print), Qt::LeftButton);
        QVERIFY(printerAsked);

        QTest::mouseClick(tab()->button(ReportTab::Export), Qt::LeftButton);
        // The export writes this PDF into the station folder, with the same page count as the
        // viewer.
        const QString pdf = f->station->file(QStringLiteral("ExportDircet.pdf"));
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(pdfPages(pdf), pages);
        QVERIFY(f->fake->boxes.isEmpty());
    }
};

QTEST_MAIN(TestReportTab)
#include "tst_reporttab.moc"
