#pragma once

#include "dashboard/PictureDay.h"
#include "dashboard/Station.h"
#include "settings/AppSettings.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kelvora::dashboard {

// Where the site takes the picture day from.
class DaySource
{
public:
    virtual ~DaySource() = default;
    // The day to show; null while there is none yet, and waitingFor() says
    // why. Throws Failure when the roster or the storage cannot be read.
    virtual std::shared_ptr<const PictureDay> day() = 0;
    // For the operator: what the source waits for while it has no day.
    virtual QString waitingFor() const { return {}; }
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

// How a watched day finds the station: a cheap mark of its files that
// changes when they do, and the reading of its settings.
struct StationReader
{
    std::function<QByteArray()> mark;
    std::function<StationLoad(AppSettings&)> load;
};

struct WatchTiming
{
    // Between two looks for a change.
    std::chrono::milliseconds pause{2000};
    // How long after a page was asked for the source keeps looking.
    std::chrono::milliseconds watched{30000};
    // A server roster, whose changes no file shows, is read again this often
    // while watched.
    std::chrono::milliseconds serverAge{10000};
};

// Keeps the day on a thread of its own, so that a page answers at once
// however large the roster: with the latest read (its time is on the page).
// It follows the station (waiting for its folder and its roster, and
// taking a new binding without a restart) and reads the roster again when
// something shows it changed, but only while pages were asked for within
// timing.watched: with nobody watching it does nothing. It starts watched.
class WatchedDay final : public DaySource
{
public:
    WatchedDay(StationReader station, WatchTiming timing);
    // A station whose settings are these and stay so.
    WatchedDay(const AppSettings& s, std::chrono::milliseconds pause);
    ~WatchedDay() override;
    WatchedDay(const WatchedDay&) = delete;
    WatchedDay& operator=(const WatchedDay&) = delete;

    std::shared_ptr<const PictureDay> day() override;
    QString waitingFor() const override;
    // Reads finished so far, failed ones included.
    int reads() const;

private:
    void watch();
    // One look: the station, then the roster. Without the lock.
    void look();

    const StationReader m_station;
    const WatchTiming m_timing;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::steady_clock::time_point m_askedAt;
    std::shared_ptr<const PictureDay> m_latest;
    QString m_failure;
    QString m_waiting;
    int m_reads = 0;
    bool m_stopping = false;
    bool m_stopped = false;
    // The worker's own, without the lock.
    QByteArray m_stationMark;
    std::shared_ptr<const AppSettings> m_settings;
    QByteArray m_rosterMark;
    bool m_rosterComplete = false;
    bool m_lastFailed = false;
    std::chrono::steady_clock::time_point m_readAt;
    std::thread m_worker; // last: starts once the rest is set up
};

} // namespace kelvora::dashboard
