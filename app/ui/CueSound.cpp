#include "ui/CueSound.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

#include <memory>
#include <utility>
#include <vector>

namespace kelvora {
namespace {

struct GstObjectDeleter
{
    void operator()(GstElement* e) const
    {
        gst_element_set_state(e, GST_STATE_NULL);
        gst_object_unref(e);
    }
};
using Pipeline = std::unique_ptr<GstElement, GstObjectDeleter>;

SoundPlayer* g_player = nullptr;

} // namespace

struct CuePlayer::Cues
{
    std::vector<Pipeline> playing;
    std::unique_ptr<QTimer> reaper;

    void reap()
    {
        std::erase_if(playing, [](const Pipeline& p) {
            GstBus* bus = gst_element_get_bus(p.get());
            GstMessage* m = gst_bus_pop_filtered(
                bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            gst_object_unref(bus);
            if (!m)
                return false;
            gst_message_unref(m);
            return true;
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
    Pipeline p(bin);
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(wavePath).absoluteFilePath()).toEncoded();
    g_object_set(bin, "uri", uri.constData(), nullptr);
    if (gst_element_set_state(bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        return;
    // Never let cues pile up: the oldest gives way.
    std::vector<Pipeline>& playing = m_cues->playing;
    if (playing.size() >= static_cast<size_t>(kMaxCues))
        playing.erase(playing.begin());
    playing.push_back(std::move(p));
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
    : m_previous(std::exchange(g_player, &replacement)), m_own(&replacement)
{
}

ScopedSoundPlayer::~ScopedSoundPlayer()
{
    Q_ASSERT(g_player == m_own);
    g_player = m_previous;
}

void PlayCueSound(const QString& wavePath, const QString& switchState)
{
    if (switchState.trimmed() == QLatin1String("Open"))
        soundPlayer().play(wavePath);
}

} // namespace kelvora
