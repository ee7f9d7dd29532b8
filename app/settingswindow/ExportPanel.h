#pragma once

#include "export/GradingRules.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

#include <atomic>
#include <functional>

namespace kelvora {

class SpinPair;
struct ExportRequest;

// What a long action on the export group's worker sees of the group: the
// bar it moves (0 to 100) and whether "取消" was pressed. Both are for the
// worker thread.
class LongRun
{
public:
    LongRun(QProgressBar* bar, const std::atomic<bool>& cancel) : m_bar(bar), m_cancel(cancel) {}
    void progress(int percent);
    bool cancelled() const { return m_cancel.load(); }

private:
    QProgressBar* m_bar;
    const std::atomic<bool>& m_cancel;
    int m_shown = -1;
};

// The group "照片导出管理" of the tab "照片管理": the main name of photos
// exported from the database, the grading rules, the export folder, "导出"
// and its progress. The export itself is PhotoExport's; it runs on a thread
// of its own while the program takes no input.
class ExportPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ExportPanel(QWidget* parent = nullptr);

    // The tab's first set-up: the export folder of the settings.
    void initExport();
    // Enables the main-name group (refilled with the main-name choices) for
    // photos in the database, or disables and empties it; either way a
    // confirmed main name is open again.
    void SetExportNamePanel(bool enabled);
    // After every refresh of the tab: the main-name group by the storage
    // kind, then the grading switch applied again.
    void refreshExport();

    const GradingRules& gradingRules() const { return m_rules; }
    QPushButton* exportButton() const { return m_export; }
    // The group's progress bar, lent to the tab's other long actions.
    QProgressBar* progressBar() const { return m_progress; }
    // Runs `work` on a thread of its own with the group's bar: meanwhile the
    // windows repaint, but nothing can be started and no window closes;
    // questions the work asks are put up here. With `cancellable`, "取消"
    // is open and tells the work to stop. A failure of the work is thrown
    // again on this thread, with the bar emptied.
    void runLong(const std::function<void(LongRun& run)>& work, bool cancellable);
    // While an export or another long action runs.
    bool running() const { return m_running; }

private:
    void buildNameGroup(QGroupBox* group);
    void buildGradingGroup(QGroupBox* group);
    void buildExportRow(QGroupBox* group);

    void applyGradingSwitch();
    void levelCountChanged();
    void applyLevel();
    void showRules();
    void confirmRules();
    void confirmMainName();
    void browseFolder();
    void startExport();
    ExportRequest request() const;
    void setRulesLocked(bool locked);

    QGroupBox* m_nameGroup = nullptr;
    QComboBox* m_mainName = nullptr;
    QPushButton* m_nameConfirm = nullptr;

    QGroupBox* m_gradingGroup = nullptr;
    SpinPair* m_levels = nullptr;
    QComboBox* m_levelList = nullptr;
    SpinPair* m_keyLength = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_explain = nullptr;
    QPushButton* m_rulesConfirm = nullptr;

    QCheckBox* m_graded = nullptr;
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QPushButton* m_export = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;

    GradingRules m_rules;
    bool m_running = false;
    std::atomic<bool> m_cancelPressed = false;
};

} // namespace kelvora
