#pragma once

#include <QWidget>

namespace kelvora {

// The right part of the tab "照片管理": "插入文字设置" and "插入文字预览栏".
class StampPanel : public QWidget
{
    Q_OBJECT
public:
    explicit StampPanel(QWidget* parent = nullptr);

    // The tab's first set-up: the stamp inputs, colours and check box.
    void initStamp();
    // Each selection of the tab: the margins are bounded by the frame size.
    void showFrameLimits();
    void ShowStampSettings();

    QWidget* lastControl() const;
};

} // namespace kelvora
