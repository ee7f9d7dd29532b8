#pragma once

#include "base/Failure.h"
#include "capture/CapturePipeline.h"
#include "datasource/HistoryLog.h"
#include "testsupport/TestPictures.h"

#include <QImage>

#include <functional>

namespace kelvora::test {

// The capture window as the pipeline sees it: a 640 × 480 grabbed picture,
// the window's own layout, and a record of what the pipeline asked for.
class TestHost final : public CaptureHost
{
public:
    TestHost()
    {
        // The video area, the live picture and the frame (gap 4, hole 102 × 126)
        // placed as the capture window places them.
        geometry.videoArea = QSize(650, 490);
        geometry.liveRect = QRect((650 - 640 - 5) / 2, (490 - 480 - 5) / 2, 640, 480);
        geometry.frameRect = QRect((650 - 110) / 2, (490 - 134) / 2, 110, 134);
        geometry.gap = 4;
    }

    CaptureInput captureInput() override { return input; }
    CaptureGeometry captureGeometry() override { return geometry; }
    QImage grabFrame() override
    {
        ++grabs;
        return grab ? grab() : frame;
    }
    void framesAroundPress(const std::function<void(const PressFrame&)>& arrived) override
    {
        if (moment.isEmpty())
            return CaptureHost::framesAroundPress(arrived);
        for (const PressFrame& f : moment)
            arrived(f);
    }
    db::RecordSet* currentRecord() override { return record; }
    void showPreview(const QByteArray& photo) override
    {
        if (QImage::fromData(photo).isNull())
            throw Failure(QStringLiteral("The photo could not be shown"));
        previews << photo;
    }
    void clearDirectName() override
    {
        input.directName.clear();
        cleared << QStringLiteral("name");
    }
    void clearDirectText() override
    {
        input.directText.clear();
        cleared << QStringLiteral("text");
    }
    void clearCustomStampText() override
    {
        input.customStampText.clear();
        cleared << QStringLiteral("custom");
    }
    void playCaptureSound() override
    {
        ++sounds;
        if (onSound)
            onSound();
    }
    db::HistoryLog& history() override { return log; }
    HeldRoster& roster() override { return heldRoster; }
    void showHint(const QString& text) override { hints << text; }

    CaptureInput input;
    CaptureGeometry geometry;
    QImage frame = markedPicture({640, 480});
    std::function<QImage()> grab; // replaces giving `frame`
    QList<PressFrame> moment;     // the pictures round a press; empty: the grab alone
    std::function<void()> onSound;
    db::RecordSet* record = nullptr;
    int grabs = 0;
    int sounds = 0;
    QList<QByteArray> previews; // the photos shown, as they are to be stored
    QStringList cleared;
    QStringList hints; // what the hint line was told
    db::HistoryLog log;
    HeldRoster heldRoster;
};

} // namespace kelvora::test
