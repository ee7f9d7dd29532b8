#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

namespace kelvora {

// A keyboard-wedge scanner types a card's code a few milliseconds a
// character and ends it with Return; an operator types slower. Told apart
// by the times the keys came.
class BurstReader
{
public:
    // Characters further apart than this are typed by hand.
    static constexpr qint64 kGapMs = 50;

    // A printable character at `ms`. Characters before it that it cannot
    // follow in a burst are given back, oldest first.
    QString character(const QString& text, qint64 ms);
    // Return at `ms`: the burst it ends, or nothing when it is the
    // operator's own Return (the characters before it are then dropped).
    std::optional<QString> returnPressed(qint64 ms);
    // The characters that can no longer be part of a burst at `ms`.
    QString stale(qint64 ms);
    QString text() const { return m_text; }
    void clear();

private:
    QString m_text;
    qint64 m_last = 0;
};

// While it lives, a scanner's burst typed while a box waits for the
// operator never presses the box's buttons: its characters and Return are
// kept from the box and the code goes to `scanned` at once (the window keeps
// it until the box is answered). An operator's keys reach the box as ever,
// a few milliseconds late. A burst that straddles the box's opening or
// closing is taken whole, and what of it reached a line edit is taken back.
class ScannerBursts : public QObject
{
public:
    using Scanned = std::function<void(const QString& code)>;
    // `boxOpen` tells whether a box waits for the operator now.
    ScannerBursts(Scanned scanned, std::function<bool()> boxOpen);
    ~ScannerBursts() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held
    {
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
    };
    qint64 timeOf(const QKeyEvent& key) const;
    bool seenBefore(QObject* watched, const QKeyEvent& key);
    void giveBack(qsizetype count);
    void giveBackStale();
    void forgetPassed();

    Scanned m_scanned;
    std::function<bool()> m_boxOpen;
    BurstReader m_reader;
    QList<Held> m_held;            // characters kept from a box, oldest first
    QString m_passed;              // characters of the burst that reached a widget
    QPointer<QWidget> m_typedInto; // where they went
    QTimer m_staleTimer;
    bool m_replaying = false;
    // The event seen last: Qt offers a key again to the parents of a
    // widget that ignored it.
    const QEvent* m_lastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};

} // namespace kelvora
