#pragma once

#include "reports/ReportData.h"
#include "reports/kit/ReportPrinting.h"

#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;

namespace kelvora {

namespace reports {
class ReportViewer;
}

// The tab "数据报表": the four reports on the left with their explanation
// and the count of the report's rows, the viewer and its five commands on
// the right.
class ReportTab : public QWidget
{
    Q_OBJECT
public:
    // The commands, by their place in the row of buttons.
    enum Command
    {
        Print = 0,
        Preview = 1,
        Export = 2,
        Find = 3,
        Refresh = 4
    };

    explicit ReportTab(QWidget* parent = nullptr);

    // Every time the tab is selected: the history report and its
    // explanation page.
    void ShowReportTab();
    // False in direct-naming mode: the roster reports grey out and the
    // history report is the one shown.
    void SetRosterReportsEnabled(bool enabled);
    // Shows the report of that kind; a roster report without a roster, or
    // one that cannot be loaded, leaves the report shown so far.
    void SelectReport(reports::ReportKind kind);
    // The five buttons' work, by index.
    void runCommand(int index);

    reports::ReportKind shownKind() const { return m_shown; }
    reports::ReportViewer* viewer() const { return m_viewer; }
    QRadioButton* option(reports::ReportKind kind) const;
    QPushButton* button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    QLineEdit* countBox() const { return m_count; }
    QTextBrowser* explanation() const { return m_explanation; }

    // How the print, preview and export dialogs run (tests answer them).
    void setModalRun(reports::ModalRun run) { m_run = std::move(run); }

    // Ends of the tab's keyboard focus ring.
    QWidget* firstControl() const;
    QWidget* lastControl() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOptions();

    reports::ReportData m_data;
    reports::ReportKind m_shown = reports::ReportKind::History;
    std::array<QRadioButton*, 4> m_options{};
    QLabel* m_rosterLabel;
    QTextBrowser* m_explanation;
    QLineEdit* m_count;
    std::array<QPushButton*, 5> m_buttons{};
    reports::ReportViewer* m_viewer;
    reports::ModalRun m_run = reports::execModal;
};

} // namespace kelvora
