#pragma once

#include "capture/Hooks.h"

#include <QList>
#include <QString>

#include <optional>

namespace kelvora {

// What the operator asked of the capture window while it could not act:
// card codes, moves and capture keys, in the order they came. They are
// carried out once the window is free; a capture kept after a code belongs
// to that code's record.
class KeptIntents
{
public:
    struct Intent
    {
        enum class Kind
        {
            Code,
            Move,
            Capture,
        };
        Kind kind = Kind::Capture;
        QString code; // Code
        bool fromCamera = false;
        MoveDirection direction = MoveDirection::Next; // Move
    };

    // A camera reading the card still in front of it again is not a new code.
    void keepCode(const QString& code, bool fromCamera);
    void keepMove(MoveDirection direction);
    // False, and nothing kept, when the key would capture again the pupil
    // whose capture is under way or stored, with no code or move since.
    bool keepCapture();

    // The window started a capture of the record it shows.
    void captureStarted();
    // A capture that stored nothing leaves its pupil free for another try.
    void captureEnded(bool stored);
    // The window moved to another record on its own (a code, a move).
    void pupilChanged();

    std::optional<Intent> take();
    bool nextIsCapture() const
    {
        return !m_kept.isEmpty() && m_kept.first().kind == Intent::Kind::Capture;
    }
    // After a code whose record was not found: the captures kept right
    // after it would take the wrong pupil. Drops them; how many.
    int dropCapturesOfLostCode();
    bool isEmpty() const { return m_kept.isEmpty(); }
    void clear();

private:
    QList<Intent> m_kept;
    bool m_pupilTaken = false; // a capture of the pupil in front is under way or stored
};

} // namespace kelvora
