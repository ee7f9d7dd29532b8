#pragma once

// Video files made for the tests with the camera's own framework.

#include "capture/camera/Gst.h"

#include <QString>
#include <QTest>

#include <gst/gst.h>

namespace kelvora::test {

// Runs a pipeline description to its end; for making video fixtures.
inline void runToEnd(const QString& description)
{
    gst::ensureInitialised();
    GError* raw = nullptr;
    gst::ElementPtr pipeline(
        GST_ELEMENT(gst_object_ref_sink(gst_parse_launch(description.toUtf8().constData(), &raw))));
    gst::ErrorPtr error(raw);
    QVERIFY2(pipeline && !error, error ? error->message : "no pipeline");
    gst::BusPtr bus(gst_element_get_bus(pipeline.get()));
    QVERIFY(gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE);
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus.get(), 20 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = end && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS;
    if (end)
        gst_message_unref(end);
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    QVERIFY(ok);
}

// A short video: 160 x 120, one second at 30 frames per second.
inline QString makeShortVideo(const QString& path)
{
    runToEnd(QStringLiteral("videotestsrc num-buffers=30 ! "
                            "video/x-raw,width=160,height=120,framerate=30/1 ! jpegenc ! avimux ! "
                            "filesink location=\"%1\"")
                 .arg(path));
    return path;
}

} // namespace kelvora::test
