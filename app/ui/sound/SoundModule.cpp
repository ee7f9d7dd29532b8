#include "ui/GstPtr.h"
#include "ui/SoundLibrary.h"

#include <QUrl>

#include <memory>
#include <utility>

namespace kelvora {
namespace {

// Its pipeline is stopped before it is let go.
class GstCue final : public Cue
{
public:
    explicit GstCue(gst::ElementPtr bin) : m_pipeline(std::move(bin)) {}
    ~GstCue() override { gst_element_set_state(m_pipeline.get(), GST_STATE_NULL); }
    GstCue(const GstCue&) = delete;
    GstCue& operator=(const GstCue&) = delete;

    bool ended() override
    {
        const gst::BusPtr bus(gst_element_get_bus(m_pipeline.get()));
        const gst::MessagePtr ended(gst_bus_pop_filtered(
            bus.get(), static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
        return ended != nullptr;
    }

private:
    gst::ElementPtr m_pipeline;
};

class GstSounds final : public SoundLibrary
{
public:
    std::unique_ptr<Cue> play(const QString& wavePath) override
    {
        if (!gst_is_initialized() && !gst_init_check(nullptr, nullptr, nullptr))
            return nullptr;
        GstElement* bin = gst_element_factory_make("playbin", nullptr);
        if (!bin)
            return nullptr;
        auto cue = std::make_unique<GstCue>(gst::ElementPtr(bin));
        const QByteArray uri = QUrl::fromLocalFile(wavePath).toEncoded();
        g_object_set(bin, "uri", uri.constData(), nullptr);
        if (gst_element_set_state(bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            return nullptr;
        return cue;
    }
};

} // namespace
} // namespace kelvora

extern "C" Q_DECL_EXPORT kelvora::SoundLibrary* kelvoraSoundLibrary()
{
    static kelvora::GstSounds sounds;
    return &sounds;
}
