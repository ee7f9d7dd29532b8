#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;

namespace kelvora {

// The capture window: video area on the left, the data column on the right.
class fChildCatch : public QWidget
{
    Q_OBJECT
public:
    explicit fChildCatch(QWidget* console);

    // Rebuilds the data column for the current capture mode.
    void SetFrame4();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* m_dataColumn;
    QLabel* m_modeLabel;
};

} // namespace kelvora
