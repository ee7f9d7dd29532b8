/*
 * Implements the GStreamer cameras. A device monitor lists the video sources, formats are derived
 * from their capabilities, and each opened choice runs a pipeline whose head depends on its kind
 * and which always ends in videoconvert ! appsink. The appsink callback runs on a streaming
 * thread: it copies each sample into m_frame under m_mutex and wakes waiters and the listener. The
 * bus sync handler marks the device stopped on an error or end of stream. grabFrame starts the
 * pipeline lazily and waits for a recent picture. A stop, or a failure seen by start or grabFrame,
 * tears the pipeline down, so the next use builds a new one.
 */
#include "capture/camera/GstCamera.h"

#include "capture/CameraLibrary.h"
#include "capture/camera/Gst.h"

#include <QFile>
#include <QImageReader>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

namespace kelvora {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A camera may take a moment to deliver its first picture after opening.
constexpr auto kFirstFrameWait = 4s;
// A picture older than this no longer counts as the current one.
constexpr auto kStaleAfter = 1s;
// This wait applies when a picture has already arrived and the pipeline now only has to produce a
// newer one.
constexpr auto kFreshFrameWait = 2s;
// Still pictures are repeated at this rate so the live view stays current.
constexpr int kStillRate = 15;

// The byte order of QImage::Format_RGB32 in memory.
#if G_BYTE_ORDER == G_LITTLE_ENDIAN
constexpr const char* kFrameFormat = "BGRx";
#else
// On big-endian machines Format_RGB32's 0xffRRGGBB words sit in memory as x, R, G, B.
constexpr const char* kFrameFormat = "xRGB";
#endif

// This is the reason thrown when the choice is Kind::None.
const QString kNoDevice = QStringLiteral("No video capture device");

// The device object is kept with the choice because buildDevice needs it to create the source
// element.
struct FoundCamera
{
    CameraChoice choice;
    gst::DevicePtr device;
};

// The result is empty both for a null structure and for a missing field.
QString stringField(const GstStructure* s, const char* field)
{
    const gchar* value = s ? gst_structure_get_string(s, field) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Enumerates the sources once and stops the monitor again. If the monitor cannot start, the list
// is empty. The path is api.v4l2.path, else device.path, else the display name, and a device with
// none of these is skipped. The name falls back to the path. Sorting by path gives the same order
// however the monitor reports the devices.
std::vector<FoundCamera> monitorCameras()
{
    gst::ensureInitialised();
    gst::MonitorPtr monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    if (!gst_device_monitor_start(monitor.get()))
        return {};
    std::vector<FoundCamera> found;
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    for (GList* l = devices; l; l = l->next) {
        // Each list entry's reference is adopted by its DevicePtr, which is why the list itself is
        // freed with plain g_list_free further down.
        gst::DevicePtr device(GST_DEVICE(l->data));
        gst::StructurePtr props(gst_device_get_properties(device.get()));
        QString path = stringField(props.get(), "api.v4l2.path");
        if (path.isEmpty())
            path = stringField(props.get(), "device.path");
        gst::CharPtr name(gst_device_get_display_name(device.get()));
        const QString display = name ? QString::fromUtf8(name.get()) : QString();
        if (path.isEmpty())
            path = display;
        if (path.isEmpty())
            continue;
        // Made as the station's own device choices are.
        CameraChoice choice{
            CameraChoice::Kind::Device, path, display.isEmpty() ? path : display, {}};
        found.push_back({std::move(choice), std::move(device)});
    }
    g_list_free(devices);
    // The devices taken from the list stay alive after this through their own references.
    gst_device_monitor_stop(monitor.get());
    std::stable_sort(found.begin(), found.end(), [](const FoundCamera& a, const FoundCamera& b) {
        return a.choice.path < b.choice.path;
    });
    return found;
}

// Enumerates again on every call and returns the first device whose path matches exactly, or an
// empty handle when it is gone.
gst::DevicePtr findDevice(const QString& path)
{
    for (FoundCamera& f : monitorCameras()) {
        if (f.choice.path == path)
            return std::move(f.device);
    }
    return {};
}

QList<CameraFormat> deviceFormats(GstDevice* device)
{
    gst::CapsPtr caps(gst_device_get_caps(device));
    // A device that reports no capabilities offers no formats.
    return caps ? formatsFromCaps(caps.get()) : QList<CameraFormat>();
}

// A picture file rather than a video: Qt can read it as an image.
bool isStillPicture(const QString& path)
{
    // The image format is detected by QImageReader, so a path it recognises is treated as one
    // still picture rather than a video.
    return !QImageReader::imageFormat(path).isEmpty();
}

// Links a decoder's video output, once it appears, to the rest of the chain.
void linkVideoPad(GstElement*, GstPad* pad, gpointer target)
{
    // Only the first video pad is linked: once the target's sink pad is linked, later pads are
    // ignored. Pads with empty capabilities are skipped, and pads whose media is not video, such
    // as audio, are left unlinked.
    gst::PadPtr sinkPad(gst_element_get_static_pad(GST_ELEMENT(target), "sink"));
    if (!sinkPad || gst_pad_is_linked(sinkPad.get()))
        return;
    gst::CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    if (!caps || gst_caps_is_empty(caps.get()))
        return;
    const gchar* media = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    if (g_str_has_prefix(media, "video/"))
        gst_pad_link(pad, sinkPad.get());
}

// The filter gets two alternatives, raw and JPEG, each with the same size and with the rate when
// fpsNum > 0, so it accepts whichever the camera produces. For example, 640 × 480 at 30/1 allows
// both video/x-raw and image/jpeg at that size and rate.
gst::CapsPtr formatCaps(const CameraFormat& f)
{
    gst::CapsPtr caps(gst_caps_new_empty());
    for (const char* media : {"video/x-raw", "image/jpeg"}) {
        GstStructure* s = gst_structure_new(media, "width", G_TYPE_INT, f.width, "height",
                                            G_TYPE_INT, f.height, nullptr);
        if (f.fpsNum > 0)
            gst_structure_set(s, "framerate", GST_TYPE_FRACTION, f.fpsNum, f.fpsDen, nullptr);
        gst_caps_append_structure(caps.get(), s);
    }
    return caps;
}

// Every source ends in videoconvert ! appsink, which hands over 32-bit
// pictures; the newest one is kept for the live view and for grabbing.
class GstCaptureDevice final : public CaptureDevice
{
public:
    GstCaptureDevice(CameraChoice choice, std::function<void(std::exception_ptr)> failed)
        : m_choice(std::move(choice)), m_failed(std::move(failed))
    {
    }
    ~GstCaptureDevice() override { stop(); }
    GstCaptureDevice(const GstCaptureDevice&) = delete;
    GstCaptureDevice& operator=(const GstCaptureDevice&) = delete;

    void start() override
    {
        // A pipeline that already exists is left running. If it was stopped by an error or end of
        // stream, start tears it down and rethrows the stored reason, and the call after that
        // builds a new pipeline.
        if (m_pipeline) {
            std::unique_lock lock(m_mutex);
            if (!m_stopped)
                return;
            const QString reason = m_reason;
            lock.unlock();
            stop();
            throw CameraFault{reason, true};
        }
        // The state is reset before the new pipeline starts playing, so its first callbacks cannot
        // see a frame or reason left over from earlier.
        gst::ElementPtr pipeline = build();
        {
            std::lock_guard lock(m_mutex);
            m_stopped = false;
            m_reason.clear();
            m_frame = QImage();
        }
        m_pipeline = std::move(pipeline);
        // An error posted during the state change reaches the sync handler at once, so m_reason
        // may already hold the real cause; the generic text is used only when it does not.
        if (gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING) ==
            GST_STATE_CHANGE_FAILURE) {
            QString reason;
            {
                std::lock_guard lock(m_mutex);
                reason = m_reason.isEmpty() ? QStringLiteral("The video source could not be opened")
                                            : m_reason;
            }
            stop();
            throw CameraFault{reason, true};
        }
    }

    void stop() override
    {
        if (!m_pipeline)
            return;
        // Moving to NULL first stops the streaming threads. After that, detaching the sync handler
        // leaves no callback that could reach this object once the pipeline is released.
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        gst::BusPtr bus(gst_element_get_bus(m_pipeline.get()));
        gst_bus_set_sync_handler(bus.get(), nullptr, nullptr, nullptr);
        m_pipeline.reset();
        // Clearing the stop flag and the reason lets a later start build from scratch instead of
        // rethrowing an old failure.
        std::lock_guard lock(m_mutex);
        m_frame = QImage();
        m_stopped = false;
        m_reason.clear();
    }

    bool running() const override
    {
        std::lock_guard lock(m_mutex);
        return m_pipeline && !m_stopped;
    }

    // Waits up to 4 s when no picture has arrived yet, else up to 2 s, for a picture less than 1 s
    // old, and leaves the wait early if the source stops. A still picture repeated at 15 per
    // second is therefore always fresh.
    QImage grabFrame() override
    {
        start();
        std::unique_lock lock(m_mutex);
        const auto fresh = [this] {
            return !m_frame.isNull() && Clock::now() - m_frameTime < kStaleAfter;
        };
        m_changed.wait_for(lock, m_frame.isNull() ? kFirstFrameWait : kFreshFrameWait,
                           [&] { return m_stopped || fresh(); });
        if (!m_stopped && fresh())
            return m_frame;
        // The reason is the stored one after a stop, "sent no picture" when nothing ever arrived,
        // and "stopped" when pictures arrived but went stale.
        const QString reason = m_stopped ? m_reason
                               : m_frame.isNull()
                                   ? QStringLiteral("The video source sent no picture")
                                   : QStringLiteral("The video source stopped");
        lock.unlock();
        // A failed grab tears the pipeline down, so the next grab builds a new one.
        stop();
        throw CameraFault{reason, true};
    }

    QImage latestFrame() const override
    {
        std::lock_guard lock(m_mutex);
        // After a stop the result is null, even though the last frame is still held until stop or
        // start clears it.
        return m_stopped ? QImage() : m_frame;
    }

    void setFrameListener(std::function<void()> listener) override
    {
        // The listener has its own mutex, and notify is always called after m_mutex has been
        // released, so a listener may call latestFrame or running without deadlocking.
        std::lock_guard lock(m_listenerMutex);
        m_listener = std::move(listener);
    }

private:
    gst::ElementPtr build()
    {
        gst::ensureInitialised();
        gst::ElementPtr pipeline(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new(nullptr))));
        gst::ElementPtr convert = gst::makeElement("videoconvert");
        gst::ElementPtr sink = gst::makeElement("appsink");
        gst::CapsPtr sinkCaps(
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, kFrameFormat, nullptr));
        // The caps fix the byte order so buffers map straight into Format_RGB32. max-buffers 1
        // with drop keeps only the newest sample, sync paces delivery to the clock, and no last
        // sample is held.
        g_object_set(sink.get(), "caps", sinkCaps.get(), "max-buffers", 1u, "drop", TRUE, "sync",
                     TRUE, "enable-last-sample", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = &GstCaptureDevice::onNewSample;
        // The callbacks receive this as user data; the destructor's stop ensures the pipeline is
        // gone before the object is.
        gst_app_sink_set_callbacks(GST_APP_SINK(sink.get()), &callbacks, this, nullptr);
        gst::addToBin(pipeline.get(), {convert.get(), sink.get()});
        gst::linkChain({convert.get(), sink.get()});

        // Each case attaches its source elements ahead of convert, the shared tail. For a None
        // choice the partly built pipeline is released by its ElementPtr as the exception unwinds.
        switch (m_choice.kind) {
        case CameraChoice::Kind::None:
            throw CameraFault{kNoDevice, true};
        case CameraChoice::Kind::Synthetic:
            buildSynthetic(pipeline.get(), convert.get());
            break;
        case CameraChoice::Kind::Device:
            buildDevice(pipeline.get(), convert.get());
            break;
        case CameraChoice::Kind::File:
            buildFile(pipeline.get(), convert.get());
            break;
        }
        gst::BusPtr bus(gst_element_get_bus(pipeline.get()));
        // A sync handler runs on the thread that posts the message, so errors and end of stream
        // reach markStopped without any event loop running.
        gst_bus_set_sync_handler(bus.get(), &GstCaptureDevice::onBusMessage, this, nullptr);
        return pipeline;
    }

    void buildSynthetic(GstElement* pipeline, GstElement* tail)
    {
        // A choice without a set format uses kSyntheticDefault. The rate is raised to at least 1/1
        // because a framerate fraction needs positive parts.
        const CameraFormat f = m_choice.format.isSet() ? m_choice.format : kSyntheticDefault;
        gst::ElementPtr source = gst::makeElement("videotestsrc");
        // Scrolling colour bars: a picture that visibly moves.
        g_object_set(source.get(), "is-live", TRUE, "horizontal-speed", 2, nullptr);
        gst::ElementPtr filter = gst::makeElement("capsfilter");
        gst::CapsPtr caps(gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, kFrameFormat,
                                              "width", G_TYPE_INT, f.width, "height", G_TYPE_INT,
                                              f.height, "framerate", GST_TYPE_FRACTION,
                                              qMax(1, f.fpsNum), qMax(1, f.fpsDen), nullptr));
        g_object_set(filter.get(), "caps", caps.get(), nullptr);
        gst::addToBin(pipeline, {source.get(), filter.get()});
        gst::linkChain({source.get(), filter.get(), tail});
    }

    void buildDevice(GstElement* pipeline, GstElement* tail)
    {
        // The device is looked up by path anew, so a camera unplugged since it was listed fails
        // here with its name in the message.
        gst::DevicePtr device = findDevice(m_choice.path);
        if (!device)
            throw CameraFault{QStringLiteral("Video capture device not found: ") + m_choice.name,
                              true};
        GstElement* created = gst_device_create_element(device.get(), nullptr);
        if (!created)
            throw CameraFault{
                QStringLiteral("Video capture device cannot be used: ") + m_choice.name, true};
        gst::ElementPtr source(GST_ELEMENT(gst_object_ref_sink(created)));
        // The choice's own format wins; otherwise preferredFormat picks one from what the device
        // offers. An unset result leaves the capsfilter without caps, so it restricts nothing.
        const CameraFormat f = m_choice.format.isSet()
                                   ? m_choice.format
                                   : preferredFormat(deviceFormats(device.get()));
        gst::ElementPtr filter = gst::makeElement("capsfilter");
        if (f.isSet())
            g_object_set(filter.get(), "caps", formatCaps(f).get(), nullptr);
        // Cameras deliver raw or JPEG pictures; the decoder handles both.
        gst::ElementPtr decode = gst::makeElement("decodebin");
        // decodebin creates its output pads only once the stream type is known, so its link to the
        // tail is made in pad-added.
        g_signal_connect(decode.get(), "pad-added", G_CALLBACK(linkVideoPad), tail);
        gst::addToBin(pipeline, {source.get(), filter.get(), decode.get()});
        gst::linkChain({source.get(), filter.get(), decode.get()});
    }

    // The head is filesrc ! decodebin. For a video the decoder's video pad goes straight to the
    // tail. For a still picture it goes through videoconvert ! imagefreeze ! a 15/1 capsfilter, so
    // the single picture keeps arriving like a live stream.
    void buildFile(GstElement* pipeline, GstElement* tail)
    {
        gst::ElementPtr source = gst::makeElement("filesrc");
        g_object_set(source.get(), "location", QFile::encodeName(m_choice.path).constData(),
                     nullptr);
        gst::ElementPtr decode = gst::makeElement("decodebin");
        gst::addToBin(pipeline, {source.get(), decode.get()});
        gst::linkChain({source.get(), decode.get()});
        if (!isStillPicture(m_choice.path)) {
            // A video plays once; its end counts as the camera stopping.
            g_signal_connect(decode.get(), "pad-added", G_CALLBACK(linkVideoPad), tail);
            return;
        }
        gst::ElementPtr toRaw = gst::makeElement("videoconvert");
        gst::ElementPtr freeze = gst::makeElement("imagefreeze");
        gst::ElementPtr rate = gst::makeElement("capsfilter");
        gst::CapsPtr caps(gst_caps_new_simple("video/x-raw", "framerate", GST_TYPE_FRACTION,
                                              kStillRate, 1, nullptr));
        g_object_set(rate.get(), "caps", caps.get(), nullptr);
        gst::addToBin(pipeline, {toRaw.get(), freeze.get(), rate.get()});
        gst::linkChain({toRaw.get(), freeze.get(), rate.get(), tail});
        g_signal_connect(decode.get(), "pad-added", G_CALLBACK(linkVideoPad), toRaw.get());
    }

    // Only the first reason is kept, so a later end of stream does not hide an earlier error. The
    // waiters in grabFrame and the listener are woken either way.
    void markStopped(const QString& reason)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_stopped) {
                m_stopped = true;
                m_reason = reason;
            }
        }
        m_changed.notify_all();
        notify();
    }

    void notify()
    {
        std::lock_guard lock(m_listenerMutex);
        if (m_listener)
            m_listener();
    }

    static GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data)
    {
        try {
            readBusMessage(message, static_cast<GstCaptureDevice*>(data));
        } catch (...) {
            // The caller is GStreamer's C code, so the exception is handed to m_failed rather than
            // allowed to escape.
            static_cast<GstCaptureDevice*>(data)->m_failed(std::current_exception());
        }
        // Every message is dropped after reading, so nothing queues up on the bus for anyone else.
        return GST_BUS_DROP;
    }

    static void readBusMessage(GstMessage* message, GstCaptureDevice* self)
    {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ERROR: {
            GError* raw = nullptr;
            gst_message_parse_error(message, &raw, nullptr);
            gst::ErrorPtr error(raw);
            self->markStopped(QStringLiteral("The video source failed: ") +
                              QString::fromUtf8(error ? error->message : "unknown error"));
            break;
        }
        case GST_MESSAGE_EOS:
            self->markStopped(QStringLiteral("The video source ended"));
            break;
        default:
            break;
        }
    }

    // GStreamer's streaming thread calls in from C: nothing may escape.
    static GstFlowReturn onNewSample(GstAppSink* sink, gpointer data)
    {
        try {
            return takeSample(sink, static_cast<GstCaptureDevice*>(data));
        } catch (...) {
            static_cast<GstCaptureDevice*>(data)->m_failed(std::current_exception());
            return GST_FLOW_ERROR;
        }
    }

    static GstFlowReturn takeSample(GstAppSink* sink, GstCaptureDevice* self)
    {
        // A missing sample means the sink has reached end of stream or is flushing.
        gst::SamplePtr sample(gst_app_sink_pull_sample(sink));
        if (!sample)
            return GST_FLOW_EOS;
        GstVideoInfo info;
        if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())))
            return GST_FLOW_ERROR;
        GstVideoFrame frame;
        if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ))
            return GST_FLOW_ERROR;
        // The plane stride is passed so padded rows map correctly. The copy detaches the picture
        // from the buffer, which stops being readable after unmap and is released together with
        // the sample.
        QImage picture = QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                                GST_VIDEO_FRAME_WIDTH(&frame), GST_VIDEO_FRAME_HEIGHT(&frame),
                                GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0), QImage::Format_RGB32)
                             .copy();
        gst_video_frame_unmap(&frame);
        {
            // The capture time is set together with the frame; grabFrame's freshness test reads
            // both under the same mutex.
            std::lock_guard lock(self->m_mutex);
            self->m_frame = std::move(picture);
            self->m_frameTime = Clock::now();
        }
        self->m_changed.notify_all();
        self->notify();
        return GST_FLOW_OK;
    }

    const CameraChoice m_choice;
    // This receives exceptions raised on GStreamer's threads.
    const std::function<void(std::exception_ptr)> m_failed;
    gst::ElementPtr m_pipeline;

    // m_mutex guards m_frame, m_frameTime, m_stopped and m_reason, and m_changed is signalled
    // whenever one of them changes.
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QImage m_frame;
    Clock::time_point m_frameTime;
    bool m_stopped = false;
    QString m_reason;

    std::mutex m_listenerMutex;
    std::function<void()> m_listener;
};

// Whether a single value is one of those a capability field allows.
bool allows(const GValue* field, const GValue& value)
{
    // A missing field allows nothing, so a structure without width or height yields no common
    // sizes.
    return field && gst_value_is_subset(&value, field);
}

// Fixed width and height are returned as they are. Ranges or lists are tested against the common
// sizes, largest first. For example, width 160–1280 with height 120–720 gives 1280 × 720, 800 ×
// 600, 640 × 480, 352 × 288, 320 × 240, 176 × 144 and 160 × 120.
QList<QSize> sizesOf(const GstStructure* s)
{
    int w = 0, h = 0;
    if (gst_structure_get_int(s, "width", &w) && gst_structure_get_int(s, "height", &h))
        return {QSize(w, h)};
    static const QList<QSize> common = {{1920, 1080}, {1280, 960}, {1280, 720}, {1024, 768},
                                        {800, 600},   {640, 480},  {352, 288},  {320, 240},
                                        {176, 144},   {160, 120}};
    QList<QSize> sizes;
    for (const QSize size : common) {
        GValue width = G_VALUE_INIT, height = G_VALUE_INIT;
        g_value_init(&width, G_TYPE_INT);
        g_value_init(&height, G_TYPE_INT);
        g_value_set_int(&width, size.width());
        g_value_set_int(&height, size.height());
        if (allows(gst_structure_get_value(s, "width"), width) &&
            allows(gst_structure_get_value(s, "height"), height))
            sizes.append(size);
    }
    return sizes;
}

// A fixed rate is returned as it is; otherwise only whole rates from 60 down to 5 are tried. For
// example, a range of 1/1 to 30/1 gives 30, 25, 20, 15, 10 and 5.
QList<std::pair<int, int>> ratesOf(const GstStructure* s)
{
    int num = 0, den = 1;
    if (gst_structure_get_fraction(s, "framerate", &num, &den))
        return {{num, den}};
    QList<std::pair<int, int>> rates;
    for (const int r : {60, 30, 25, 20, 15, 10, 5}) {
        GValue rate = G_VALUE_INIT;
        g_value_init(&rate, GST_TYPE_FRACTION);
        gst_value_set_fraction(&rate, r, 1);
        if (allows(gst_structure_get_value(s, "framerate"), rate))
            rates.append({r, 1});
        g_value_unset(&rate);
    }
    return rates;
}

} // namespace

std::unique_ptr<CaptureDevice> openGstCamera(const CameraChoice& choice,
                                             std::function<void(std::exception_ptr)> failed)
{
    // The device comes back unstarted; its pipeline is built on the first start or grab.
    return std::make_unique<GstCaptureDevice>(choice, std::move(failed));
}

QList<CameraChoice> gstCameras()
{
    QList<CameraChoice> cameras;
    for (const FoundCamera& f : monitorCameras())
        cameras.append(f.choice);
    return cameras;
}

QList<CameraFormat> gstDeviceFormats(const QString& path)
{
    gst::DevicePtr device = findDevice(path);
    return device ? deviceFormats(device.get()) : QList<CameraFormat>();
}

// Only raw and JPEG structures count. Each size is paired with each rate, zero rates are dropped,
// and a format offered both raw and as JPEG appears once. The result is sorted by area, then
// width, then rate, each descending.
QList<CameraFormat> formatsFromCaps(const GstCaps* caps)
{
    QList<CameraFormat> formats;
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* s = gst_caps_get_structure(caps, i);
        if (!gst_structure_has_name(s, "video/x-raw") && !gst_structure_has_name(s, "image/jpeg"))
            continue;
        const auto rates = ratesOf(s);
        for (const QSize size : sizesOf(s)) {
            for (const auto& [num, den] : rates) {
                const CameraFormat f{size.width(), size.height(), num, den};
                if (num > 0 && den > 0 && f.isSet() && !formats.contains(f))
                    formats.append(f);
            }
        }
    }
    std::stable_sort(
        formats.begin(), formats.end(), [](const CameraFormat& a, const CameraFormat& b) {
            const qint64 areaA = qint64(a.width) * a.height, areaB = qint64(b.width) * b.height;
            if (areaA != areaB)
                return areaA > areaB;
            if (a.width != b.width)
                return a.width > b.width;
            return a.fps() > b.fps();
        });
    return formats;
}

// The choice assumes the order given by formatsFromCaps, largest first. The size starts as the
// last, smallest one; it becomes the first that fits 640 × 480, and becomes 640 × 480 itself when
// offered. For example, 1280 × 720, 800 × 600 and 640 × 360 lead to 640 × 360.
CameraFormat preferredFormat(const QList<CameraFormat>& offered)
{
    if (offered.isEmpty())
        return {};
    // The live picture is at most 640 × 480: prefer that size, else the
    // largest that fits, else the smallest there is.
    QSize size = offered.last().size();
    for (const CameraFormat& f : offered) {
        if (f.width <= 640 && f.height <= 480) {
            size = f.size();
            break;
        }
    }
    for (const CameraFormat& f : offered) {
        if (f.width == 640 && f.height == 480) {
            size = f.size();
            break;
        }
    }
    // The highest rate up to 30, else the lowest.
    CameraFormat best;
    for (const CameraFormat& f : offered) {
        if (f.size() != size)
            continue;
        // For example, rates 60, 30 and 15 lead to 30, and rates 60 and 50 lead to 50. A rate
        // above 30 replaces the current best only while the best is itself above 30 and the new
        // rate is lower.
        const bool withinBest = best.isSet() && best.fps() <= 30.0;
        if (!best.isSet() || (f.fps() <= 30.0 && (!withinBest || f.fps() > best.fps())) ||
            (!withinBest && f.fps() > 30.0 && f.fps() < best.fps()))
            best = f;
    }
    return best;
}

} // namespace kelvora
