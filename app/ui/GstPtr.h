/*
 * Each alias pairs std::unique_ptr with a deleter that calls the matching GLib or GStreamer
 * release function. A handle therefore drops exactly the one reference or allocation it holds when
 * it goes out of scope.
 */
#pragma once

// Owning handles for GStreamer objects, so that no early return or exception
// leaks a reference. Shared by the cue sounds and the capture code.

#include <gst/gst.h>

#include <memory>

namespace kelvora::gst {

struct ObjectUnref
{
    // Taking a gpointer lets one deleter serve every GstObject type aliased below.
    void operator()(gpointer object) const
    {
        if (object)
            gst_object_unref(object);
    }
};
template <typename T> using ObjectPtr = std::unique_ptr<T, ObjectUnref>;
using ElementPtr = ObjectPtr<GstElement>;
using BusPtr = ObjectPtr<GstBus>;
using PadPtr = ObjectPtr<GstPad>;
using DevicePtr = ObjectPtr<GstDevice>;
using MonitorPtr = ObjectPtr<GstDeviceMonitor>;

struct CapsUnref
{
    // Caps, samples and messages are mini objects, so they need their own unref rather than
    // gst_object_unref.
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

struct SampleUnref
{
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

struct MessageUnref
{
    void operator()(GstMessage* message) const { gst_message_unref(message); }
};
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;

struct StructureFree
{
    // A structure is owned outright and freed, not reference counted.
    void operator()(GstStructure* s) const { gst_structure_free(s); }
};
using StructurePtr = std::unique_ptr<GstStructure, StructureFree>;

struct ErrorFree
{
    void operator()(GError* e) const { g_error_free(e); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct GFree
{
    // For strings that GLib allocates and hands to the caller.
    void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<gchar, GFree>;

} // namespace kelvora::gst
