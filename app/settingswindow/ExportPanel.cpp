/*
 * Builds the export group's three parts, tracks whether each part is confirmed, and runs long
 * actions on a worker thread while the GUI thread runs a nested event loop. Whether the main name
 * or the grading rules are confirmed is held only in the text of their buttons and read back by
 * confirmed(). The grading switch, the level count and the level list pass changes through signals
 * into m_rules and the table. startExport takes a snapshot of the widgets with request(), hands it
 * to PhotoExport and drives the bar through runLong, which the tab's other actions also use
 * through running() and progressBar().
 */
#include "settingswindow/ExportPanel.h"

#include "base/Failure.h"
#include "base/Messages.h"
#include "base/Texts.h"
#include "export/PhotoExport.h"
#include "settings/AppSettings.h"
#include "ui/FormControls.h"
#include "ui/InputHold.h"
#include "ui/OperatorDialogs.h"
#include "ui/SpinPair.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <exception>
#include <thread>

namespace kelvora {
namespace {

const UiText kDone{KV_T("完成")};
const UiText kReopen{KV_T("重设")};

// A confirm button that shows kReopen means its part is confirmed, and kDone means it is open.
// request() and both confirm handlers read the state this way, so any other text set on these
// buttons reads as not confirmed.
bool confirmed(const QPushButton* button)
{
    return button->text() == kReopen;
}

} // namespace

ExportPanel::ExportPanel(QWidget* parent) : QWidget(parent)
{
    resize(474, 200);
    auto* group = new QGroupBox(kvTr("照片导出管理"), this);
    group->setObjectName(QStringLiteral("exportGroup"));
    group->setGeometry(0, 0, 474, 200);
    buildNameGroup(group);
    buildGradingGroup(group);
    buildExportRow(group);
    // The check box starts unchecked, so this call disables and empties the grading part. The name
    // group then starts disabled and empty.
    applyGradingSwitch();
    SetExportNamePanel(false);
}

void ExportPanel::buildNameGroup(QGroupBox* group)
{
    m_nameGroup = new QGroupBox(kvTr("由数据库导出照片文件主名设置"), group);
    m_nameGroup->setObjectName(QStringLiteral("exportNameGroup"));
    m_nameGroup->setGeometry(8, 22, 210, 80);
    caption(kvTr("文件主名："), m_nameGroup, 8, 24, 66);
    m_mainName = new QComboBox(m_nameGroup);
    m_mainName->setObjectName(QStringLiteral("exportNameList"));
    m_mainName->setGeometry(76, 24, 126, 22);
    m_nameConfirm = pushButton(kDone, m_nameGroup, "exportNameConfirm", {126, 50, 76, 24});
    connect(m_nameConfirm, &QPushButton::clicked, this,
            [this] { runGuarded([&] { confirmMainName(); }); });
}

void ExportPanel::buildGradingGroup(QGroupBox* group)
{
    m_gradingGroup = new QGroupBox(kvTr("照片分级导出规则设置"), group);
    m_gradingGroup->setObjectName(QStringLiteral("gradingGroup"));
    m_gradingGroup->setGeometry(224, 22, 242, 172);
    caption(kvTr("分级："), m_gradingGroup, 10, 24, 42);
    // applyGradingSwitch sets the maxima of both SpinPairs from the settings when grading is
    // switched on.
    m_levels = new SpinPair(QStringLiteral("gradingLevels"), 1, 1, 1, m_gradingGroup);
    m_levels->setGeometry(52, 24, 56, 22);
    caption(kvTr("第N级："), m_gradingGroup, 116, 24, 52);
    m_levelList = new QComboBox(m_gradingGroup);
    m_levelList->setObjectName(QStringLiteral("gradingLevelList"));
    m_levelList->setGeometry(168, 24, 64, 22);
    caption(kvTr("关键字位数："), m_gradingGroup, 10, 50, 84);
    m_keyLength = new SpinPair(QStringLiteral("gradingKeyLength"), 1, 1, 1, m_gradingGroup);
    m_keyLength->setGeometry(94, 50, 56, 22);
    m_explain = pushButton(kvTr("说明"), m_gradingGroup, "gradingExplainButton", {164, 49, 68, 24});

    m_table = new QTableWidget(m_gradingGroup);
    m_table->setObjectName(QStringLiteral("gradingRulesTable"));
    m_table->setGeometry(10, 78, 148, 86);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // The table only displays the rules: showRules writes its rows from m_rules, and the operator
    // can neither edit nor select them.
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_rulesConfirm = pushButton(kDone, m_gradingGroup, "gradingConfirm", {164, 140, 68, 24});

    // Every change of the level count starts the rules afresh.
    connect(m_levels->box(), &QLineEdit::textChanged, this, [this] { levelCountChanged(); });
    // Picking a level writes that level and the current key length into m_rules and redraws the
    // table. Changing the key length while a level is picked does the same.
    connect(m_levelList, &QComboBox::currentIndexChanged, this, [this] { applyLevel(); });
    connect(m_keyLength->box(), &QLineEdit::textChanged, this, [this] { applyLevel(); });
    connect(m_explain, &QPushButton::clicked, this, [] { showNotice(kGradingExplanation); });
    connect(m_rulesConfirm, &QPushButton::clicked, this,
            [this] { runGuarded([&] { confirmRules(); }); });
}

void ExportPanel::buildExportRow(QGroupBox* group)
{
    m_graded = new QCheckBox(kvTr("分级导出"), group);
    m_graded->setObjectName(QStringLiteral("gradedExportCheck"));
    m_graded->setGeometry(16, 108, 100, 22);
    caption(kvTr("导出文件夹："), group, 16, 136, 82);
    m_folder = new QLineEdit(group);
    m_folder->setObjectName(QStringLiteral("exportFolderBox"));
    m_folder->setGeometry(98, 136, 84, 22);
    m_browse = pushButton(QStringLiteral("..."), group, "exportFolderBrowse", {184, 136, 30, 22});
    m_export = pushButton(kvTr("导出"), group, "exportButton", {16, 166, 76, 26});
    m_progress = new QProgressBar(group);
    m_progress->setObjectName(QStringLiteral("exportProgress"));
    m_progress->setGeometry(98, 169, 70, 20);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_cancel = pushButton(kvTr("取消"), group, "longRunCancel", {172, 166, 46, 26});
    m_cancel->setEnabled(false);
    // Only a flag is set here; the running work polls it through LongRun::cancelled(). The flag is
    // atomic because the worker thread reads it.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelPressed = true; });

    connect(m_graded, &QCheckBox::clicked, this, [this] { applyGradingSwitch(); });
    // The tooltip follows the text, so a long path that is cut off in the narrow box can still be
    // read.
    connect(m_folder, &QLineEdit::textChanged, m_folder, &QLineEdit::setToolTip);
    connect(m_browse, &QPushButton::clicked, this, [this] { runGuarded([&] { browseFolder(); }); });
    // This handler is not wrapped in runGuarded here, because startExport wraps itself after its
    // m_running check.
    connect(m_export, &QPushButton::clicked, this, [this] { startExport(); });
}

void ExportPanel::initExport()
{
    m_folder->setText(settings().OutputCatalogue);
}

void ExportPanel::SetExportNamePanel(bool enabled)
{
    m_nameGroup->setEnabled(enabled);
    // The list is always cleared and left with no current item. It is refilled only when enabled,
    // so a disabled group shows nothing.
    m_mainName->clear();
    if (enabled)
        m_mainName->addItems(mainNameChoices(settings()));
    m_mainName->setCurrentIndex(-1);
    // The combo box and the button are reset together, which reopens any confirmed main name:
    // after this, confirmed(m_nameConfirm) is false.
    m_mainName->setEnabled(true);
    m_nameConfirm->setText(kDone);
}

void ExportPanel::refreshExport()
{
    const QString& flag = settings().PhotoSaveFlag;
    // Storage kind "F" empties the name group and "D" fills it. Any other flag leaves the group as
    // it was, but the grading part is reset in every case.
    if (flag == QLatin1String("F"))
        SetExportNamePanel(false);
    else if (flag == QLatin1String("D"))
        SetExportNamePanel(true);
    applyGradingSwitch();
}

void ExportPanel::setRulesLocked(bool locked)
{
    // Only the three rule inputs are locked. The confirm button stays usable so that kReopen can
    // unlock them again.
    m_levels->setEnabled(!locked);
    m_keyLength->setEnabled(!locked);
    m_levelList->setEnabled(!locked);
}

void ExportPanel::applyGradingSwitch()
{
    const AppSettings& s = settings();
    const bool on = m_graded->isChecked();
    m_gradingGroup->setEnabled(on);
    // Any switch, on or off, unlocks the rules and reopens their confirmation.
    setRulesLocked(false);
    m_rulesConfirm->setText(kDone);
    if (on) {
        // The upper limits come from the settings and are raised to at least 1, so a FileLevel of
        // 0 still allows one level.
        m_levels->spin()->setMaximum(qMax<int>(1, s.FileLevel));
        m_keyLength->spin()->setMaximum(qMax<int>(1, s.FileLength));
        m_table->setColumnCount(2);
        m_table->setHorizontalHeaderLabels({kvTr("第N级"), kvTr("关键字位数")});
        m_keyLength->setText(QStringLiteral("1"));
        m_levels->setText(QStringLiteral("1"));
        // The same text raises no change: the rules start afresh all the same.
        levelCountChanged();
        return;
    }
    {
        // Signals are blocked while the boxes are emptied, so applyLevel does not run on the empty
        // key-length text.
        const QSignalBlocker levels(m_levels->box());
        const QSignalBlocker keys(m_keyLength->box());
        m_levels->setText(QString());
        m_keyLength->setText(QString());
    }
    {
        // Without the blocker, clearing the list would emit currentIndexChanged and reach
        // applyLevel.
        const QSignalBlocker list(m_levelList);
        m_levelList->clear();
    }
    m_table->setRowCount(0);
    m_table->setColumnCount(0);
    // Grading switched off means no rules: m_rules goes back to its default state.
    m_rules = GradingRules();
}

void ExportPanel::levelCountChanged()
{
    // Does nothing while grading is off.
    if (!m_graded->isChecked())
        return;
    // Example: a level count of 3 fills the list with "1", "2" and "3" and leaves none picked, so
    // applyLevel waits until the operator picks one.
    const int levels = m_levels->spin()->value();
    {
        // The blocker stops clearing and refilling the list from raising applyLevel for a level of
        // the old count.
        const QSignalBlocker list(m_levelList);
        m_levelList->clear();
        for (int i = 1; i <= levels; ++i)
            m_levelList->addItem(QString::number(i));
        m_levelList->setCurrentIndex(-1);
    }
    m_table->setRowCount(0);
    // Rules set for the old count are dropped, and the table is emptied to match.
    m_rules = GradingRules(levels);
}

void ExportPanel::applyLevel()
{
    // With no level picked, for example right after the list is refilled or emptied, there is
    // nothing to set, and a key-length change waits for a pick.
    if (m_levelList->currentIndex() < 0)
        return;
    // The level number is read from the item text, which levelCountChanged wrote as 1 to N.
    m_rules.setLevel(m_levelList->currentText().toInt(), m_keyLength->spin()->value());
    showRules();
}

void ExportPanel::showRules()
{
    const QList<GradingRule>& rows = m_rules.rows();
    // The table is rebuilt from the whole rule list each time, one row per rule: level number,
    // then key length. setRowCount drops any surplus rows, and the table takes ownership of the
    // new items.
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        m_table->setItem(i, 0, new QTableWidgetItem(QString::number(rows[i].level)));
        m_table->setItem(i, 1, new QTableWidgetItem(QString::number(rows[i].keyLength)));
    }
}

void ExportPanel::confirmRules()
{
    // A refusal from the rules blocks both confirming and reopening. The message is shown and the
    // button keeps its text.
    if (const std::optional<QString> refusal = m_rules.refusal()) {
        showError(*refusal);
        return;
    }
    // The button toggles: confirming locks the inputs and changes the button to kReopen, and
    // pressing it again unlocks them.
    if (!confirmed(m_rulesConfirm)) {
        setRulesLocked(true);
        m_rulesConfirm->setText(kReopen);
        showNotice(kRulesDone);
    } else {
        setRulesLocked(false);
        m_rulesConfirm->setText(kDone);
    }
}

void ExportPanel::confirmMainName()
{
    // A name that is empty or only spaces is refused, whichever state the button is in.
    if (m_mainName->currentText().trimmed().isEmpty()) {
        showError(kMainNameEmpty);
        return;
    }
    if (!confirmed(m_nameConfirm)) {
        m_nameConfirm->setText(kReopen);
        // Confirming freezes the choice by disabling the combo box; request() still reads its
        // current text.
        m_mainName->setEnabled(false);
        showNotice(kMainNameDone);
    } else {
        m_nameConfirm->setText(kDone);
        m_mainName->setEnabled(true);
    }
}

void ExportPanel::browseFolder()
{
    const QString chosen =
        dialogs().folder(kChooseExportFolder, dialogStartFolder(m_folder->text().trimmed()));
    // An empty result leaves the folder box and the settings as they were.
    if (chosen.isEmpty())
        return;
    m_folder->setText(chosen);
    // The choice is written to the settings at once. Typing in the box changes only the box, which
    // is what request() reads.
    settings().OutputCatalogue = chosen;
}

ExportRequest ExportPanel::request() const
{
    ExportRequest r;
    // The request is a snapshot of the widgets at this moment. The confirm flags come from the
    // button texts, and m_rules is assigned as it stands.
    r.folder = m_folder->text();
    r.graded = m_graded->isChecked();
    r.rulesConfirmed = confirmed(m_rulesConfirm);
    r.rules = m_rules;
    r.mainNameConfirmed = confirmed(m_nameConfirm);
    r.mainNameChoice = m_mainName->currentText();
    return r;
}

void LongRun::progress(int percent)
{
    // Runs on the worker thread. A percent equal to the last one posted is dropped, so the GUI
    // thread gets one update per change. m_shown starts at -1, so the first call always posts.
    if (percent == m_shown)
        return;
    m_shown = percent;
    QProgressBar* bar = m_bar;
    // The bar is only touched on its own thread: the queued call sets the value there once the
    // event loop in runLong handles it.
    QMetaObject::invokeMethod(
        bar, [bar, percent] { bar->setValue(percent); }, Qt::QueuedConnection);
}

void ExportPanel::runLong(const std::function<void(LongRun& run)>& work, bool cancellable)
{
    std::exception_ptr unexpected;
    {
        // The hold lasts until the closing brace. The cancel button is passed to it only when the
        // work is cancellable, and m_running stays true for the whole run.
        const InputHold hold(cancellable ? m_cancel : nullptr);
        m_running = true;
        // The flag is reset before the worker starts, so a press from an earlier run cannot stop
        // this one.
        m_cancelPressed = false;
        m_cancel->setEnabled(cancellable);
        QEventLoop loop;
        // run, loop and the worker all live in this scope; the join below keeps the worker from
        // outliving them.
        LongRun run(m_progress, m_cancelPressed);
        std::thread worker([&] {
            try {
                work(run);
            } catch (...) {
                // Any exception is kept rather than let out of the thread function, where it would
                // end the program through std::terminate.
                unexpected = std::current_exception();
            }
            // quit is posted rather than called. If the work ends before loop.exec() starts, the
            // quit event waits in the queue and still ends the loop.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        // While the worker runs, the nested loop keeps the windows painting and applies the queued
        // bar updates.
        loop.exec();
        worker.join();
        m_cancel->setEnabled(false);
        m_running = false;
    }
    // The exception is rethrown only after the hold is released and m_running is reset, so the
    // caller's handler runs with input available again.
    if (unexpected) {
        m_progress->setValue(0);
        std::rethrow_exception(unexpected);
    }
}

void ExportPanel::startExport()
{
    // A second start while any long action is running is ignored.
    if (m_running)
        return;
    runGuarded([&] {
        const std::optional<PhotoExport> job = PhotoExport::prepare(settings(), request());
        // An empty job means prepare refused the request: the bar goes back to 0 and nothing runs.
        if (!job) {
            m_progress->setValue(0);
            return;
        }
        // The first 10 % marks preparation, and the remaining 90 % follow the photos done.
        // Example: 50 of 200 done gives 10 + 4500 / 200 = 10 + 22 = 32.
        m_progress->setValue(10);
        PhotoExportResult result;
        const qsizetype total = job->count();
        // The export is not cancellable, so the cancel button stays disabled during it.
        runLong(
            [&](LongRun& run) {
                result =
                    job->run([&](qsizetype done) { run.progress(10 + int(90 * done / total)); });
            },
            false);
        // The full bar is shown only on success. In either case report then presents the result
        // and the bar is emptied.
        if (!result.failed)
            m_progress->setValue(100);
        job->report(result);
        m_progress->setValue(0);
    });
}

} // namespace kelvora
