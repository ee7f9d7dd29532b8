/*
 * Checks every window and dialog of the station for layout faults and for Chinese text left in
 * English, once for each language and font row of the global data. The helpers in the anonymous
 * namespace collect a window's visible painting widgets. They measure each caption against the
 * room the style gives it and compare the widgets' rectangles, clipped to their parents, for
 * overlaps. TestLayout builds a temporary station, fake dialogs and the console in init, and
 * clicks the console's buttons to open each window. It then hands the window to verifyLayout,
 * which can also save a picture of it. cleanup tears these down again and requires that no fake
 * dialog recorded any text.
 */
#include <QtTest>

#include "base/Texts.h"
#include "capture/CameraChoice.h"
#include "capture/VideoDialogs.h"
#include "capture/fChildCatch.h"
#include "console/fMain.h"
#include "reports/kit/ReportViewer.h"
#include "reports/kit/fShow.h"
#include "settings/AppSettings.h"
#include "settingswindow/DataLink.h"
#include "settingswindow/DataLinkDialog.h"
#include "settingswindow/FaceGuideDialog.h"
#include "settingswindow/PrintSheetDialog.h"
#include "settingswindow/fChildWindows.h"
#include "settingswindow/fProgressBar.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestRoster.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <memory>
#include <optional>

using namespace kelvora;

namespace {

// The protected style-option fillers, reached through a member pointer.
struct GroupBoxOption : QGroupBox
{
    using QGroupBox::initStyleOption;
};
// Taking &TabOption::initStyleOption yields a pointer to QTabBar's own protected member, which can
// then be called on any QTabBar; the struct is never instantiated.
struct TabOption : QTabBar
{
    using QTabBar::initStyleOption;
};

// A widget by its object name (or class) and the text it shows.
QString describe(const QWidget* w, QString text = {})
{
    // Text passed in wins; otherwise the caption comes from the first matching widget kind, and a
    // widget of any other kind is described by its name alone.
    if (text.isEmpty()) {
        if (auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (auto* button = qobject_cast<const QAbstractButton*>(w))
            text = button->text();
        else if (auto* box = qobject_cast<const QGroupBox*>(w))
            text = box->title();
    }
    // Unnamed widgets fall back to their class name, so an unnamed QLabel showing OK is reported
    // as QLabel "OK".
    QString name = w->objectName();
    if (name.isEmpty())
        name = QString::fromLatin1(w->metaObject()->className());
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

// The rectangle of w in the window's coordinates, cut to what its parents show.
QRect shownRect(const QWidget* w, const QRect& local)
{
    // local is in w's own coordinates, so mapping w's origin to the window shifts it; each
    // ancestor below the window then clips it to that ancestor's area, and the result can be empty
    // when a parent hides w completely.
    QRect r = local.translated(w->mapTo(w->window(), QPoint()));
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        r &= QRect(p->mapTo(p->window(), QPoint()), p->size());
    return r;
}

// A widget is never reported as overlapping its own ancestor or descendant, such as a button
// inside its group box.
bool related(const QWidget* a, const QWidget* b)
{
    return a->isAncestorOf(b) || b->isAncestorOf(a);
}

// Widgets that paint over the area they cover (plain containers do not).
bool paints(const QWidget* w)
{
    // Children of a tab bar are left out of the overlap checks; tabBarFaults reports them when
    // they are visible.
    if (qobject_cast<const QTabBar*>(w->parentWidget()))
        return false; // the scroll arrows, reported by the tab strip's check
    // A label with no text, pixmap or movie draws nothing, so it may sit under other widgets.
    if (auto* label = qobject_cast<const QLabel*>(w))
        return !label->text().isEmpty() || !label->pixmap().isNull() || label->movie();
    return qobject_cast<const QGroupBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QTabWidget*>(w);
}

// What is wrong with the window's layout: captions wider or taller than the
// widget that shows them, tab strips that need scroll arrows, widgets cut off
// by their parent, controls on top of each other or across a group's title.
QStringList layoutFaults(QWidget* window)
{
    // findChildren is recursive; isVisibleTo(window) drops widgets that stay hidden while the
    // window is shown, such as the children of tab pages that are not current.
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->isVisibleTo(window) && paints(w))
            shown << w;
    }
    // The check fails if either side falls short; need 120 x 20 against 100 x 24 is reported
    // because of the width alone.
    const auto tooSmall = [&](const QWidget* w, const QString& text, QSize need, QSize has) {
        if (need.width() > has.width() || need.height() > has.height())
            faults << describe(w, text) + QStringLiteral(" needs %1 x %2, has %3 x %4")
                                              .arg(need.width())
                                              .arg(need.height())
                                              .arg(has.width())
                                              .arg(has.height());
    };
    // A visible tool button inside the bar means the tabs do not fit. Each tab's text is measured
    // with the font metrics its style option carries, against the text rectangle the style
    // computes for that tab.
    const auto tabBarFaults = [&](const QTabBar* bar) {
        for (const QToolButton* scroll : bar->findChildren<QToolButton*>()) {
            if (scroll->isVisibleTo(bar))
                faults << describe(bar, scroll->objectName()) + QStringLiteral(" is shown");
        }
        for (int i = 0; i < bar->count(); ++i) {
            QStyleOptionTab opt;
            (bar->*&TabOption::initStyleOption)(&opt, i);
            const QRect text = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, bar);
            tooSmall(bar, bar->tabText(i),
                     QFontMetrics(opt.fontMetrics).size(Qt::TextShowMnemonic, bar->tabText(i)),
                     text.size());
            // Every tab's rectangle must lie wholly inside the bar's own rectangle.
            if (!bar->rect().contains(bar->tabRect(i)))
                faults << describe(bar, bar->tabText(i)) + QStringLiteral(" lies outside its bar");
        }
    };

    for (QWidget* w : shown) {
        // Each widget's own font is used, so a font set on a single widget is measured as drawn.
        const QFontMetrics fm(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // Word-wrapped labels can grow taller, so their sizeHint is not a minimum; labels with
            // a pixmap are also skipped.
            if (!label->text().isEmpty() && !label->wordWrap() && label->pixmap().isNull())
                tooSmall(label, label->text(), label->sizeHint(), label->size());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // Buttons with no text and all tool buttons are skipped.
            if (button->text().isEmpty() || qobject_cast<QToolButton*>(button))
                continue;
            // The option is filled as the style would paint the button, so subElementRect returns
            // the room the style leaves for the caption.
            QStyleOptionButton opt;
            opt.initFrom(button);
            opt.text = button->text();
            opt.icon = button->icon();
            opt.iconSize = button->iconSize();
            // Radio buttons and check boxes use their own contents element; every other button
            // uses the push-button one.
            QStyle::SubElement element = QStyle::SE_PushButtonContents;
            if (qobject_cast<QRadioButton*>(button))
                element = QStyle::SE_RadioButtonContents;
            else if (qobject_cast<QCheckBox*>(button))
                element = QStyle::SE_CheckBoxContents;
            const QRect contents = button->style()->subElementRect(element, &opt, button);
            QSize need = fm.size(Qt::TextShowMnemonic, button->text());
            // An icon takes room beside the text, so its width plus a small gap is added to the
            // width needed.
            if (!button->icon().isNull())
                need.rwidth() += button->iconSize().width() + 4;
            // The width is compared with the contents rectangle, but the height is compared with
            // the whole button.
            tooSmall(button, button->text(), need, {contents.width(), button->height()});
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty())
                continue;
            QStyleOptionGroupBox opt;
            (box->*&GroupBoxOption::initStyleOption)(&opt);
            const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                             QStyle::SC_GroupBoxLabel, box);
            // right() and bottom() are inclusive, so a title reaching right() = 87 needs a box 88
            // wide.
            tooSmall(box, box->title(), {title.right() + 1, title.bottom() + 1}, box->size());
            // The line of text itself, without the padding around it.
            const QRect titleShown = shownRect(
                box, QStyle::alignedRect(box->layoutDirection(), Qt::AlignCenter,
                                         {fm.horizontalAdvance(box->title()), fm.height()}, title));
            // Any shown descendant of the box whose visible area touches the centred title text is
            // reported.
            for (const QWidget* inside : shown) {
                if (inside != box && box->isAncestorOf(inside) &&
                    shownRect(inside, inside->rect()).intersects(titleShown))
                    faults << describe(inside) + QStringLiteral(" crosses the title ") +
                                  describe(box);
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            // paints() does not count QTabBar, so a tab widget's own bar is checked here through
            // the tab widget.
            tabBarFaults(tabs->tabBar());
        }
    }

    // Each unordered pair is compared once because j starts after i; 4 shown widgets give 6
    // comparisons.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QWidget* a = shown[i];
        const QRect aRect = shownRect(a, a->rect());
        // The clipped rectangle differs from the unclipped one in window coordinates only when
        // some ancestor hides part of the widget.
        if (aRect != a->rect().translated(a->mapTo(window, QPoint())))
            faults << describe(a) + QStringLiteral(" is cut off by its parent");
        for (qsizetype j = i + 1; j < shown.size(); ++j) {
            const QWidget* b = shown[j];
            // Pairs where one widget contains the other are expected to overlap, so they are
            // skipped.
            if (!related(a, b) && aRect.intersects(shownRect(b, b->rect())))
                faults << describe(a) + QStringLiteral(" overlaps ") + describe(b);
        }
    }
    return faults;
}

// The Chinese texts a window still shows: in English there must be none but
// data.
QStringList chineseLeft(QWidget* window)
{
    // The range covers the CJK Unified Ideographs and Extension A blocks.
    static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9fff}]"));
    // The test roster's fields and values, a camera's name, the language's own name.
    static const QStringList data{QStringLiteral("张三"),          QStringLiteral("一班"),
                                  QStringLiteral("学号"),          QStringLiteral("姓名"),
                                  QStringLiteral("班级"),          QStringLiteral("中文"),
                                  QStringLiteral("视频或图片文件")};
    QStringList left;
    // Each known data value is removed before the test, so a label showing a roster name passes,
    // while other Chinese in the same text is still reported with the full text.
    const auto check = [&](const QWidget* w, const QString& text) {
        QString rest = text;
        for (const QString& value : data)
            rest.remove(value);
        if (rest.contains(han))
            left << describe(w, text);
    };
    // The window title is checked first; after that, each descendant's tooltip is checked, then
    // its caption according to its kind.
    check(window, window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        check(w, w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(w, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(w, button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            check(w, box->title());
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            check(w, line->placeholderText());
        else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // Every combo box item is checked, not only the current one.
            for (int i = 0; i < list->count(); ++i)
                check(w, list->itemText(i));
        } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
            // Tab bars are reached on their own through findChildren, so every tab title is
            // checked.
            for (int i = 0; i < bar->count(); ++i)
                check(w, bar->tabText(i));
        }
    }
    return left;
}

} // namespace

// Every window of the station, laid out in the station's fonts, in each of
// the states that show other controls.
class TestLayout : public QObject
{
    Q_OBJECT

    std::optional<ScopedUiLanguage> m_language;
    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<fMain> console;
    // This is captured when the test object is built, before init changes the application font, so
    // cleanup can put the default back.
    const QFont m_defaultFont = QApplication::font();

    // The console's buttons are found by object name. In these tests, 4 opens the capture window,
    // 5 the help window, and 0 to 3 and 6 open the settings window on a page.
    void press(int i)
    {
        QTest::mouseClick(
            console->findChild<QPushButton*>(QStringLiteral("consoleButton%1").arg(i)),
            Qt::LeftButton);
    }
    // Clicks the mode option k; captureWindow does this before opening the window, so the window
    // opens in that mode.
    void chooseMode(int k)
    {
        QTest::mouseClick(console->findChild<QWidget*>(QStringLiteral("modeOption%1").arg(k)),
                          Qt::LeftButton);
    }
    // The global row, for the pictures' names.
    static QString& shotLanguageAndFont()
    {
        // This is a function-local static because verifyLayout is static. init rewrites it for
        // each global row, and it goes into picture names such as "QDialog en-default ...".
        static QString row;
        return row;
    }
    static void verifyLayout(QWidget* window)
    {
        // Waiting for exposure lets the layouts settle, so the sizes that are measured are the
        // ones shown.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // KELVORA_LAYOUT_SHOTS=DIR keeps a picture of each window laid out,
        // for a person to look over.
        if (const QString shots = qEnvironmentVariable("KELVORA_LAYOUT_SHOTS"); !shots.isEmpty()) {
            QString name = QStringLiteral("%1 %2 %3 %4")
                               .arg(QString::fromLatin1(window->metaObject()->className()),
                                    shotLanguageAndFont(), QTest::currentTestFunction(),
                                    QString::fromUtf8(QTest::currentDataTag()));
            // Each run of characters other than letters and digits becomes one hyphen, so "en,
            // default font" becomes "en-default-font".
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("-"));
            window->grab().save(QDir(shots).filePath(name + QStringLiteral(".png")));
        }
        const QStringList faults = layoutFaults(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Chinese text is checked only in English, since in Chinese the captions are meant to be
        // Chinese.
        if (uiLanguage() == UiLanguage::English) {
            const QStringList left = chineseLeft(window);
            QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char('\n'))));
        }
    }

private slots:
    // The station's fonts: the platform's default (CJK from WenQuanYi Micro
    // Hei) and WenQuanYi Micro Hei for every script; in both languages.
    void initTestCase_data()
    {
        // Every test function runs once per global row: two languages by two font choices gives 4
        // rows.
        QTest::addColumn<QString>("family");
        QTest::addColumn<UiLanguage>("language");
        for (const auto& [name, shown] : {std::pair{"Chinese", UiLanguage::Chinese},
                                          std::pair{"English", UiLanguage::English}}) {
            // An empty family keeps the platform's default font, because init sets a font only
            // when the family is non-empty.
            QTest::addRow("%s, default font", name) << QString() << shown;
            QTest::addRow("%s, WenQuanYi Micro Hei", name)
                << QStringLiteral("WenQuanYi Micro Hei") << shown;
        }
    }
    void init()
    {
        QFETCH_GLOBAL(QString, family);
        QFETCH_GLOBAL(UiLanguage, language);
        // The ScopedUiLanguage lives in the optional for one test function and is reset in
        // cleanup.
        m_language.emplace(language);
        shotLanguageAndFont() = QString::fromUtf8(language == UiLanguage::English ? "en" : "zh") +
                                QLatin1Char('-') +
                                (family.isEmpty() ? QStringLiteral("default") : family);
        if (!family.isEmpty()) {
            QFont font = QApplication::font();
            font.setFamilies({family});
            QApplication::setFont(font);
        }
        resetSettings();
        // The video tab and the capture window test the camera as they open.
        qputenv("KELVORA_CAMERA", "synthetic");
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        console = std::make_unique<fMain>();
        console->load();
        // The roster holds one student whose name and class are in chineseLeft's data list, so
        // those values do not count as untranslated text.
        test::bindSqliteRoster(station->file("roster.db"), {{"S1", "张三", "一班"}});
        console->show();
    }
    void cleanup()
    {
        // The console is destroyed while the fake dialogs still exist, so anything it shows while
        // closing is also caught by the comparison.
        console.reset();
        QCOMPARE(fake->texts(), QStringList());
        fake.reset();
        station.reset();
        // The application font is restored after the console and station are gone.
        QApplication::setFont(m_defaultFont);
        m_language.reset();
    }

    void consoleWindow() { verifyLayout(console.get()); }

    void captureWindow_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addRow("roster") << 0;
        QTest::addRow("direct naming") << 1;
    }
    void captureWindow()
    {
        QFETCH(int, mode);
        // The mode is chosen before button 4 opens the capture window.
        chooseMode(mode);
        press(4);
        verifyLayout(console->captureWindow());
    }

    void settingsWindow_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("state");
        QTest::addRow("video source") << 0 << QString();
        QTest::addRow("data source, pages") << 1 << QString();
        QTest::addRow("data source, status") << 1 << QStringLiteral("status");
        QTest::addRow("data source, ODBC status") << 1 << QStringLiteral("odbc");
        QTest::addRow("photos") << 2 << QString();
        QTest::addRow("photos, stamp on, font missing") << 2 << QStringLiteral("stamp");
        QTest::addRow("photos, database storage") << 2 << QStringLiteral("database");
        QTest::addRow("reports") << 3 << QString();
        QTest::addRow("about") << 6 << QString();
    }
    void settingsWindow()
    {
        QFETCH(int, button);
        QFETCH(QString, state);
        // These settings are written before the settings window opens, so it is built with the
        // stamp on and a font family that is not installed.
        if (state == QLatin1String("stamp")) {
            // The preview and the font hint line shown.
            AppSettings& s = settings();
            s.PhotoTextFlag = QStringLiteral("T");
            s.PhotoTextFontName = s.StampFontPending.name =
                QStringLiteral("Kelvora Missing Sans Condensed Extra");
        }
        press(button);
        fChildWindows* w = console->settingsWindow();
        const auto click = [w](const char* name) {
            QTest::mouseClick(w->findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
        };
        // The ODBC option is selected first, so that the status buttons clicked below show the
        // ODBC status.
        if (state == QLatin1String("odbc")) {
            QWidget* option = w->findChild<QWidget*>(QStringLiteral("odbcOption"));
            QTest::mousePress(option, Qt::LeftButton);
            QTest::mouseRelease(option, Qt::LeftButton);
        }
        if (state == QLatin1String("database")) {
            QWidget* option = w->findChild<QWidget*>(QStringLiteral("storageDatabaseOption"));
            QTest::mousePress(option, Qt::LeftButton);
            QTest::mouseRelease(option, Qt::LeftButton);
            QVERIFY(w->findChild<QWidget*>(QStringLiteral("storageDatabasePanel"))->isVisible());
        } else if (!state.isEmpty() && state != QLatin1String("stamp")) {
            click("connStatusButton");
            click("fieldStatusButton");
        }
        verifyLayout(w);
    }

    void dataLinkDialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addRow("data source") << int(LinkKind::DataSource);
        QTest::addRow("file driver") << int(LinkKind::FileDriver);
        QTest::addRow("server driver") << int(LinkKind::ServerDriver);
    }
    void dataLinkDialog()
    {
        QFETCH(int, kind);
        DataLinkDialog dialog;
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("linkTargetList"));
        // Rows are selected in turn until the current target has the wanted kind.
        for (int row = 0; row < list->count(); ++row) {
            list->setCurrentRow(row);
            if (int(dialog.currentTarget()->kind) == kind)
                break;
        }
        // When no row matches, the test is skipped for that kind instead of failing.
        if (!dialog.currentTarget() || int(dialog.currentTarget()->kind) != kind)
            QSKIP("no such target on this system");
        dialog.show();
        verifyLayout(&dialog);
    }

    void videoDialogs()
    {
        // One dialog built with a synthetic camera choice and two format dialogs, the second with
        // an empty list of formats.
        VideoSourceDialog source({}, CameraChoice::synthetic());
        source.show();
        verifyLayout(&source);
        VideoFormatDialog format(QStringLiteral("USB Camera"), {{640, 480, 30, 1}}, {});
        format.show();
        verifyLayout(&format);
        VideoFormatDialog fixed(QStringLiteral("视频或图片文件"), {}, {});
        fixed.show();
        verifyLayout(&fixed);
    }

    void helpWindow()
    {
        press(5);
        verifyLayout(console->helpWindow());
    }

    // The dialogs the windows above open.
    void dialogs()
    {
        {
            // The block ends the progress dialog and the import timings before the other dialogs
            // are built.
            const ScopedImportTimings waiting({60000, 0});
            fProgressBar progress(
                nullptr, settings(), station->file("none.ini"),
                [](qint16, qint16) { return VideoTest::Fits; }, nullptr);
            progress.show();
            verifyLayout(&progress);
        }
        // The remaining dialogs are built from the settings that init reset.
        FaceGuideDialog face(settings().Face, settings().Quality);
        face.show();
        verifyLayout(&face);
        PrintSheetDialog sheets(settings().chosenDataFields());
        sheets.show();
        verifyLayout(&sheets);
        reports::fShow exporting;
        exporting.show();
        verifyLayout(&exporting);
        reports::ReportViewer viewer;
        viewer.show();
        verifyLayout(&viewer);
    }
};

QTEST_MAIN(TestLayout)
#include "tst_layout.moc"
