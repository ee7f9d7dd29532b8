/*
 * Builds the report tab: four report options, an explanation page, a row-count box, five command
 * buttons and the viewer. The options are not auto-exclusive. Their checked state always comes
 * from m_shown through showOptions. A click, or Enter, on an option goes to SelectReport.
 * SelectReport asks ReportData for that kind and changes the viewer, m_shown and the count only
 * when a report comes back. It then re-checks the options, so a refused choice falls back to the
 * report already shown. The buttons call runCommand, and print, preview and export run their
 * dialogs through m_run.
 */
#include "settingswindow/ReportTab.h"

#include "base/Texts.h"
#include "reports/kit/ReportViewer.h"
#include "reports/kit/fShow.h"
#include "settings/AppSettings.h"
#include "ui/FormControls.h"
#include "ui/WorkingFiles.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>

namespace kelvora {

using reports::ReportKind;

// ReportData is built from the application settings once, for the tab's lifetime.
ReportTab::ReportTab(QWidget* parent) : QWidget(parent), m_data(settings())
{
    auto* kinds =
        named(new QGroupBox(kvTr("报表类型栏"), this), "reportKindGroup", QRect(0, 0, 236, 430));
    auto* choose = named(new QGroupBox(kvTr("选择报表类型"), kinds), "chooseReportGroup",
                         QRect(8, 20, 220, 150));
    const QString captions[] = {kvTr("采集历史记录报表"), kvTr("采集顺序预报报表"),
                                kvTr("已采集记录统计报表"), kvTr("未采集记录统计报表")};
    // Option 0 sits above the roster caption at 48, and the three roster options follow it in
    // 24-pixel steps.
    const int tops[] = {22, 72, 96, 120};
    // i is cast to ReportKind, both here and in the click handler, so the captions must stay in
    // the order of ReportKind's values.
    for (int i = 0; i < 4; ++i) {
        auto* option = new QRadioButton(captions[i], choose);
        option->setObjectName(QStringLiteral("reportOption%1").arg(i));
        option->setGeometry(12, tops[i], 200, 22);
        // The options change only through SelectReport: a roster report
        // that cannot be shown leaves the option shown so far.
        option->setAutoExclusive(false);
        option->installEventFilter(this);
        // A click first flips the option's own check. SelectReport then resets every option from
        // m_shown, whether or not the report loaded.
        connect(option, &QRadioButton::clicked, this,
                [this, i] { SelectReport(static_cast<ReportKind>(i)); });
        m_options[static_cast<std::size_t>(i)] = option;
    }
    m_rosterLabel = caption(kvTr("以下适用于数据名单采集"), choose, 12, 48, 200);
    m_rosterLabel->setObjectName(QStringLiteral("rosterReportsLabel"));
    m_explanation = named(new QTextBrowser(kinds), "reportExplanation", QRect(8, 178, 220, 244));
    m_explanation->setOpenLinks(false);
    m_explanation->setFocusPolicy(Qt::NoFocus);

    auto* counted = named(new QGroupBox(kvTr("数据记录统计栏"), this), "reportCountGroup",
                          QRect(0, 436, 236, 72));
    caption(kvTr("当前报表记录(单位：条)"), counted, 10, 30, 140);
    m_count = displayBox(counted, "reportCount", QRect(150, 30, 76, 22));

    auto* shown =
        named(new QGroupBox(kvTr("报表栏"), this), "reportGroup", QRect(242, 0, 712, 508));
    const QString commands[] = {kvTr("报表打印"), kvTr("报表打印预览"), kvTr("报表导出"),
                                kvTr("查找记录"), kvTr("刷新记录")};
    for (int i = 0; i < 5; ++i) {
        // The buttons are named dcButton6_0 to dcButton6_4; each index equals the Command it runs.
        const QByteArray name = QByteArrayLiteral("dcButton6_") + QByteArray::number(i);
        QPushButton* b =
            pushButton(commands[i], shown, name.constData(), QRect(8 + i * 112, 22, 104, 28));
        connect(b, &QPushButton::clicked, this, [this, i] { runCommand(i); });
        m_buttons[static_cast<std::size_t>(i)] = b;
    }
    m_viewer = named(new reports::ReportViewer(shown), "GRDisplayViewer1", QRect(8, 58, 696, 442));
    // History is checked before any report is loaded into the viewer.
    showOptions();
}

QRadioButton* ReportTab::option(ReportKind kind) const
{
    return m_options[static_cast<std::size_t>(kind)];
}

void ReportTab::ShowReportTab()
{
    // Whatever was shown before, the tab opens on the history.
    m_shown = ReportKind::History;
    showOptions();
    SelectReport(ReportKind::History);
    // The explanation page is reloaded from the working folder on every showing of the tab.
    m_explanation->setSource(QUrl::fromLocalFile(workingPage(QStringLiteral("ReadReport.html"))));
}

void ReportTab::SetRosterReportsEnabled(bool enabled)
{
    m_rosterLabel->setEnabled(enabled);
    // Index 0 is skipped: the history option stays enabled, while the three roster options follow
    // `enabled`.
    for (std::size_t i = 1; i < m_options.size(); ++i)
        m_options[i]->setEnabled(enabled);
    if (enabled)
        return;
    // This is read before m_shown is forced to History, to know whether the viewer still holds a
    // roster report.
    const bool rosterShown = m_shown != ReportKind::History;
    m_shown = ReportKind::History;
    showOptions();
    // A tab not shown yet loads the history when it opens.
    if (rosterShown && m_viewer->hasReport())
        SelectReport(ReportKind::History);
}

void ReportTab::SelectReport(ReportKind kind)
{
    // An empty result leaves the viewer, m_shown and the count as they were.
    if (std::optional<reports::ReportDocument> report = m_data.SelectReport(kind)) {
        m_viewer->setReport(*report);
        m_shown = kind;
        m_count->setText(QString::number(m_data.count()));
    }
    // This always runs so the options match m_shown. For example, with History shown and no
    // roster, a click on Forecast checks it, the load fails, and this unchecks Forecast and
    // re-checks History.
    showOptions();
}

void ReportTab::showOptions()
{
    // Exactly one option ends up checked: the one for m_shown.
    for (std::size_t i = 0; i < m_options.size(); ++i)
        m_options[i]->setChecked(static_cast<ReportKind>(i) == m_shown);
}

void ReportTab::runCommand(int index)
{
    // An index outside Command matches no case and does nothing.
    switch (static_cast<Command>(index)) {
    case Print:
        if (m_viewer->hasReport()) {
            // A fresh high-resolution printer is made for each print. m_run decides how the
            // printer dialog is run.
            QPrinter printer(QPrinter::HighResolution);
            reports::printReport(m_viewer->report(), printer, m_run);
        }
        break;
    case Preview:
        if (m_viewer->hasReport()) {
            QPrinter printer(QPrinter::HighResolution);
            reports::previewReport(m_viewer->report(), printer, m_run);
        }
        break;
    case Export:
        if (m_viewer->hasReport())
            reports::exportWithDialog(m_viewer->report(), this, m_run);
        break;
    case Find:
        m_viewer->openFind();
        break;
    case Refresh:
        // The roster reports first: the history is refreshed only when no
        // roster report is chosen.
        for (const ReportKind kind : {ReportKind::Forecast, ReportKind::Collected,
                                      ReportKind::NotCollected, ReportKind::History}) {
            if (option(kind)->isChecked()) {
                SelectReport(kind);
                break;
            }
        }
        break;
    }
}

bool ReportTab::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on an option acts as a click on it, like Space.
    auto* option = qobject_cast<QRadioButton*>(watched);
    if (option && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // click() emits clicked, so Enter takes the same SelectReport path as the mouse.
            option->click();
            // Returning true consumes the key, so no other widget also acts on Enter.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* ReportTab::firstControl() const
{
    return m_options[0];
}

QWidget* ReportTab::lastControl() const
{
    // Refresh is index 4, the rightmost button.
    return m_buttons[Refresh];
}

} // namespace kelvora
