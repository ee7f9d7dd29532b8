/*
 * Queues the operator's codes, moves and capture keys in arrival order and keeps, in m_pupilTaken,
 * whether the pupil now shown has a capture under way or stored. The window reports
 * captureStarted, captureEnded and pupilChanged as they happen and takes intents from the front.
 */
#include "capture/KeptIntents.h"

namespace kelvora {

void KeptIntents::keepCode(const QString& code, bool fromCamera)
{
    // Only a camera code equal to the last kept one, itself from the camera, is skipped; typed
    // codes are always kept.
    if (fromCamera && !m_kept.isEmpty() && m_kept.last().kind == Intent::Kind::Code &&
        m_kept.last().fromCamera && m_kept.last().code == code)
        return;
    Intent i;
    i.kind = Intent::Kind::Code;
    i.code = code;
    i.fromCamera = fromCamera;
    m_kept << i;
}

void KeptIntents::keepMove(MoveDirection direction)
{
    Intent i;
    i.kind = Intent::Kind::Move;
    i.direction = direction;
    m_kept << i;
}

bool KeptIntents::keepCapture()
{
    // With nothing queued the window's own state decides. Otherwise only a capture right behind
    // another capture would take the same pupil, since a code or move before it means another
    // record.
    const bool samePupil =
        m_kept.isEmpty() ? m_pupilTaken : m_kept.last().kind == Intent::Kind::Capture;
    if (samePupil)
        return false;
    m_kept << Intent{};
    return true;
}

void KeptIntents::captureStarted()
{
    m_pupilTaken = true;
}

void KeptIntents::captureEnded(bool stored)
{
    if (!stored)
        m_pupilTaken = false;
}

void KeptIntents::pupilChanged()
{
    m_pupilTaken = false;
}

std::optional<KeptIntents::Intent> KeptIntents::take()
{
    if (m_kept.isEmpty())
        return std::nullopt;
    return m_kept.takeFirst();
}

int KeptIntents::dropCapturesOfLostCode()
{
    int dropped = 0;
    while (!m_kept.isEmpty() && m_kept.first().kind == Intent::Kind::Capture) {
        m_kept.removeFirst();
        ++dropped;
    }
    return dropped;
}

void KeptIntents::clear()
{
    m_kept.clear();
}

} // namespace kelvora
