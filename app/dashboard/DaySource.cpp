#include "dashboard/DaySource.h"

#include "base/Failure.h"

namespace kelvora::dashboard {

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
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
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
}

std::shared_ptr<const PictureDay> WatchedDay::day()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_reads > 0; });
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
