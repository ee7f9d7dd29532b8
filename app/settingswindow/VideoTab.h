#pragma once

#include "settingswindow/VideoSettings.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace shapekit {
class PictureBox;
}

namespace kelvora {

class SpinPair;
class VideoCaptureControl;

// The tab "视频源设置": the live video preview with the device's dialogs and
// the video size on the left, the alignment-frame preview with its size,
// border, colour and standard sizes on the right.
class VideoTab : public QWidget, private VideoTabView
{
    Q_OBJECT
public:
    explicit VideoTab(QWidget* parent = nullptr);
    ~VideoTab() override;

    // First set-up, once per opening of the settings window.
    void InitVideoTab();
    // The boxes and the colour picker show the settings.
    void fillFromSettings();
    void ShowVideoPreview() override;
    void ShowFramePreview() override;
    VideoTest TestVideoForProg(qint16 width, qint16 height);

    VideoCaptureControl* videoControl() const { return m_video; }
    shapekit::PictureBox* framePreview() const { return m_frame; }
    QColor frameColour() const { return m_colour; }

    // Ends of the tab's keyboard focus ring.
    QWidget* firstControl() const;
    QWidget* lastControl() const;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void buildVideoGroup();
    void buildFrameGroup();
    void showVideoSize() override;
    void showFrameSize(const QString& width, const QString& height) override;
    void chooseColour();
    void showColour();
    void showPrintSize(int index);

    QWidget* m_videoArea = nullptr;
    QLabel* m_videoScale = nullptr;
    VideoCaptureControl* m_video = nullptr;
    QPushButton* m_sourceButton = nullptr;
    QPushButton* m_formatButton = nullptr;
    SpinPair* m_videoWidth = nullptr;
    SpinPair* m_videoHeight = nullptr;
    QPushButton* m_videoConfirm = nullptr;
    QCheckBox* m_scanFind = nullptr;
    QCheckBox* m_showProgress = nullptr;

    QWidget* m_frameArea = nullptr;
    QLabel* m_frameScale = nullptr;
    shapekit::PictureBox* m_frame = nullptr;
    SpinPair* m_frameWidth = nullptr;
    SpinPair* m_frameHeight = nullptr;
    SpinPair* m_frameGap = nullptr;
    QComboBox* m_standardSizes = nullptr;
    QLabel* m_printSize = nullptr;
    QPushButton* m_colourButton = nullptr;
    QColor m_colour;
    QPushButton* m_frameConfirm = nullptr;

    std::unique_ptr<VideoSettings> m_settings;
};

} // namespace kelvora
