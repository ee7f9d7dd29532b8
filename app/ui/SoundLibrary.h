#pragma once

// The GStreamer player behind the cue sounds, in a module of its own
// (kelvora_sound, built from ui/sound) that is loaded when the first cue
// sounds.

#include <QString>

#include <memory>

namespace kelvora {

// One sounding cue; letting it go stops it.
class Cue
{
public:
    virtual ~Cue() = default;
    // Played to its end, or failed on the way.
    virtual bool ended() = 0;
};

class SoundLibrary
{
public:
    virtual ~SoundLibrary() = default;
    // Starts the wave file (an absolute path); null when it cannot sound.
    virtual std::unique_ptr<Cue> play(const QString& wavePath) = 0;
};

// The module's entry point.
inline constexpr char kSoundEntry[] = "kelvoraSoundLibrary";

// The module, loaded on first use from any thread. Throws Failure when it
// cannot be loaded.
SoundLibrary& soundLibrary();

} // namespace kelvora
