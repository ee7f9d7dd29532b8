/*
 * Runs a caller's look-function on a low-priority thread of its own, one picture at a time; offer
 * sets m_busy on the caller's thread and the worker clears it after the callback, so a picture
 * offered meanwhile is refused, not queued.
 */
#include "capture/PictureWorker.h"

#include "base/Failure.h"

namespace kelvora {

PictureWorker::PictureWorker(const QString& name) : m_worker(new QObject)
{
    m_worker->moveToThread(&m_thread);
    // The worker object is deleted on its own thread once the thread finishes.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(name);
    m_thread.start(QThread::LowPriority);
}

PictureWorker::~PictureWorker()
{
    stop();
}

void PictureWorker::stop()
{
    m_thread.quit();
    m_thread.wait();
}

bool PictureWorker::offer(const QImage& picture, std::function<void(const QImage&)> look)
{
    if (picture.isNull() || m_busy.load() || !m_thread.isRunning())
        return false;
    m_busy = true;
    // The picture and callback are captured by value and run on the worker thread.
    QMetaObject::invokeMethod(m_worker, [this, picture, look = std::move(look)] {
        try {
            look(picture);
        } catch (...) {
            // Handed to the interface thread: the worker takes the next picture.
            showCurrentFailure();
        }
        m_busy = false;
    });
    return true;
}

} // namespace kelvora
