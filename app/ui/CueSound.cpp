#include "ui/CueSound.h"

#include "ui/GstPtr.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <list>
#include <memory>
#include <utility>

namespace kelvora {
namespace {

// A sounding cue: its pipeline is stopped before it is let go.
struct Cue
{
    explicit Cue(gst::ElementPtr bin) : pipeline(std::move(bin)) {}
    ~Cue() { gst_element_set_state(pipeline.get(), GST_STATE_NULL); }
    Cue(const Cue&) = delete;
    Cue& operator=(const Cue&) = delete;

    gst::ElementPtr pipeline;
};

SoundPlayer* g_player = nullptr;

} // namespace

struct CuePlayer::Cues
{
    // A list, so that a cue never moves: only its own end stops it.
    std::list<Cue> playing;
    std::unique_ptr<QTimer> reaper;

    void reap()
    {
        std::erase_if(playing, [](const Cue& c) {
            const gst::BusPtr bus(gst_element_get_bus(c.pipeline.get()));
            const gst::MessagePtr ended(gst_bus_pop_filtered(
                bus.get(), static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
            return ended != nullptr;
        });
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
    if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
        return;
    GstElement* bin = gst_element_factory_make("playbin", nullptr);
    if (!bin)
        return;
    std::list<Cue>& playing = m_cues->playing;
    playing.emplace_back(gst::ElementPtr(bin));
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(wavePath).absoluteFilePath()).toEncoded();
    g_object_set(bin, "uri", uri.constData(), nullptr);
    if (gst_element_set_state(bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        playing.pop_back();
        return;
    }
    // Never let cues pile up: the oldest gives way.
    if (playing.size() > static_cast<size_t>(kMaxCues))
        playing.pop_front();
    if (!m_cues->reaper) {
        m_cues->reaper = std::make_unique<QTimer>();
        m_cues->reaper->setInterval(250);
        QObject::connect(m_cues->reaper.get(), &QTimer::timeout, [c = m_cues.get()] { c->reap(); });
    }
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
    if (switchState.trimmed() == QLatin1String("Open"))
        soundPlayer().play(wavePath);
}

} // namespace kelvora
