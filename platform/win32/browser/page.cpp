// The browser backend's calls into the page: the JavaScript object Module.page that draws
// the window's frame, holds its canvas and queues what the person does (web/page.js; under
// node a test's stand-in with the same members). Only this file speaks JavaScript.
#include "win32/browser/layer.h"

#include <emscripten/emscripten.h>

#include <array>
#include <malloc.h>

namespace {

// clang-format off
EM_JS(int, js_page_present, (), {
    return typeof Module.page == "object" && Module.page !== null ? 1 : 0;
});

// Writes the reason the page cannot show the window into `why`; returns its length, 0 when
// the window is open.
EM_JS(int, js_page_open, (const char* title, int width, int height, char* why, int size), {
    const reason = Module.page.open(UTF8ToString(title), width, height) || "";
    stringToUTF8(reason, why, size);
    return reason.length;
});

EM_JS(void, js_page_close, (), { Module.page.close(); });
EM_JS(void, js_page_show, (int visible), { Module.page.show(visible != 0); });

EM_JS(void, js_page_set_state, (int state), { Module.page.setState(state); });
EM_JS(int, js_page_take_lost, (), { return Module.page.takeLost() ? 1 : 0; });

EM_JS(void, js_page_client_size, (int* out), {
    const size = Module.page.clientSize();
    HEAP32[out >> 2] = size[0];
    HEAP32[(out >> 2) + 1] = size[1];
});

// `out` takes four ints: left, top, width, height.
EM_JS(void, js_page_frame_rect, (int* out), {
    const rect = Module.page.frameRect();
    for (let i = 0; i < 4; ++i) {
        HEAP32[(out >> 2) + i] = rect[i];
    }
});

// The oldest queued event: its kind (an index of `kinds`, 0 when none waits), its flags and
// size in `fields`, a key's code in `code`.
EM_JS(int, js_page_next_event, (int* fields, char* code, int size), {
    const kinds = [ "", "key", "resize", "close", "state" ];
    const event = Module.page.events.shift();
    if (event === undefined) {
        return 0;
    }
    const values = [ event.up, event.repeat, event.alt, event.ctrl, event.numLock,
                     event.capsLock, event.width, event.height, event.state ];
    for (let i = 0; i < values.length; ++i) {
        HEAP32[(fields >> 2) + i] = values[i] ? values[i] : 0;
    }
    stringToUTF8(event.code || "", code, size);
    return Math.max(0, kinds.indexOf(event.kind));
});

// Each rectangle goes through putImageData's dirty rectangle, so only it is sent; the page
// counts the present and learns how much memory the program has and how much of its heap is
// in use. The image is a view of the program's memory, made again each time: memory that
// grows is a new buffer.
EM_JS(int, js_page_put, (const unsigned char* rgba, int width, int height, const int* rects,
                         int count, int heap), {
    const page = Module.page;
    if (page.canvas.width != width || page.canvas.height != height) {
        return 0;
    }
    ++page.presents;
    page.memory = HEAPU8.length;
    page.heap = heap;
    const view = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    const image = typeof ImageData == "function" ? new ImageData(view, width, height)
                                                 : { data: view, width: width, height: height };
    for (let i = 0; i < count; ++i) {
        const r = (rects >> 2) + 4 * i;
        const left = HEAP32[r];
        const top = HEAP32[r + 1];
        page.context.putImageData(image, 0, 0, left, top, HEAP32[r + 2] - left,
                                  HEAP32[r + 3] - top);
    }
    return 1;
});

EM_ASYNC_JS(void, js_page_wait_frame, (), {
    await Module.page.nextFrame();
});
// clang-format on

constexpr int kReasonSize = 256;
constexpr int kCodeSize = 64;

} // namespace

namespace standin::win32::detail {

bool page_present()
{
    return js_page_present() != 0;
}

bool page_open(const std::string& title, int width, int height, std::string& why)
{
    std::array<char, kReasonSize> reason{};
    if (js_page_open(title.c_str(), width, height, reason.data(), kReasonSize) == 0) {
        return true;
    }
    why = reason.data();
    return false;
}

void page_close()
{
    js_page_close();
}

void page_show(bool visible)
{
    js_page_show(visible ? 1 : 0);
}

void page_set_state(int state)
{
    js_page_set_state(state);
}

bool page_take_lost()
{
    return js_page_take_lost() != 0;
}

PageSize page_client_size()
{
    std::array<int, 2> size{};
    js_page_client_size(size.data());
    return {size[0], size[1]};
}

RECT page_frame_rect()
{
    std::array<int, 4> r{};
    js_page_frame_rect(r.data());
    return {r[0], r[1], r[0] + r[2], r[1] + r[3]};
}

PageEvent page_next_event()
{
    std::array<int, 9> fields{};
    std::array<char, kCodeSize> code{};
    PageEvent event;
    event.kind = static_cast<PageEvent::Kind>(
        js_page_next_event(fields.data(), code.data(), static_cast<int>(code.size())));
    event.code = code.data();
    event.release = fields[0] != 0;
    event.repeat = fields[1] != 0;
    event.alt = fields[2] != 0;
    event.control = fields[3] != 0;
    event.num_lock = fields[4] != 0;
    event.caps_lock = fields[5] != 0;
    event.size = {fields[6], fields[7]};
    event.state = fields[8];
    return event;
}

bool page_put(const std::uint8_t* rgba, int width, int height, const int* rects, int count)
{
    // The allocator's count of bytes in use, exact where the memory's size grows only in
    // steps: what a check for leaks reads.
    const int heap = static_cast<int>(mallinfo().uordblks);
    return js_page_put(rgba, width, height, rects, count, heap) != 0;
}

void page_wait_frame()
{
    js_page_wait_frame();
}

} // namespace standin::win32::detail
