#pragma once

#include "base/ScopedReplacement.h"

#include <QString>

#include <memory>

namespace kelvora {

// Plays short wave files. The real player never blocks and stays silent when
// the file or an audio device is missing; tests install a recorder.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& wavePath) = 0;
};

// The real player: every cue gets its own GStreamer pipeline (in the sound
// module) and play() returns while it sounds; the event loop reaps the cues
// that have ended.
class CuePlayer final : public SoundPlayer
{
public:
    CuePlayer();
    ~CuePlayer() override;
    CuePlayer(const CuePlayer&) = delete;
    CuePlayer& operator=(const CuePlayer&) = delete;

    void play(const QString& wavePath) override;
    // Cues started and not reaped yet; never more than kMaxCues.
    int playing() const;
    static constexpr int kMaxCues = 8;

private:
    struct Cues;
    std::unique_ptr<Cues> m_cues;
};

SoundPlayer& soundPlayer();

// While it lives, soundPlayer() answers with `replacement`; the player in
// force before comes back at its end.
class ScopedSoundPlayer : public ScopedReplacement<SoundPlayer>
{
public:
    explicit ScopedSoundPlayer(SoundPlayer& replacement);
};

// Plays the file when the capture window's sound switch reads "Open".
void PlayCueSound(const QString& wavePath, const QString& switchState);

} // namespace kelvora
