#pragma once

#include "settingswindow/StampSettings.h"

#include <QColor>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora {

class SpinPair;

// The right part of the tab "照片管理": "插入文字设置" and "插入文字预览栏".
class StampPanel : public QWidget, private StampView
{
    Q_OBJECT
public:
    explicit StampPanel(QWidget* parent = nullptr);
    ~StampPanel() override;

    // The tab's first set-up: the stamp inputs, colours and check box.
    void initStamp();
    // Each selection of the tab: the margins are bounded by the frame size.
    void showFrameLimits();
    void ShowStampSettings();
    // Draws the preview from the settings; a failure is shown with its
    // description and leaves the preview area empty.
    void RenderStampPreview();

    QWidget* lastControl() const;
    // The free corner below the preview's colour pickers, lent to the tab's
    // own buttons; it is not part of the stamp and stays enabled.
    QWidget* spareCorner() const { return m_spareCorner; }

private:
    void buildStampGroup();
    void buildPreviewGroup();
    // The "插入文字" check box rule.
    void applyStampCheck(bool on);
    void chooseFont();
    void pressPreview();
    // A colour picker: the colour dialog, then `chosen` with the new colour.
    void pickColour(QColor& colour, QPushButton* picker, void (StampPanel::*chosen)());
    void photoColourChosen();
    void backColourChosen();
    void showFontHint();
    StampInput input() const;
    void resetBox(StampBox box) override;

    QLabel* m_iconColour = nullptr;
    QLabel* m_iconGrey = nullptr;
    QCheckBox* m_check = nullptr;
    QPushButton* m_fontButton = nullptr;
    QPushButton* m_textColourButton = nullptr;
    SpinPair* m_left = nullptr;
    SpinPair* m_top = nullptr;
    SpinPair* m_transparency = nullptr;
    QLabel* m_fontHint = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_confirm = nullptr;
    QWidget* m_stampGroup = nullptr;

    QWidget* m_previewGroup = nullptr;
    QWidget* m_spareCorner = nullptr;
    QWidget* m_area = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_photo = nullptr;
    QPushButton* m_backColourButton = nullptr;
    QPushButton* m_photoColourButton = nullptr;
    QLineEdit* m_scale = nullptr;

    QColor m_textColour;
    QColor m_backColour;
    QColor m_photoColour;

    std::unique_ptr<StampSettings> m_settings;
};

} // namespace kelvora
