#pragma once

#include <QRadioButton>

namespace kelvora {

// An option among a few (the console's capture modes, the data-source tab's
// connection panels). It reports which mouse button chose it, with the codes
// of ui/MouseButtons.h (Space and Enter count as the left button), and never
// changes its own state: its owner checks it. Arrows move the focus only.
class ModeOption : public QRadioButton
{
    Q_OBJECT
public:
    // When a mouse button chooses: as it goes down, or as it comes up over
    // the option.
    enum class ChosenOn
    {
        Press,
        Release
    };

    explicit ModeOption(ChosenOn when, QWidget* parent = nullptr);
    ModeOption(const QString& text, ChosenOn when, QWidget* parent = nullptr);

signals:
    void chosen(int button);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    ChosenOn m_when;
};

} // namespace kelvora
