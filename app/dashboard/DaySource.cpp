/*
 * Supplies the picture day to the site in two ways: FreshDay reads it on every call, while
 * WatchedDay keeps a worker thread that repeatedly looks at the station and the roster and holds
 * the latest result behind a mutex. The worker runs watch, which calls look between pauses, but
 * only while day() has been called within timing.watched. Each call to day() records its time and
 * wakes a sleeping worker. look checks the station mark first, then the roster's change mark, and
 * publishes a day, a failure text or a waiting text under the lock.
 */
#include "dashboard/DaySource.h"

#include "base/Failure.h"
#include "base/Texts.h"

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
    // Off the interface thread, or with no application, a plain wait is enough.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        changed.wait(lock, done);
        return;
    }
    // On the interface thread the lock is dropped every 20 ms to deliver posted meta-calls for the
    // application object, so a box the worker waits on can be shown and the worker can go on.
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

WatchedDay::WatchedDay(StationReader station, WatchTiming timing)
    : m_station(std::move(station)), m_timing(timing), m_askedAt(std::chrono::steady_clock::now()),
      m_worker([this] { watch(); })
{
}

WatchedDay::WatchedDay(const AppSettings& s, std::chrono::milliseconds pause)
    : WatchedDay(StationReader{[] { return QByteArray("fixed"); },
                               [&s](AppSettings& into) {
                                   into = s;
                                   return StationLoad{};
                               }},
                 WatchTiming{pause, std::chrono::hours(24), pause})
{
}

WatchedDay::~WatchedDay()
{
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
        m_changed.notify_all();
        // Waits for the worker's own m_stopped rather than joining at once, so a box it is waiting
        // on can still be shown meanwhile.
        waitUntil(lock, m_changed, [this] { return m_stopped; });
    }
    m_worker.join();
}

void WatchedDay::look()
{
    const QByteArray stationMark = m_station.mark();
    // A changed mark, or no settings (including after a failed load), reloads the station; the
    // load runs without the lock, so day() never waits on it.
    if (stationMark != m_stationMark || !m_settings) {
        m_stationMark = stationMark;
        auto loaded = std::make_shared<AppSettings>();
        const StationLoad load = m_station.load(*loaded);
        const std::lock_guard lock(m_mutex);
        if (load.problem.isEmpty()) {
            m_settings = std::move(loaded);
            // Clearing the roster mark forces a read under the new settings at this same look.
            m_rosterMark.clear();
            m_waiting.clear();
        } else {
            // Until the station is there again, nothing of the old one is shown.
            m_settings.reset();
            m_latest.reset();
            m_failure.clear();
            m_waiting = load.waiting;
            m_changed.notify_all();
            return;
        }
    }
    if (!m_settings)
        return;
    bool complete = false;
    const QByteArray rosterMark = PictureDay::changeMark(*m_settings, complete);
    const auto now = std::chrono::steady_clock::now();
    // With serverAge 10 s, a server roster read at 0 s is read again at the first look from 10 s
    // on.
    const bool stale = !complete && now - m_readAt >= m_timing.serverAge;
    if (rosterMark == m_rosterMark && !stale && !m_lastFailed)
        return;
    std::shared_ptr<const PictureDay> fresh;
    QString failure;
    try {
        fresh = std::make_shared<const PictureDay>(PictureDay::read(*m_settings));
    } catch (const Failure& f) {
        failure = f.description();
    }
    m_rosterMark = rosterMark;
    m_readAt = now;
    m_lastFailed = !fresh;
    const std::lock_guard lock(m_mutex);
    // A failed read keeps the last good day but sets m_failure, so day() throws until a later read
    // succeeds.
    if (fresh)
        m_latest = std::move(fresh);
    m_failure = failure;
    ++m_reads;
    m_changed.notify_all();
}

void WatchedDay::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (std::chrono::steady_clock::now() - m_askedAt >= m_timing.watched) {
            // Nobody looks: asleep until a page is asked for.
            const auto asked = m_askedAt;
            m_changed.wait(lock, [&] { return m_stopping || m_askedAt != asked; });
            continue;
        }
        lock.unlock();
        look();
        lock.lock();
        // Only stopping ends the pause early; the notify from day() does not satisfy this
        // predicate.
        m_changed.wait_for(lock, m_timing.pause, [this] { return m_stopping; });
    }
    m_stopped = true;
    m_changed.notify_all();
}

std::shared_ptr<const PictureDay> WatchedDay::day()
{
    const std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    // A page after a quiet spell wakes the worker at once.
    if (now - m_askedAt >= m_timing.watched)
        m_changed.notify_all();
    m_askedAt = now;
    if (!m_failure.isEmpty())
        throw Failure(m_failure, ErrorNumber::CannotReadFile);
    return m_latest;
}

QString WatchedDay::waitingFor() const
{
    const std::lock_guard lock(m_mutex);
    return m_waiting.isEmpty() ? kvTr("正在读取名单") : m_waiting;
}

int WatchedDay::reads() const
{
    const std::lock_guard lock(m_mutex);
    return m_reads;
}

} // namespace kelvora::dashboard
