// Heap allocations of one size that fail on request, as when memory runs out: lets a
// test see the software device refuse to be made, by refusing the size of the device
// object, without a control of the device's own.
#pragma once

#include <cstddef>

// While set, every global operator new of exactly `bytes` fails (std::bad_alloc, or
// null for the nothrow forms); zero, the start, refuses nothing.
void refuse_allocations_of(std::size_t bytes);
