#include "capture/ScannerBursts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <optional>
#include <utility>

namespace kelvora {
namespace {

// A character kept from a box goes to it after this long without another:
// long enough that a scanner held up by a busy machine is not cut in two.
constexpr int kGiveBackAfterMs = 300;

bool isPrintable(const QKeyEvent& key)
{
    if (key.text().isEmpty() ||
        (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QChar c : key.text())
        if (!c.isPrint())
            return false;
    return true;
}

bool isReturn(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

qint64 monotonicMs()
{
    static QElapsedTimer t = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return t.elapsed();
}

} // namespace

// ---- BurstReader ----

QString BurstReader::character(const QString& text, qint64 ms)
{
    QString before;
    if (!m_text.isEmpty() && ms - m_last > kGapMs)
        before = std::exchange(m_text, QString());
    m_text += text;
    m_last = ms;
    return before;
}

std::optional<QString> BurstReader::returnPressed(qint64 ms)
{
    const bool burst = !m_text.isEmpty() && ms - m_last <= kGapMs;
    const QString text = std::exchange(m_text, QString());
    return burst ? std::optional<QString>(text) : std::nullopt;
}

QString BurstReader::stale(qint64 ms)
{
    if (m_text.isEmpty() || ms - m_last <= kGapMs)
        return {};
    return std::exchange(m_text, QString());
}

void BurstReader::clear()
{
    m_text.clear();
}

// ---- ScannerBursts ----

ScannerBursts::ScannerBursts(Scanned scanned, std::function<bool()> boxOpen)
    : m_scanned(std::move(scanned)), m_boxOpen(std::move(boxOpen))
{
    m_staleTimer.setSingleShot(true);
    m_staleTimer.setInterval(kGiveBackAfterMs);
    connect(&m_staleTimer, &QTimer::timeout, this, [this] {
        m_reader.clear();
        giveBack(m_held.size());
        forgetPassed();
    });
    qApp->installEventFilter(this);
}

ScannerBursts::~ScannerBursts()
{
    qApp->removeEventFilter(this);
}

qint64 ScannerBursts::timeOf(const QKeyEvent& key) const
{
    // A device's events carry the time they were typed, whatever held the
    // program up meanwhile.
    return key.timestamp() != 0 ? qint64(key.timestamp()) : monotonicMs();
}

bool ScannerBursts::seenBefore(QObject* watched, const QKeyEvent& key)
{
    auto* before = qobject_cast<QWidget*>(m_lastReceiver.data());
    auto* now = qobject_cast<QWidget*>(watched);
    const bool again =
        &key == m_lastEvent && before && now && now != before && now->isAncestorOf(before);
    m_lastEvent = &key;
    m_lastReceiver = watched;
    return again;
}

void ScannerBursts::giveBack(qsizetype count)
{
    // Kept from a box that is still open: they were the operator's.
    const QList<Held> held = m_held.mid(0, count);
    m_held.remove(0, count);
    if (held.isEmpty() || !m_boxOpen())
        return;
    QWidget* to = QApplication::focusWidget();
    if (!to)
        to = QApplication::activeModalWidget();
    if (!to)
        return;
    m_replaying = true;
    for (const Held& h : held) {
        QKeyEvent press(QEvent::KeyPress, h.key, h.modifiers, h.text);
        QApplication::sendEvent(to, &press);
        QKeyEvent release(QEvent::KeyRelease, h.key, h.modifiers, h.text);
        QApplication::sendEvent(to, &release);
    }
    m_replaying = false;
}

void ScannerBursts::forgetPassed()
{
    m_passed.clear();
    m_typedInto.clear();
}

bool ScannerBursts::eventFilter(QObject* watched, QEvent* event)
{
    if (m_replaying || event->type() != QEvent::KeyPress)
        return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    if (seenBefore(watched, key) || key.isAutoRepeat())
        return false;
    const qint64 at = timeOf(key);
    if (isPrintable(key)) {
        const QString before = m_reader.character(key.text(), at);
        if (!before.isEmpty()) {
            // The characters before were typed by hand.
            giveBack(m_held.size());
            forgetPassed();
        }
        // A burst begun under a box is kept whole, even once the box closed.
        if (m_boxOpen() || !m_held.isEmpty()) {
            m_held.append({key.key(), key.text(), key.modifiers()});
            m_staleTimer.start();
            return true;
        }
        if (!m_passed.isEmpty() && m_typedInto != watched)
            forgetPassed();
        m_passed += key.text();
        m_typedInto = qobject_cast<QWidget*>(watched);
        return false;
    }
    if (!isReturn(key))
        return false;
    const std::optional<QString> burst = m_reader.returnPressed(at);
    m_staleTimer.stop();
    const bool box = m_boxOpen();
    if (burst && (box || !m_held.isEmpty())) {
        // What reached a line edit before the box came up is taken back.
        if (auto* edit = qobject_cast<QLineEdit*>(m_typedInto.data());
            edit && !m_passed.isEmpty() && edit->text().endsWith(m_passed))
            edit->setText(edit->text().chopped(m_passed.size()));
        m_held.clear();
        forgetPassed();
        m_scanned(*burst);
        return true;
    }
    // The operator's own Return: what it kept goes first.
    giveBack(m_held.size());
    forgetPassed();
    return false;
}

} // namespace kelvora
