// The headless benchmarks of the device: the frame, its floor and Present, lines and
// box scenes. Registered against the sessions they run on, which outlive the run.
#pragma once

#include "session.h"

namespace bench {

void register_device_benchmarks(ProgramSession& program, DeviceSession& device);

} // namespace bench
