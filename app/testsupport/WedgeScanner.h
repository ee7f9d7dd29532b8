#pragma once

// Header only: a keyboard-wedge card scanner as the program meets it.

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace kelvora::test {

// The time a keyboard's events carry, as a device stamps them.
inline quint64 deviceMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return quint64(t.elapsed()) + 1000000;
}

// Types `keys` into `to` as a device does, each key stamped with its time
// and the next `apartMs` later; '\r' is Return. Returns the time after.
inline quint64 typeAsDevice(QWidget* to, const QString& keys, quint64 at, int apartMs)
{
    for (const QChar c : keys) {
        const bool enter = c == QLatin1Char('\r');
        const int key = enter ? int(Qt::Key_Return) : int(c.toUpper().unicode());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        press.setTimestamp(at);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        release.setTimestamp(at + 1);
        QApplication::sendEvent(to, &release);
        at += quint64(apartMs);
    }
    return at;
}

// A scanner reading a card: the code and Return, 4 ms a key, typed where the
// keyboard's focus is: the box waiting for the operator, or else `focus`.
inline void scanCard(const QString& code, QWidget* focus)
{
    QWidget* to = focus;
    if (QWidget* box = QApplication::activeModalWidget())
        to = box->focusWidget() ? box->focusWidget() : box;
    typeAsDevice(to, code + QLatin1Char('\r'), deviceMs(), 4);
}

} // namespace kelvora::test
