/*
 * Runs one profile import inside a small modal dialog driven by two timers. The work timer's first
 * tick runs the import once, and the import reports to the two bars through the ProfileImportHost
 * overrides; then the closing timer accepts the dialog. The delays come from a process-wide
 * ImportTimings that a ScopedImportTimings replaces for its own lifetime and restores when
 * destroyed. While the work timer is active, both close and Escape are refused.
 */
#include "settingswindow/fProgressBar.h"

#include "base/Failure.h"
#include "base/Texts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>

namespace kelvora {
namespace {

ImportTimings& timings()
{
    // A function-local static built on first use and shared by importTimings() and every
    // ScopedImportTimings, so nested scopes restore in reverse order.
    static ImportTimings t;
    return t;
}

} // namespace

const ImportTimings& importTimings()
{
    return timings();
}

// The values in force are copied before they are overwritten, so the destructor can bring them
// back.
ScopedImportTimings::ScopedImportTimings(ImportTimings t) : m_previous(timings())
{
    timings() = t;
}

ScopedImportTimings::~ScopedImportTimings()
{
    timings() = m_previous;
}

fProgressBar::fProgressBar(QWidget* parent, AppSettings& s, const QString& sourceFile,
                           VideoTestFn videoTest, ModeSwitchFn modeSwitch)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_source(sourceFile), m_videoTest(std::move(videoTest)), m_modeSwitch(std::move(modeSwitch)),
      m_import(s, *this)
{
    setObjectName(QStringLiteral("fProgressBar"));
    setWindowTitle(kvTr("导入配置文件"));
    setModal(true);
    setFixedSize(466, 73);
    // There is one caption and one bar per phase, with rows 32 pixels apart: row 0 has its label
    // at y 14 and row 1 at y 46.
    const QString captions[] = {kvTr("正在对配置文件完整性进行分析："),
                                kvTr("正在对配置文件适用性进行分析：")};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setGeometry(16, 14 + 32 * i, 184, 16);
        auto* bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("importBar%1").arg(i));
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setGeometry(200, 13 + 32 * i, 249, 17);
        m_bars[size_t(i)] = bar;
    }
    // The intervals are read only here, so a ScopedImportTimings must exist before the dialog is
    // built; with the defaults each wait is 500 ms.
    m_workTimer.setInterval(importTimings().work);
    m_closingTimer.setInterval(importTimings().closing);
    connect(&m_workTimer, &QTimer::timeout, this, &fProgressBar::ImportProfile);
    connect(&m_closingTimer, &QTimer::timeout, this, [this] {
        // Stopping first keeps a second tick from calling done again.
        m_closingTimer.stop();
        done(QDialog::Accepted);
    });
    m_workTimer.start();
}

int fProgressBar::barValue(int bar) const
{
    return m_bars[size_t(bar)]->value();
}

void fProgressBar::ImportProfile()
{
    // The timer keeps ticking while a message box waits inside the import.
    if (m_started)
        return;
    // The flag is set before the import runs, so ticks arriving from a nested event loop return at
    // once.
    m_started = true;
    // Every way out finishes the window, an unforeseen failure included.
    runGuarded([this] { m_import.run(m_source); });
    // Stopping the work timer is what lets closeEvent and reject through again.
    FinishImport();
}

void fProgressBar::FinishImport()
{
    m_workTimer.stop();
    m_closingTimer.start();
}

void fProgressBar::closeEvent(QCloseEvent* event)
{
    if (m_workTimer.isActive())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void fProgressBar::reject()
{
    // Escape is a close request too.
    if (!m_workTimer.isActive())
        QDialog::reject();
}

void fProgressBar::progress(int bar, int value)
{
    m_bars[size_t(bar)]->setValue(value);
}

VideoTest fProgressBar::testVideo(qint16 width, qint16 height)
{
    return m_videoTest(width, height);
}

void fProgressBar::switchCaptureMode(AppSettings& s, bool roster)
{
    // With no switch given, the base host's own mode change runs on the settings.
    if (m_modeSwitch)
        m_modeSwitch(roster);
    else
        ProfileImportHost::switchCaptureMode(s, roster);
}

} // namespace kelvora
