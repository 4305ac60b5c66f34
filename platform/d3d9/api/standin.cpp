// The process-wide switches of the test interface (standin.h); the readings of a device
// are in device.cpp, the count of live objects in refcount.cpp.
#include "d3d9/standin.h"

#include <atomic>

namespace standin::d3d9 {
namespace {

struct Switches {
    std::atomic<bool> lost{false};
    std::atomic<bool> immediately{false};
    PresentObserver observer = nullptr;
    void* observer_context = nullptr;
};

Switches& switches()
{
    static Switches all;
    return all;
}

} // namespace

void set_devices_lost(bool on)
{
    switches().lost.store(on);
}

bool devices_lost()
{
    return switches().lost.load();
}

void set_present_immediately(bool on)
{
    switches().immediately.store(on);
}

bool present_immediately()
{
    return switches().immediately.load();
}

void set_present_observer(PresentObserver observer, void* context)
{
    switches().observer = observer;
    switches().observer_context = context;
}

void notify_present()
{
    if (switches().observer != nullptr) {
        switches().observer(switches().observer_context);
    }
}

} // namespace standin::d3d9
