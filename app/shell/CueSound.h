#pragma once

#include <QString>

namespace kelvora {

// Plays short wave files. The real player never blocks and stays silent when
// the file or an audio device is missing; tests install a recorder.
class SoundPlayer
{
public:
    virtual ~SoundPlayer() = default;
    virtual void play(const QString& wavePath) = 0;
};

SoundPlayer& soundPlayer();
void setSoundPlayer(SoundPlayer* replacement);

// Plays the file when the capture window's sound switch reads "Open".
void PlayCueSound(const QString& wavePath, const QString& switchState);

} // namespace kelvora
