#include "capture/camera/Gst.h"

#include "capture/CameraLibrary.h"

#include <mutex>

namespace kelvora::gst {

void ensureInitialised()
{
    static std::once_flag once;
    static QString failure;
    std::call_once(once, [] {
        GError* raw = nullptr;
        if (!gst_init_check(nullptr, nullptr, &raw)) {
            ErrorPtr error(raw);
            failure = QStringLiteral("GStreamer could not be initialised: ") +
                      QString::fromUtf8(error ? error->message : "unknown reason");
            return;
        }
        // GStreamer's streaming threads go back to GLib's pool when a
        // pipeline stops. They stay parked there rather than ending by
        // themselves at some later moment, possibly while the process exits
        // (the leak checker stops every thread to look at them and cannot
        // stop one that is ending).
        g_thread_pool_set_max_unused_threads(-1);
        g_thread_pool_set_max_idle_time(0);
    });
    if (!failure.isEmpty())
        throw CameraFault{failure};
}

ElementPtr makeElement(const char* factory)
{
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element)
        throw CameraFault{QStringLiteral("GStreamer element missing: ") + QLatin1String(factory)};
    return ElementPtr(GST_ELEMENT(gst_object_ref_sink(element)));
}

void addToBin(GstElement* bin, std::initializer_list<GstElement*> elements)
{
    for (GstElement* e : elements) {
        if (!gst_bin_add(GST_BIN(bin), e))
            throw CameraFault{QStringLiteral("GStreamer refused an element")};
    }
}

void linkChain(std::initializer_list<GstElement*> elements)
{
    GstElement* previous = nullptr;
    for (GstElement* e : elements) {
        if (previous && !gst_element_link(previous, e))
            throw CameraFault{QStringLiteral("GStreamer could not link ") +
                              QString::fromUtf8(GST_ELEMENT_NAME(previous)) +
                              QStringLiteral(" to ") + QString::fromUtf8(GST_ELEMENT_NAME(e))};
        previous = e;
    }
}

} // namespace kelvora::gst
