// Test helpers for the software device: a hidden window on SDL's dummy driver, a device
// on it, vertices given in screen coordinates, and the back buffer read back through
// GetBackBuffer and LockRect.
#pragma once

#include "d3d9/d3d9.h"
#include "d3d9/standin.h"
#include "test_presentation.h"
#include "win32/win32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

struct SDL_Window;

namespace d3d9_test {

// The program's vertex: D3DFVF_XYZ | D3DFVF_DIFFUSE.
struct Vertex {
    float x, y, z;
    D3DCOLOR colour;
};

using Pixel = std::pair<int, int>; // (x, y)
using PixelSet = std::set<Pixel>;

inline constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;
inline constexpr std::uint32_t kBackground = 0xFF000000u; // black, as Clear stores it

// A window of the window layer, destroyed with the object.
class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    HWND handle() const { return window_; }
    void destroy();

private:
    HWND window_ = nullptr;
};

// A device presenting immediately on a window of its own: a client of window_width x
// window_height, a back buffer of width x height. device() is null when it cannot be had.
class WindowedDevice {
public:
    WindowedDevice(int window_width, int window_height, int width = 800, int height = 600);
    ~WindowedDevice();
    WindowedDevice(const WindowedDevice&) = delete;
    WindowedDevice& operator=(const WindowedDevice&) = delete;

    IDirect3DDevice9* device() const { return device_; }
    HWND window() const { return window_.handle(); }
    SDL_Window* sdl() const;

private:
    TestWindow window_;
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

// The pixels of a back buffer, row-major, read through GetBackBuffer and LockRect.
std::vector<std::uint32_t> read_back_buffer(IDirect3DDevice9* device, int width, int height);

class DeviceTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override;
    void TearDown() override;

    // A vertex at screen position (x, y) and depth z, for identity transforms: the
    // inverse of the viewport mapping.
    static Vertex at(double x, double y, float z = 0.5f, D3DCOLOR colour = kWhite);
    // Draws the vertices in one call inside a scene; returns DrawPrimitive's result.
    HRESULT draw(D3DPRIMITIVETYPE type, const std::vector<Vertex>& vertices, UINT count);
    HRESULT draw_line(const Vertex& a, const Vertex& b) { return draw(D3DPT_LINELIST, {a, b}, 1); }
    std::vector<std::uint32_t> pixels() { return read_back_buffer(device_, kWidth, kHeight); }
    std::uint32_t pixel(int x, int y) { return pixels()[static_cast<std::size_t>(y) * kWidth + x]; }
    // Every pixel that differs from the background.
    PixelSet lit(std::uint32_t background = kBackground);
    void set(D3DRENDERSTATETYPE state, DWORD value);
    void clear(D3DCOLOR colour = 0xFF000000u, float z = 1.0f);

    TestWindow window_{kWidth, kHeight};
    IDirect3D9* direct3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

} // namespace d3d9_test
