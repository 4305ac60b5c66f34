// The client area that Present draws into (client_area.h), in a page: memory of the
// canvas's size, whose rectangles are converted to the canvas's RGBA and put on it through
// putImageData's dirty rectangle, so only what changed is sent. A resize clears the canvas
// and the browser may drop a 2-D canvas's pixels: either forgets the window's picture.
// Presents are paced by the page's animation frames: the wait gives control back to the
// browser, so the loop runs one frame per animation frame, and none in a hidden page, which
// gets no animation frames.
#include "win32/client_area.h"
#include "win32/browser/layer.h"

#include <cstring>

// X8R8G8B8 (bytes B, G, R, X in memory) to R, G, B, A with A opaque, four pixels at a time
// with SIMD128 where the build has it; the number of pixels converted.
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace {

int convert_fours(const std::uint32_t* from, std::uint32_t* to, int count)
{
    const v128_t opaque = wasm_i32x4_splat(static_cast<std::int32_t>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const v128_t p = wasm_v128_load(from + i);
        const v128_t swapped =
            wasm_i8x16_shuffle(p, p, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15);
        wasm_v128_store(to + i, wasm_v128_or(swapped, opaque));
    }
    return i;
}

} // namespace
#else
namespace {

int convert_fours(const std::uint32_t* /*from*/, std::uint32_t* /*to*/, int /*count*/)
{
    return 0;
}

} // namespace
#endif

namespace {

using standin::win32::detail::PageSize;
using standin::win32::detail::WindowRecord;

struct ClientAreaState {
    std::vector<std::uint32_t> pixels; // X8R8G8B8, as the device draws
    std::vector<std::uint32_t> rgba;   // the same in the canvas's byte order
    std::vector<int> rects;            // left, top, right, bottom of each
};

ClientAreaState client_area;

// The same, the rest of a row after the fours.
void convert_row(const std::uint32_t* from, std::uint32_t* to, int count)
{
    for (int i = convert_fours(from, to, count); i < count; ++i) {
        const std::uint32_t p = from[i];
        to[i] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
    }
}

void convert(const standin::win32::ClientRect& r, int width)
{
    for (int y = r.top; y < r.bottom; ++y) {
        const std::size_t at = static_cast<std::size_t>(y) * width + r.left;
        convert_row(client_area.pixels.data() + at, client_area.rgba.data() + at, r.right - r.left);
    }
}

bool same(PageSize a, PageSize b)
{
    return a.width == b.width && a.height == b.height;
}

} // namespace

namespace standin::win32 {

Client client_pixels(HWND window, ClientPixels& out)
{
    WindowRecord* record = detail::find_window(window);
    if (record == nullptr || window != detail::page_window()) {
        return Client::gone;
    }
    const PageSize size = detail::page_client_size();
    if (detail::page_take_lost() || !same(size, record->frame->shown_size)) {
        record->picture = 0;
        record->frame->shown_size = size;
    }
    if (!record->visible || record->frame->minimized || size.width <= 0 || size.height <= 0) {
        return Client::empty;
    }
    const std::size_t count = static_cast<std::size_t>(size.width) * size.height;
    client_area.pixels.resize(count);
    client_area.rgba.resize(count);
    out = {client_area.pixels.data(), size.width, size.height, size.width * 4, record->picture};
    return Client::ready;
}

Shown show_client_rects(HWND window, const ClientRect* rects, int count, std::uint64_t picture)
{
    WindowRecord* record = detail::find_window(window);
    const PageSize size = record != nullptr ? record->frame->shown_size : PageSize{};
    if (record == nullptr || !same(size, detail::page_client_size()) ||
        client_area.pixels.size() != static_cast<std::size_t>(size.width) * size.height) {
        return Shown::failed; // not the client area client_pixels handed out
    }
    client_area.rects.resize(static_cast<std::size_t>(count) * 4);
    for (int i = 0; i < count; ++i) {
        convert(rects[i], size.width);
        std::memcpy(client_area.rects.data() + static_cast<std::ptrdiff_t>(i) * 4, &rects[i],
                    sizeof(int) * 4);
    }
    const auto* rgba = reinterpret_cast<const std::uint8_t*>(client_area.rgba.data());
    if (!detail::page_put(rgba, size.width, size.height, client_area.rects.data(), count)) {
        return Shown::failed;
    }
    record->picture = picture;
    if (detail::page_take_lost()) {
        record->picture = 0;
        return Shown::lost;
    }
    return Shown::kept;
}

bool wait_for_display_refresh(HWND /*window*/)
{
    detail::page_wait_frame();
    return true;
}

double display_refresh_rate(HWND /*window*/)
{
    return 60.0; // a page is not told its display's rate; animation frames pace it anyway
}

} // namespace standin::win32
