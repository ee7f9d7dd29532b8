#pragma once

#include "ui/CueSound.h"

#include <QStringList>

namespace kelvora::test {

// Records the cue sounds asked for while it lives, instead of playing them.
class FakeSound final : public SoundPlayer
{
public:
    FakeSound() { setSoundPlayer(this); }
    ~FakeSound() override { setSoundPlayer(nullptr); }
    FakeSound(const FakeSound&) = delete;
    FakeSound& operator=(const FakeSound&) = delete;

    void play(const QString& wavePath) override { played << wavePath; }
    QStringList played;
};

} // namespace kelvora::test
