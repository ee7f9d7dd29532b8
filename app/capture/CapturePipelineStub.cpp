#include "CapturePipeline.h"

namespace kelvora {

// Replaced by the capture pipeline.
void runCapture(CaptureHost&) {}

} // namespace kelvora
