#pragma once

#include "dashboard/PictureDay.h"
#include "settings/AppSettings.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvora::dashboard {

// Where the site takes the picture day from.
class DaySource
{
public:
    virtual ~DaySource() = default;
    // The day to show. Throws Failure when the roster or the storage cannot
    // be read.
    virtual std::shared_ptr<const PictureDay> day() = 0;
};

// Reads the day afresh at every call.
class FreshDay final : public DaySource
{
public:
    explicit FreshDay(const AppSettings& s) : m_settings(s) {}
    std::shared_ptr<const PictureDay> day() override;

private:
    const AppSettings& m_settings;
};

// Reads the day over and over on a thread of its own, `pause` between the
// end of one read and the start of the next, so that a page answers at once
// however large the roster: with the latest read, at most one read and one
// pause old (its time is on the page). The first call waits for the first
// read; while the latest read failed, calls throw its failure.
class WatchedDay final : public DaySource
{
public:
    WatchedDay(const AppSettings& s, std::chrono::milliseconds pause);
    ~WatchedDay() override;
    WatchedDay(const WatchedDay&) = delete;
    WatchedDay& operator=(const WatchedDay&) = delete;

    std::shared_ptr<const PictureDay> day() override;
    // Reads finished so far, failed ones included.
    int reads() const;

private:
    void watch();

    const AppSettings& m_settings;
    const std::chrono::milliseconds m_pause;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::shared_ptr<const PictureDay> m_latest;
    QString m_failure;
    int m_reads = 0;
    bool m_stopping = false;
    bool m_stopped = false;
    std::thread m_worker; // last: starts once the rest is set up
};

} // namespace kelvora::dashboard
