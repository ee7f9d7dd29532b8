#pragma once

#include "settings/AppSettings.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextBrowser;
class cSnapwell;

namespace kelvora {

class DataSourceTab;
class PhotoTab;
class ReportTab;
class VideoTab;

// The tabbed settings window; tabs are numbered 1 to 5.
class fChildWindows : public QWidget
{
    Q_OBJECT
public:
    // `snapping` glues the window to the console while they touch; a window
    // without a console (in tests) has none.
    fChildWindows(QWidget* console, cSnapwell* snapping);

    void selectTab(int tab);
    int currentTab() const;
    // Enables the tabs after the capture mode or the settings changed.
    void SetXPTabStar();

    // The page group of a tab, where its content lives.
    QWidget* page(int tab) const;
    VideoTab* videoTab() const { return m_video; }
    DataSourceTab* dataSourceTab() const { return m_dataSource; }
    PhotoTab* photoTab() const { return m_photo; }
    ReportTab* reportTab() const { return m_reports; }
    // The video test the profile import runs (see VideoSettings).
    VideoTest TestVideoForProg(qint16 width, qint16 height);

    // The first and last control of a tab's keyboard focus ring: leaving the
    // tab strip forward goes to the first, leaving the last goes back to the
    // strip. Tabs without a ring use the ordinary focus order.
    void setFocusRing(int tab, QWidget* first, QWidget* last);

    // Loads the licence-agreement page into the about tab.
    void ShowAboutPage();

    // The console's capture-mode switch, which a profile import runs when
    // the profile's mode differs (true = roster capture).
    void setCaptureModeSwitch(std::function<void(bool)> modeSwitch);
    // The about tab's "..." buttons: choose a profile and import or export it.
    void importProfile();
    void exportProfile();
    QLineEdit* importPathBox() const { return m_importPath; }
    QLineEdit* exportPathBox() const { return m_exportPath; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tabSelected(int tab);
    void tabStripLeft();
    void buildAboutTab(QWidget* page);

    QTabWidget* m_tabs;
    VideoTab* m_video;
    DataSourceTab* m_dataSource;
    PhotoTab* m_photo;
    ReportTab* m_reports;
    QTextBrowser* m_licence = nullptr;
    QLineEdit* m_importPath = nullptr;
    QLineEdit* m_exportPath = nullptr;
    QPushButton* m_exportButton = nullptr;
    QComboBox* m_language = nullptr;
    std::function<void(bool)> m_modeSwitch;
    QPointer<cSnapwell> m_snapping;
    struct Ring
    {
        QPointer<QWidget> first;
        QPointer<QWidget> last;
    };
    std::array<Ring, 5> m_rings;
};

} // namespace kelvora
