#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

namespace kelvora {

// A thread of its own that looks at live pictures one at a time. A picture
// is taken only while the thread is free: none wait in a queue, and the live
// picture never waits for it.
class PictureWorker
{
public:
    explicit PictureWorker(const QString& name);
    ~PictureWorker();
    PictureWorker(const PictureWorker&) = delete;
    PictureWorker& operator=(const PictureWorker&) = delete;

    // Runs `look` on the thread with the picture; false, running nothing,
    // for a null picture or while the thread is busy.
    bool offer(const QImage& picture, std::function<void(const QImage&)> look);
    // Waits for the picture being looked at and ends the thread. Owners
    // stop it before what `look` uses goes away.
    void stop();

private:
    QThread m_thread;
    QObject* m_worker;
    std::atomic<bool> m_busy{false};
};

} // namespace kelvora
