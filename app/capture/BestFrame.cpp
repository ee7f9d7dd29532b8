/*
 * Judges the pictures taken around a press and picks one. FrameScorer scores pictures on its own
 * thread as they arrive: each is cut to the hole, and faces are searched for only every
 * kDetectedApartMs, with the pictures in between taking the face before. Movement is measured
 * against the previous score. After finish, judgeEyes measures eyes on as few pictures as it can,
 * then chooseFrame ranks them, preferring the one nearest the press among near-equals.
 */
#include "capture/BestFrame.h"

#include "base/Texts.h"
#include "capture/VisionLibrary.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kelvora {
namespace {

// A movement of this many pixels halves a picture's stillness.
constexpr double kMovementScale = 2.0;
// Brightness this far outside the limits leaves nothing of the exposure.
constexpr double kExposureRange = 64.0;
// Pictures this close to the best count as good as it.
constexpr double kAboutAsGood = 0.03;

// Score i holds the movement since picture i-1, and score i+1 the movement since picture i. The
// smaller of the two counts; for example, 1 px gives 1 / (1 + 0.5) ≈ 0.67, and with neither known
// the result is 1.
double stillness(const QList<FrameScore>& scores, qsizetype i)
{
    // The least movement against either neighbour: a picture alone has
    // none to have moved against.
    double least = -1.0;
    for (const qsizetype j : {i, i + 1}) {
        const double moved = j < scores.size() ? scores[j].moved : -1.0;
        if (moved >= 0.0 && (least < 0.0 || moved < least))
            least = moved;
    }
    return 1.0 / (1.0 + std::max(0.0, least) / kMovementScale);
}

// Sharpness, stillness and exposure, each from 0 to 1, together.
double picturedQuality(const QList<FrameScore>& scores, qsizetype i, const PhotoRules& rules)
{
    const FrameScore& s = scores[i];
    // Equals 0.5 at the rule's minimum and approaches 1 above it; for example, sharpness 300 with
    // a minimum of 100 gives 0.75.
    const double sharp = s.sharpness / (s.sharpness + rules.sharpnessMin);
    const double outside =
        std::max({0.0, rules.brightnessMin - s.brightness, s.brightness - rules.brightnessMax});
    // For example, brightness 40 above the maximum gives 1 − 40/64 = 0.375; 64 or more outside
    // gives 0.
    const double exposed = std::max(0.0, 1.0 - outside / kExposureRange);
    return sharp * stillness(scores, i) * exposed;
}

// Open eyes (or eyes not known) always come first.
double quality(const QList<FrameScore>& scores, qsizetype i, const PhotoRules& rules)
{
    // Pictured quality is a product of factors no greater than 1, so the added 1 puts every
    // open-eyed picture ahead of any picture with closed eyes.
    return (scores[i].eyesClosed ? 0.0 : 1.0) + picturedQuality(scores, i, rules);
}

} // namespace

FrameScore scoreFrame(const QImage& picture, const QRect& hole, const FaceDetector* detector,
                      const FrameScore& before)
{
    FrameScore score;
    // Only the part of the hole inside the picture is judged; with nothing left, the score keeps
    // oneFace false and is ranked nowhere.
    const QRect cut = hole.intersected(picture.rect());
    if (cut.isEmpty())
        return score;
    score.grey = picture.copy(cut).convertToFormat(QImage::Format_Grayscale8);
    if (detector) {
        QList<QRect> faces;
        for (const QRect& face : detector->faces(picture)) {
            if (face.intersects(cut))
                faces << face;
        }
        // Exactly one face may touch the cut, and it must lie wholly inside it.
        if (faces.size() != 1 || !cut.contains(faces.front()))
            return score;
        score.face = faces.front().translated(-cut.topLeft());
    } else {
        // The previous face is in hole coordinates, so it carries over only when the previous cut
        // had a face and the same size.
        if (!before.oneFace || before.grey.size() != score.grey.size())
            return score;
        score.face = before.face;
    }
    score.oneFace = true;
    VisionLibrary& vision = visionLibrary();
    score.sharpness = vision.sharpness(score.grey, score.face);
    score.brightness = vision.exposure(score.grey, score.grey.rect()).mean;
    return score;
}

qsizetype chooseFrame(const QList<PressFrame>& frames, const QList<FrameScore>& scores,
                      const PhotoRules& rules)
{
    const auto nearer = [&](qsizetype a, qsizetype b) {
        return std::abs(frames[a].offsetMs) < std::abs(frames[b].offsetMs);
    };
    // The picture with the smallest |offset|, the first of equals; it is returned when no picture
    // shows one face.
    qsizetype pressed = 0;
    QList<std::pair<qsizetype, double>> judged;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        if (nearer(i, pressed))
            pressed = i;
        // Scores may be fewer than frames; the frames beyond them are never judged.
        if (i < scores.size() && scores[i].oneFace)
            judged.append({i, quality(scores, i, rules)});
    }
    if (judged.isEmpty())
        return pressed;
    double top = 0.0;
    for (const auto& [i, q] : judged)
        top = std::max(top, q);
    qsizetype best = -1;
    for (const auto& [i, q] : judged) {
        // For example, with a top of 1.80, a picture at 1.78 qualifies and one at 1.76 does not.
        // Among those that qualify, the one nearest the press wins, and the top scorer itself
        // always qualifies.
        if (q >= top - kAboutAsGood && (best < 0 || nearer(i, best)))
            best = i;
    }
    return best;
}

void judgeEyes(const QList<PressFrame>& frames, QList<FrameScore>& scores, const QRect& hole,
               const EyeFinder* eyes, const PhotoRules& rules)
{
    // Without an eye finder, every eyesClosed stays false, so eyes play no part.
    if (!eyes)
        return;
    QList<std::pair<double, qsizetype>> ranked;
    for (qsizetype i = 0; i < scores.size() && i < frames.size(); ++i) {
        if (scores[i].oneFace)
            ranked.append({picturedQuality(scores, i, rules), i});
    }
    // The ranking uses pictured quality only, highest first; the stable sort keeps frame order on
    // ties.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<bool> measured(scores.size(), false);
    // Each picture is measured at most once. The face is moved back from hole to picture
    // coordinates by the cut's corner, and eyes that cannot be measured count as open.
    const auto open = [&](qsizetype i) {
        if (!measured[i]) {
            measured[i] = true;
            const QImage& picture = frames[i].picture;
            const QPoint origin = hole.intersected(picture.rect()).topLeft();
            const EyeMeasures m = eyes->measure(picture, scores[i].face.translated(origin));
            scores[i].eyesClosed =
                m.known != EyeMeasures::Known::Nothing && !m.eyesOpen(rules.eyesClosedBelow);
        }
        return !scores[i].eyesClosed;
    };
    // The best picture with open eyes...
    double best = -1.0;
    for (const auto& [q, i] : ranked) {
        if (open(i)) {
            best = q;
            break;
        }
    }
    // When no picture shows open eyes, all were measured as closed, and chooseFrame ranks them on
    // pictured quality alone.
    if (best < 0.0)
        return;
    // ...and of those about as good, the one nearest the press with open
    // eyes: the ones farther away cannot be chosen, whatever their eyes.
    QList<qsizetype> asGood;
    for (const auto& [q, i] : ranked) {
        if (q >= best - kAboutAsGood)
            asGood << i;
    }
    std::stable_sort(asGood.begin(), asGood.end(), [&](qsizetype a, qsizetype b) {
        return std::abs(frames[a].offsetMs) < std::abs(frames[b].offsetMs);
    });
    // Stops at the first open picture from the press outwards; those farther out stay unmeasured,
    // and chooseFrame prefers the nearer one among near-equals.
    for (const qsizetype i : asGood) {
        if (open(i))
            break;
    }
}

QString bestFrameNote(int offsetMs)
{
    // An offset of 0 means the pressed picture itself, so there is nothing to note.
    if (offsetMs == 0)
        return {};
    // A true minus sign before the press.
    return kvTr("最佳画面 %1%2 ms")
        .arg(offsetMs < 0 ? QChar(0x2212) : QLatin1Char('+'))
        .arg(std::abs(offsetMs));
}

// m_thread is declared last, so run starts only after every other member is built.
FrameScorer::FrameScorer(const QRect& hole, QSize size, const FaceDetector& detector)
    : m_hole(hole), m_size(size), m_detector(detector), m_thread([this] { run(); })
{
}

FrameScorer::~FrameScorer()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
        // Pending pictures are dropped, so the thread ends without scoring them; the joinable
        // check covers a thread already joined by finish.
        m_waiting.clear();
    }
    m_added.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FrameScorer::add(const PressFrame& frame)
{
    {
        std::lock_guard lock(m_mutex);
        m_waiting.push_back(frame);
    }
    m_added.notify_all();
}

QList<FrameScore> FrameScorer::finish()
{
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_added.notify_all();
    // finish joins the thread, so it can be called only once.
    m_thread.join();
    // The first failure on the scoring thread is rethrown to the caller here.
    if (m_failed)
        std::rethrow_exception(m_failed);
    return m_scores;
}

void FrameScorer::measureMovement(FrameScore& score) const
{
    if (m_scores.isEmpty())
        return;
    const FrameScore& before = m_scores.last();
    // The frames must be the same size, and at least one must have a face; the current face is
    // used, or else the previous one.
    if (score.grey.isNull() || before.grey.size() != score.grey.size() ||
        !(score.oneFace || before.oneFace))
        return;
    score.moved =
        visionLibrary().movement(score.grey, before.grey, score.oneFace ? score.face : before.face);
}

void FrameScorer::run()
{
    for (;;) {
        PressFrame frame;
        {
            std::unique_lock lock(m_mutex);
            m_added.wait(lock, [this] { return m_done || !m_waiting.empty(); });
            // Empty only when m_done is set, so every picture added before finish is scored first.
            if (m_waiting.empty())
                return;
            frame = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        FrameScore score;
        // After a failure the rest only keep their places.
        if (!m_failed && frame.picture.size() == m_size) {
            try {
                // For example, with the last detection at −100 ms, the picture at −60 ms is 40 ms
                // away and reuses the face, while the one at −40 ms is 60 ms away and is searched
                // again.
                const bool detect =
                    !m_detected || std::abs(frame.offsetMs - m_detectedAt) >= kDetectedApartMs;
                if (detect) {
                    m_detected = true;
                    m_detectedAt = frame.offsetMs;
                }
                score = scoreFrame(frame.picture, m_hole, detect ? &m_detector : nullptr,
                                   m_scores.isEmpty() ? FrameScore() : m_scores.last());
                measureMovement(score);
            } catch (...) {
                m_failed = std::current_exception();
            }
        }
        m_scores << score;
    }
}

} // namespace kelvora
