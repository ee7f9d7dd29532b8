#include "dashboard/DaySource.h"

#include "base/Failure.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace kelvora::dashboard {
namespace {

// Waits until `done` holds. A box the watcher shows while it reads is put up
// on the interface thread, and the watcher waits for it: waiting there, the
// boxes handed over are shown meanwhile (and nothing else is delivered).
template <typename Done>
void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, Done done)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        changed.wait(lock, done);
        return;
    }
    while (!changed.wait_for(lock, std::chrono::milliseconds(20), done)) {
        lock.unlock();
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
        lock.lock();
    }
}

} // namespace

std::shared_ptr<const PictureDay> FreshDay::day()
{
    return std::make_shared<const PictureDay>(PictureDay::read(m_settings));
}

WatchedDay::WatchedDay(const AppSettings& s, std::chrono::milliseconds pause)
    : m_settings(s), m_pause(pause), m_worker([this] { watch(); })
{
}

WatchedDay::~WatchedDay()
{
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
        waitUntil(lock, m_changed, [this] { return m_stopped; });
    }
    m_worker.join();
}

void WatchedDay::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        lock.unlock();
        std::shared_ptr<const PictureDay> fresh;
        QString failure;
        try {
            fresh = std::make_shared<const PictureDay>(PictureDay::read(m_settings));
        } catch (const Failure& f) {
            failure = f.description();
        }
        lock.lock();
        if (fresh)
            m_latest = std::move(fresh);
        m_failure = failure;
        ++m_reads;
        m_changed.notify_all();
        m_changed.wait_for(lock, m_pause, [this] { return m_stopping; });
    }
    m_stopped = true;
    m_changed.notify_all();
}

std::shared_ptr<const PictureDay> WatchedDay::day()
{
    std::unique_lock lock(m_mutex);
    waitUntil(lock, m_changed, [this] { return m_reads > 0; });
    if (!m_failure.isEmpty())
        throw Failure(m_failure, ErrorNumber::CannotReadFile);
    return m_latest;
}

int WatchedDay::reads() const
{
    const std::lock_guard lock(m_mutex);
    return m_reads;
}

} // namespace kelvora::dashboard
