#pragma once

#include <QObject>

#include <memory>

#include "snapwell/snapwell_export.h"

class QWidget;

// Magnetic windows: registered windows snap to the edges of the screen's work
// area and to each other while the user moves or resizes them, and a window
// registered with a parent that it touches is glued to that parent and moves
// with it. Windows are watched through event filters; a window that is
// destroyed is forgotten.
class SNAPWELL_EXPORT cSnapwell : public QObject
{
    Q_OBJECT
public:
    explicit cSnapwell(QObject* parent = nullptr);
    ~cSnapwell() override;

    // Sees the moves, resizes and state changes of the registered windows.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // False when the window is already registered or either widget is missing.
    bool AddWindow(QWidget* hWnd, QWidget* hWndParent);
    // False when the window is not registered. Its children lose their parent.
    bool RemoveWindow(QWidget* hWnd);
    // Decides afresh which windows are glued, from where they are now.
    void CheckGlueing();
    // How near, in pixels, an edge must come to snap; 10 to begin with.
    qint32 SnapWidth() const;
    void SnapWidth(qint32 New_SnapWidth);

private:
    class Adapter;
    std::unique_ptr<Adapter> d;
};
