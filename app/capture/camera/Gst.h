#pragma once

// GStreamer set-up and pipeline building for the camera module; the owning
// handles live in ui/GstPtr.h. Failures are thrown as CameraFault.

#include "ui/GstPtr.h"

#include <initializer_list>

namespace kelvora::gst {

// Initialises GStreamer once per process; throws when it cannot.
void ensureInitialised();

// A new element of the named factory, owned by the caller (floating
// reference sunk). Throws when the plugin is missing.
ElementPtr makeElement(const char* factory);

// Adds elements to a bin; the bin takes its own references.
void addToBin(GstElement* bin, std::initializer_list<GstElement*> elements);
// Links elements in a chain; throws on a refused link.
void linkChain(std::initializer_list<GstElement*> elements);

} // namespace kelvora::gst
