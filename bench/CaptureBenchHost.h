#pragma once

#include "capture/CameraChoice.h"
#include "capture/CapturePipeline.h"
#include "capture/VideoCaptureControl.h"
#include "datasource/HistoryLog.h"
#include "settings/AppSettings.h"
#include "testsupport/TempStation.h"

#include <QImage>

namespace kelvora {

inline QString stampText(int serial)
{
    return QStringLiteral("S%1").arg(serial);
}

// The settings of a bench capture: direct naming, file storage in the
// station's photos folder, a 300 dpi JPEG, stamped or not.
inline void configureBenchCapture(const test::TempStation& station, bool stamp)
{
    resetSettings();
    AppSettings& s = settings();
    s.ButtonsStat[1] = false;
    s.EndSaveFlag = true;
    s.PhotoSaveFlag = QStringLiteral("F");
    s.SaveCatalogue() = station.file(QStringLiteral("photos"));
    s.SaveFormat() = QStringLiteral("JPEG 文件交换格式(*.jpg)");
    s.PhotoWidthDPI = 300;
    s.PhotoHeightDPI = 300;
    s.PhotoTextFlag = stamp ? QStringLiteral("T") : QStringLiteral("F");
    s.PhotoTextFontName = QStringLiteral("DejaVu Sans");
    s.PhotoTextFontSize = 12; // 16 pixels
    s.PhotoTextFontColor = 0x0000ff;
    s.PhotoTextLeft = 4;
    s.PhotoTextTop = 100;
    s.OptionCover = true;
}

inline CaptureGeometry benchGeometry()
{
    CaptureGeometry g;
    g.videoArea = QSize(650, 490);
    g.liveRect = QRect(2, 2, 640, 480);
    g.frameRect = QRect(270, 178, 110, 134);
    g.gap = 4;
    return g;
}

// The capture window grabbing from the synthetic 640 × 480 camera: in
// direct-naming mode with a fresh name and stamp text per capture, so that no
// overwrite question comes up, or, with `record` set, in roster mode on that
// record with a typed stamp text.
class BenchHost final : public CaptureHost
{
public:
    BenchHost() { control.useCamera(CameraChoice::synthetic({640, 480, 30, 1})); }

    CaptureInput captureInput() override
    {
        CaptureInput in;
        ++serial;
        in.rosterMode = record != nullptr;
        in.directName = QStringLiteral("S%1").arg(serial);
        in.directText = stampText(serial);
        in.stampSource = CaptureInput::StampSource::Custom;
        in.customStampText = stampText(serial);
        return in;
    }
    CaptureGeometry captureGeometry() override { return geometry; }
    QImage grabFrame() override { return control.grabFrame(); }
    db::RecordSet* currentRecord() override { return record; }
    void showPreview(const QByteArray& photo) override { preview = QImage::fromData(photo); }
    void clearDirectName() override {}
    void clearDirectText() override {}
    void clearCustomStampText() override {}
    void playCaptureSound() override {}
    db::HistoryLog& history() override { return log; }
    HeldRoster& roster() override { return heldRoster; }
    void showHint(const QString&) override {}

    VideoCaptureControl control;
    CaptureGeometry geometry = benchGeometry();
    db::RecordSet* record = nullptr;
    QImage preview;
    db::HistoryLog log;
    HeldRoster heldRoster;
    int serial = 0;
};

} // namespace kelvora
