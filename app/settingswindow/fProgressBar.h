#pragma once

#include "profiles/ProfileImport.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>

class QProgressBar;

namespace kelvora {

// How long the import window waits before working and before closing, in
// milliseconds. Tests shorten them so that nothing waits.
struct ImportTimings
{
    int work = 500;
    int closing = 500;
};
const ImportTimings& importTimings();

// While it lives, importTimings() are `timings`; those in force before come back.
class ScopedImportTimings
{
public:
    explicit ScopedImportTimings(ImportTimings timings);
    ~ScopedImportTimings();
    ScopedImportTimings(const ScopedImportTimings&) = delete;
    ScopedImportTimings& operator=(const ScopedImportTimings&) = delete;

private:
    ImportTimings m_previous;
};

// The import window "导入配置文件": runs the import on its work timer's first
// tick with a progress bar per phase, refuses to close while it works and
// closes itself on its closing timer once finished.
class fProgressBar : public QDialog, private ProfileImportHost
{
    Q_OBJECT
public:
    using VideoTestFn = std::function<VideoTest(qint16, qint16)>;
    using ModeSwitchFn = std::function<void(bool roster)>;

    // `modeSwitch` may be empty: the buttons' states then change directly.
    fProgressBar(QWidget* parent, AppSettings& s, const QString& sourceFile, VideoTestFn videoTest,
                 ModeSwitchFn modeSwitch);

    bool ImportSucceeded() const { return m_import.succeeded(); }
    int barValue(int bar) const;
    bool working() const { return m_workTimer.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ImportProfile();
    void FinishImport();
    void progress(int bar, int value) override;
    VideoTest testVideo(qint16 width, qint16 height) override;
    void switchCaptureMode(AppSettings& s, bool roster) override;

    QString m_source;
    VideoTestFn m_videoTest;
    ModeSwitchFn m_modeSwitch;
    ProfileImport m_import;
    std::array<QProgressBar*, 2> m_bars{};
    QTimer m_workTimer;
    QTimer m_closingTimer;
    bool m_started = false;
};

} // namespace kelvora
