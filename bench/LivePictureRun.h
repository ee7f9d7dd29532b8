#pragma once

// The live picture of a still-picture camera in a window of the capture
// window's size, measured with something looking at it.

#include "LiveTiming.h"
#include "capture/CameraChoice.h"
#include "capture/VideoCaptureControl.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>

struct LiveRun
{
    double fps;
    double share; // of one core
};

// The live picture's frame rate and the process's processor use over that
// many seconds.
inline LiveRun measureShowing(const kelvora::VideoCaptureControl& control, int seconds)
{
    const qint64 painted = control.paintedFrames();
    const double cpu = processSeconds();
    QElapsedTimer wall;
    wall.start();
    runFor(seconds * 1000);
    const double elapsed = double(wall.elapsed()) / 1000.0;
    return {double(control.paintedFrames() - painted) / elapsed,
            (processSeconds() - cpu) / elapsed};
}

// `attach` sets up what looks at the picture (nothing when empty) and gives
// what must live while it runs.
inline LiveRun measureLive(
    const QString& still, int seconds,
    const std::function<std::shared_ptr<void>(QWidget&, kelvora::VideoCaptureControl&)>& attach)
{
    QWidget window;
    window.resize(650, 490);
    auto* control = new kelvora::VideoCaptureControl(&window);
    control->setGeometry(5, 5, 640, 480);
    control->useCamera(kelvora::CameraChoice::file(still));
    const std::shared_ptr<void> looking = attach ? attach(window, *control) : nullptr;
    window.show();
    runFor(1000); // the camera settles
    return measureShowing(*control, seconds);
}
