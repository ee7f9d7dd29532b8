/*
 * Plays cue sounds through a sound module loaded on first use, and keeps each started cue alive in
 * a list until a timer on the event loop finds that it has ended. soundPlayer() answers with the
 * player a ScopedSoundPlayer has put in place, or otherwise with one CuePlayer. PlayCueSound calls
 * it only when the switch reads Open.
 */
#include "ui/CueSound.h"

#include "base/FeatureModule.h"
#include "ui/SoundLibrary.h"

#include <QFileInfo>
#include <QTimer>

#include <list>
#include <memory>
#include <utility>

namespace kelvora {
namespace {

// Null while no ScopedSoundPlayer lives, and soundPlayer() then falls back to the real player.
SoundPlayer* g_player = nullptr;

} // namespace

SoundLibrary& soundLibrary()
{
    return featureLibrary<SoundLibrary>("kelvora_sound", kSoundEntry);
}

struct CuePlayer::Cues
{
    // A list, so that a cue never moves: only its own end stops it.
    std::list<std::unique_ptr<Cue>> playing;
    std::unique_ptr<QTimer> reaper;

    void reap()
    {
        // Dropping an ended cue lets it go; once none remain the timer stops, so an idle player
        // wakes nothing.
        std::erase_if(playing, [](const std::unique_ptr<Cue>& c) { return c->ended(); });
        if (playing.empty())
            reaper->stop();
    }
};

CuePlayer::CuePlayer() : m_cues(std::make_unique<Cues>()) {}

CuePlayer::~CuePlayer() = default;

void CuePlayer::play(const QString& wavePath)
{
    if (!QFileInfo(wavePath).isFile())
        return;
    std::unique_ptr<Cue> cue = soundLibrary().play(QFileInfo(wavePath).absoluteFilePath());
    if (!cue)
        return;
    std::list<std::unique_ptr<Cue>>& playing = m_cues->playing;
    // With kMaxCues at 8, a ninth cue takes the list to 9 and the oldest is let go, which stops
    // it.
    playing.push_back(std::move(cue));
    // Never let cues pile up: the oldest gives way.
    if (playing.size() > static_cast<size_t>(kMaxCues))
        playing.pop_front();
    if (!m_cues->reaper) {
        m_cues->reaper = std::make_unique<QTimer>();
        m_cues->reaper->setInterval(250);
        // The lambda holds the raw Cues pointer; the timer belongs to that same Cues, so it cannot
        // fire after the Cues is gone.
        QObject::connect(m_cues->reaper.get(), &QTimer::timeout, [c = m_cues.get()] { c->reap(); });
    }
    // Restarted on every cue, since reap() stops it when the list empties.
    m_cues->reaper->start();
}

int CuePlayer::playing() const
{
    return static_cast<int>(m_cues->playing.size());
}

SoundPlayer& soundPlayer()
{
    static CuePlayer real;
    return g_player ? *g_player : real;
}

ScopedSoundPlayer::ScopedSoundPlayer(SoundPlayer& replacement)
    : ScopedReplacement(g_player, replacement)
{
}

void PlayCueSound(const QString& wavePath, const QString& switchState)
{
    // The comparison comes after trimming and is case-sensitive: " Open " plays, "open" does not.
    if (switchState.trimmed() == QLatin1String("Open"))
        soundPlayer().play(wavePath);
}

} // namespace kelvora
