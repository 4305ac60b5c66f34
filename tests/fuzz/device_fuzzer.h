// The device fuzzer's entry points, as libFuzzer calls them; the corpus replay calls
// them too, and shuts the device down at the end to check that nothing is left alive.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Releases the device and the Direct3D object and destroys the window.
void device_fuzzer_shutdown();
