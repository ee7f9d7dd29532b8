#pragma once

// Owning handles for the GStreamer objects the capture code holds, so that no
// early return or exception leaks a reference.

#include <gst/gst.h>

#include <memory>

namespace kelvora::gst {

struct ObjectUnref
{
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
    void operator()(GstCaps* caps) const { gst_caps_unref(caps); }
};
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;

struct SampleUnref
{
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using SamplePtr = std::unique_ptr<GstSample, SampleUnref>;

struct StructureFree
{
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
    void operator()(gpointer p) const { g_free(p); }
};
using CharPtr = std::unique_ptr<gchar, GFree>;

// Initialises GStreamer once per process; throws Failure when it cannot.
void ensureInitialised();

// A new element of the named factory, owned by the caller (floating
// reference sunk). Throws Failure when the plugin is missing.
ElementPtr makeElement(const char* factory);

// Adds elements to a bin; the bin takes its own references.
void addToBin(GstElement* bin, std::initializer_list<GstElement*> elements);
// Links elements in a chain; throws Failure on a refused link.
void linkChain(std::initializer_list<GstElement*> elements);

} // namespace kelvora::gst
