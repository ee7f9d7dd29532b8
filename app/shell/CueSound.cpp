/*
 * Plays wave-file cues through GStreamer, one playbin per cue, behind a replaceable SoundPlayer.
 * PlayCueSound plays only when the trimmed switch text is Open, using whichever player soundPlayer
 * returns. Started pipelines are kept in a list capped at eight. A 250 ms timer, created on the
 * first play, polls each bus for end-of-stream or error, drops finished pipelines and stops once
 * none remain.
 */
#include "CueSound.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <gst/gst.h>

#include <memory>
#include <vector>

namespace kelvora {
namespace {

struct GstObjectDeleter
{
    void operator()(GstElement* e) const
    {
        // Moves the pipeline to the NULL state before releasing it, so playback stops and its
        // resources are freed.
        gst_element_set_state(e, GST_STATE_NULL);
        gst_object_unref(e);
    }
};
using Pipeline = std::unique_ptr<GstElement, GstObjectDeleter>;

// Each cue gets its own playbin; a timer reaps the finished ones.
class GstSoundPlayer final : public SoundPlayer
{
public:
    void play(const QString& wavePath) override
    {
        if (!QFileInfo(wavePath).isFile())
            return;
        // GStreamer is initialised on first use; if that fails, cues stay silent.
        if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
            return;
        GstElement* bin = gst_element_factory_make("playbin", nullptr);
        if (!bin)
            return;
        Pipeline p(bin);
        const QByteArray uri =
            QUrl::fromLocalFile(QFileInfo(wavePath).absoluteFilePath()).toEncoded();
        g_object_set(bin, "uri", uri.constData(), nullptr);
        // On failure p goes out of scope here and its deleter tears the element down.
        if (gst_element_set_state(bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return;
        // Never let cues pile up: the oldest gives way.
        if (m_playing.size() >= 8)
            m_playing.erase(m_playing.begin());
        m_playing.push_back(std::move(p));
        if (!m_reaper) {
            m_reaper = std::make_unique<QTimer>();
            m_reaper->setInterval(250);
            QObject::connect(m_reaper.get(), &QTimer::timeout, [this] { reap(); });
        }
        m_reaper->start();
    }

private:
    void reap()
    {
        // Each bus yields at most one matching message per pass, which is released; pipelines
        // still playing stay listed.
        std::erase_if(m_playing, [](const Pipeline& p) {
            GstBus* bus = gst_element_get_bus(p.get());
            GstMessage* m = gst_bus_pop_filtered(
                bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
            gst_object_unref(bus);
            if (!m)
                return false;
            gst_message_unref(m);
            return true;
        });
        if (m_playing.empty())
            m_reaper->stop();
    }

    std::vector<Pipeline> m_playing;
    std::unique_ptr<QTimer> m_reaper;
};

// Null means the built-in GStreamer player is used.
SoundPlayer* g_player = nullptr;

} // namespace

SoundPlayer& soundPlayer()
{
    static GstSoundPlayer real;
    return g_player ? *g_player : real;
}

void setSoundPlayer(SoundPlayer* replacement)
{
    g_player = replacement;
}

void PlayCueSound(const QString& wavePath, const QString& switchState)
{
    if (switchState.trimmed() == QLatin1String("Open"))
        soundPlayer().play(wavePath);
}

} // namespace kelvora
