/*
 * Qt Test suite for the interface language. It covers which language the station starts in, how
 * the choice made on the about tab is stored and shown again, and that windows, notices and
 * failure texts read in English when English is chosen. init resets the settings and sets up the
 * station, the fake dialogs and the synthetic camera, but builds no console. Tests that need a
 * console call openConsole, which binds a one-row roster before showing it.
 */
#include <QtTest>

#include "base/FailureCauses.h"
#include "base/Texts.h"
#include "console/fMain.h"
#include "profiles/LastSession.h"
#include "profiles/ProfileImport.h"
#include "settings/AppSettings.h"
#include "settingswindow/fChildWindows.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestRoster.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QTabWidget>

#include <memory>
#include <optional>

using namespace kelvora;

// How the station's language is chosen and kept, and what the operator reads
// in English: windows, notices, questions and failures.
class TestLanguage : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<fMain> console;

    void press(int i)
    {
        QTest::mouseClick(
            console->findChild<QPushButton*>(QStringLiteral("consoleButton%1").arg(i)),
            Qt::LeftButton);
    }
    void openConsole()
    {
        console = std::make_unique<fMain>();
        console->load();
        test::bindSqliteRoster(station->file("roster.db"), {{"S1", "张三", "一班"}});
        console->show();
        QVERIFY(QTest::qWaitForWindowExposed(console.get()));
    }

private slots:
    void init()
    {
        resetSettings();
        qputenv("KELVORA_CAMERA", "synthetic");
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
    }
    void cleanup()
    {
        console.reset();
        fake.reset();
        station.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    void startLanguage_data()
    {
        // environment, choice and system feed startLanguage in that order of precedence. The rows
        // show that the first recognised value wins and the system locale decides last.
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("system");
        QTest::addColumn<UiLanguage>("expected");
        const auto zh = UiLanguage::Chinese;
        const auto en = UiLanguage::English;
        // The C locale, with no language of its own, falls back to Chinese.
        QTest::addRow("no locale at all") << QString() << QString() << "C" << zh;
        QTest::addRow("Chinese system") << QString() << QString() << "zh_CN" << zh;
        QTest::addRow("Taiwanese system") << QString() << QString() << "zh_TW" << zh;
        QTest::addRow("English system") << QString() << QString() << "en_GB" << en;
        // Any system locale that is not Chinese, German here, gives English.
        QTest::addRow("German system") << QString() << QString() << "de_DE" << en;
        QTest::addRow("chosen over the system") << QString() << "en"
                                                << "zh_CN" << en;
        QTest::addRow("Chinese chosen") << QString() << "zh_CN"
                                        << "en_US" << zh;
        QTest::addRow("environment over the choice") << "en"
                                                     << "zh_CN"
                                                     << "zh_CN" << en;
        QTest::addRow("environment, Chinese") << "zh_CN"
                                              << "en"
                                              << "en_US" << zh;
        // fr is not recognised, so the environment is skipped and the zh_CN system locale decides:
        // Chinese.
        QTest::addRow("unknown environment ignored") << "fr" << QString() << "zh_CN" << zh;
        // The unknown choice xx is skipped in the same way, leaving en_US to give English.
        QTest::addRow("unknown choice ignored") << QString() << "xx"
                                                << "en_US" << en;
    }
    void startLanguage()
    {
        QFETCH(QString, environment);
        QFETCH(QString, choice);
        QFETCH(QString, system);
        QFETCH(UiLanguage, expected);
        QCOMPARE(kelvora::startLanguage(environment, choice, QLocale(system)), expected);
    }

    // The choice on the about tab is kept in the station folder for the next
    // start, and said to take effect then.
    void choiceKeptForTheNextStart()
    {
        openConsole();
        // An empty choice means following the system, and a fresh station starts that way.
        QCOMPARE(languageChoice(), QString());
        press(6);
        auto* list = console->settingsWindow()->findChild<QComboBox*>("languageList");
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->currentText(), QStringLiteral("跟随系统"));
        // setCurrentIndex alone does not emit activated, so the helper emits it to act as the
        // operator's pick would.
        const auto choose = [&list](const QString& text) {
            list->setCurrentIndex(list->findText(text));
            emit list->activated(list->currentIndex());
        };
        choose(QStringLiteral("English"));
        QCOMPARE(languageChoice(), QStringLiteral("en"));
        QCOMPARE(fake->texts(), QStringList{QStringLiteral("界面语言将在下次启动本系统时更改。")});
        // The stored choice alone is enough for startLanguage to pick English, even with the C
        // locale, which would otherwise give Chinese.
        QCOMPARE(kelvora::startLanguage(QString(), languageChoice(), QLocale::c()),
                 UiLanguage::English);
        // The same choice again says nothing.
        choose(QStringLiteral("English"));
        QCOMPARE(fake->texts().size(), 1);

        // The next console shows the choice; back to the system's language.
        console.reset();
        openConsole();
        press(6);
        list = console->settingsWindow()->findChild<QComboBox*>("languageList");
        QCOMPARE(list->currentText(), QStringLiteral("English"));
        choose(QStringLiteral("跟随系统"));
        QCOMPARE(languageChoice(), QString());
        // Going back to following the system removes the data/Language file rather than storing an
        // empty value.
        QVERIFY(!QFile::exists(station->file("data/Language")));
    }

    // In English, the windows' titles and captions, a notice, and failures
    // (texts holding lone carriage returns among them) are English.
    void englishThroughout()
    {
        // Everything below runs with English as the interface language until english goes out of
        // scope.
        const ScopedUiLanguage english(UiLanguage::English);
        openConsole();
        QCOMPARE(console->windowTitle(), QStringLiteral("Tarnivel System (Console)"));
        press(4);
        QCOMPARE(console->captureWindow()->windowTitle(),
                 QStringLiteral("Tarnivel System (Capture)"));
        // The video's opening animation has its caption drawn in English.
        QStringList movies;
        for (const QLabel* label : console->captureWindow()->findChildren<QLabel*>()) {
            if (label->movie())
                movies << QFileInfo(label->movie()->fileName()).fileName();
        }
        // The only animation any label in the capture window loads is the English file.
        QCOMPARE(movies, QStringList{QStringLiteral("OpenFlashTmp.en.gif")});
        press(1);
        // Settings buttons are refused in English too while capture is open, and the box title is
        // Information.
        QCOMPARE(fake->texts(),
                 QStringList{QStringLiteral("To keep the system tidy and easy to use, please close "
                                            "“Tarnivel System (Capture)” first.")});
        QCOMPARE(fake->boxes.front().title, QStringLiteral("Information"));
        console->captureWindow()->close();
        press(1);
        fChildWindows* settingsWindow = console->settingsWindow();
        QCOMPARE(settingsWindow->windowTitle(), QStringLiteral("Tarnivel System (Settings)"));
        auto* tabs = settingsWindow->findChild<QTabWidget*>("settingsTabs");
        QCOMPARE(tabs->tabText(2), QStringLiteral("Photos"));

        const QString setAside =
            lastSessionSetAsideMessage(kProfileKeyMissing, "LastSession-1.ini");
        // The set-aside notice must keep its carriage return and contain none of the Chinese
        // wording.
        QVERIFY2(setAside.contains(QLatin1Char('\r')) && !setAside.contains(QStringLiteral("上次")),
                 qPrintable(setAside));
        QCOMPARE(causeText(FailureCause::DiskFull), QStringLiteral("not enough disk space"));
    }
};

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
