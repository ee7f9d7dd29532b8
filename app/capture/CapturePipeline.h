#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace kelvora {
namespace db {
class RecordSet;
}

// What the capture window's data column holds at the moment of a capture.
struct CaptureInput
{
    bool rosterMode = true;
    // Roster mode.
    QString fileNameChoice;
    enum class StampSource
    {
        None,
        Label,
        Custom
    } stampSource = StampSource::None;
    QString stampLabel;
    QString customStampText;
    // Direct naming.
    QString directName;
    QString directText;
};

// Geometry in pixels inside the video area, as the operator sees it.
struct CaptureGeometry
{
    QSize videoArea;
    QRect liveRect;
    QRect frameRect;
    int gap = 0;
};

// What the pipeline asks of the capture window.
class CaptureHost
{
public:
    virtual ~CaptureHost() = default;
    virtual CaptureInput captureInput() = 0;
    virtual CaptureGeometry captureGeometry() = 0;
    virtual void saveFrame(const QString& path) = 0;
    virtual db::RecordSet* currentRecord() = 0;
    virtual void showPreview(const QString& photoPath) = 0;
    virtual void clearDirectName() = 0;
    virtual void clearDirectText() = 0;
    virtual void clearCustomStampText() = 0;
    virtual void playCaptureSound() = 0;
};

void runCapture(CaptureHost& host);

} // namespace kelvora
