// The benchmarks of the frame as the running program pays for it, hot and cold, camera
// still and moving, beside every tile drawn and the floor. They run on the program's own
// session (ProgramSession), which must exist while they run.
#pragma once

namespace bench {

void register_frame_benchmarks();

} // namespace bench
