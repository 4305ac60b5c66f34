#include "d3d9/stages/present.h"

#include "d3d9/d3d9.h"
#include "d3d9/stages/stretch.h"

#include <atomic>

namespace standin::d3d9 {
namespace {

// Every picture sent in the process gets a number of its own, so that a window shows this
// device's last picture exactly when it says it shows that number.
std::uint64_t next_picture()
{
    static std::atomic<std::uint64_t> pictures{0};
    return ++pictures;
}

} // namespace

// Stretches each box into the client area; returns how many destination rectangles changed
// (empty ones left out).
int Presenter::stretch_boxes(const win32::ClientPixels& client, const PixelRect& back_buffer,
                             int boxes)
{
    const PixelRect to{client.pixels, client.width, client.height, client.pitch};
    int rects = 0;
    for (int i = 0; i < boxes; ++i) {
        const PixelBox& box = boxes_[static_cast<std::size_t>(i)];
        const PixelBox d =
            stretched_box(box, back_buffer.width, back_buffer.height, to.width, to.height);
        if (empty(d)) {
            continue;
        }
        stretch_box(back_buffer, to, box);
        rects_[static_cast<std::size_t>(rects++)] = {d.left, d.top, d.right, d.bottom};
    }
    return rects;
}

win32::Shown Presenter::send(HWND window, const win32::ClientPixels& client,
                             const PixelRect& back_buffer, const Damage* damage,
                             std::uint64_t picture)
{
    int boxes = 1;
    if (damage == nullptr) {
        boxes_[0] = {0, 0, back_buffer.width, back_buffer.height};
    } else {
        boxes = damage->rectangles(boxes_.data());
    }
    sent_ = stretch_boxes(client, back_buffer, boxes);
    return win32::show_client_rects(window, rects_.data(), sent_, picture);
}

// When the window lost some of the picture while the damage went, it gets all of it at once.
HRESULT Presenter::present(HWND window, const PixelRect& back_buffer, const Damage* damage,
                           bool& sent)
{
    sent = false;
    win32::ClientPixels client;
    const win32::Client found = win32::client_pixels(window, client);
    if (found != win32::Client::ready) {
        return found == win32::Client::empty ? D3D_OK : D3DERR_INVALIDCALL;
    }
    const std::uint64_t picture = next_picture();
    const bool whole = picture_ == 0 || client.picture != picture_;
    win32::Shown shown = send(window, client, back_buffer, whole ? nullptr : damage, picture);
    if (shown == win32::Shown::lost &&
        win32::client_pixels(window, client) == win32::Client::ready) {
        shown = send(window, client, back_buffer, nullptr, picture);
    }
    if (shown == win32::Shown::failed) {
        return D3DERR_INVALIDCALL;
    }
    picture_ = picture;
    sent = true;
    return D3D_OK;
}

} // namespace standin::d3d9
