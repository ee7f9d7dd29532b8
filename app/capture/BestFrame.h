#pragma once

// The best picture of the moment of a press: the live video's pictures from
// a little before the press to a little after, each judged where the photo
// is cut from it (the frame does not move meanwhile).

#include "capture/FaceGuide.h"
#include "capture/FrameRing.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace kelvora {

// What one picture shows where the photo is cut.
struct FrameScore
{
    bool oneFace = false; // exactly one face in the hole
    QRect face;           // in the hole's coordinates
    bool eyesClosed = false;
    double sharpness = 0.0; // variance of the Laplacian on the face
    double brightness = 0.0;
    QImage grey;         // the hole
    double moved = -1.0; // pixels the face moved since the picture before; -1 unknown
};

// Every picture is judged; the faces are looked for on pictures at least
// this far apart, and those between keep the face of the one before (a face
// moves little in a few milliseconds, and the detector is the dear part).
inline constexpr int kDetectedApartMs = 60;

// Judges `picture` cut at `hole` (all but the eyes and the movement): with
// `detector` its faces are looked for, without it `before`'s face stands.
FrameScore scoreFrame(const QImage& picture, const QRect& hole, const FaceDetector* detector,
                      const FrameScore& before);

// Measures the eyes of as few pictures as the choice needs: down the
// ranking to the best with open eyes, then among those about as good from
// the press outwards to the first with open eyes. Those left unmeasured
// cannot be chosen over it.
void judgeEyes(const QList<PressFrame>& frames, QList<FrameScore>& scores, const QRect& hole,
               const EyeFinder* eyes, const PhotoRules& rules);

// The index of the best picture: among those with one face, eyes open
// before shut, then the sharpest, stillest and best exposed; of pictures
// about as good, the one nearest the press. The pressed picture when none
// shows one face. `scores` go with `frames`, in the order they came.
qsizetype chooseFrame(const QList<PressFrame>& frames, const QList<FrameScore>& scores,
                      const PhotoRules& rules);

// What the history adds when another picture than the pressed one was
// used: "最佳画面 −120 ms" before the press, "最佳画面 +80 ms" after it.
QString bestFrameNote(int offsetMs);

// Scores pictures on a thread of its own as they are handed over, so that
// those before the press are judged while those after it come.
class FrameScorer
{
public:
    FrameScorer(const QRect& hole, QSize size, const FaceDetector& detector);
    ~FrameScorer();
    FrameScorer(const FrameScorer&) = delete;
    FrameScorer& operator=(const FrameScorer&) = delete;

    void add(const PressFrame& frame);
    // Waits for the pictures handed over; their scores in the same order.
    QList<FrameScore> finish();

private:
    void run();
    // How far the face moved since the picture judged before.
    void measureMovement(FrameScore& score) const;

    const QRect m_hole;
    const QSize m_size;
    const FaceDetector& m_detector;
    std::mutex m_mutex;
    std::condition_variable m_added;
    std::deque<PressFrame> m_waiting;
    int m_detectedAt = 0; // the offset of the picture the faces were last looked for on
    bool m_detected = false;
    QList<FrameScore> m_scores;
    std::exception_ptr m_failed;
    bool m_done = false;
    std::thread m_thread;
};

} // namespace kelvora
