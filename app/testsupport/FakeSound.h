#pragma once

#include "ui/CueSound.h"

#include <QStringList>

namespace kelvora::test {

// Records the cue sounds asked for while it lives, instead of playing them.
class FakeSound final : public SoundPlayer
{
public:
    void play(const QString& wavePath) override { played << wavePath; }
    QStringList played;

private:
    ScopedSoundPlayer m_installed{*this};
};

} // namespace kelvora::test
