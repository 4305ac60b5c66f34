/*
 * Runs the program one frame at a time: the keys and resize due before a frame are queued and
 * dispatched, the frame is drawn, and if it was asked for its pixels are read back and written as
 * PNG. Pixels come from the device's back buffer and, on request, from the window's SDL surface,
 * and both pass through an Image. The first failure fills the shared error string and ends the
 * run, leaving files already written in place.
 */
#include "capture/capture.h"

#include "app/winmain.h"
#include "capture/headless_program.h"
#include "capture/png_io.h"
#include "graphics/device.h"
#include "scene/frame.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

// A key press as the window system delivers it: down, then up.
void press(SDL_Window* window, int scancode)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(window);
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

std::string frame_path(const CaptureOptions& options, int frame, const char* suffix)
{
    // The number is padded to four digits but never cut: frame 7 gives frame-0007.png and frame
    // 12345 gives frame-12345.png. Even frame 10000000 with the longer suffix fits in the buffer.
    char name[64];
    std::snprintf(name, sizeof name, "frame-%04d%s.png", frame, suffix);
    return (std::filesystem::path(options.outputDirectory) / name).string();
}

bool write_back_buffer(const std::string& path, std::string& error)
{
    IDirect3DSurface9* surface = nullptr;
    D3DSURFACE_DESC desc = {};
    D3DLOCKED_RECT locked = {};
    // The calls depend on each other in this order and stop at the first failure. Locking comes
    // last, so the failure path has no lock to undo, only a reference to release if GetBackBuffer
    // gave one.
    if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)) ||
        FAILED(surface->GetDesc(&desc)) ||
        FAILED(surface->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
        if (surface != nullptr) {
            surface->Release();
        }
        error = "cannot read the back buffer";
        return false;
    }
    // The pixels must be copied out before UnlockRect, after which pBits is no longer valid.
    const Image image = image_from_pixels(locked.pBits, static_cast<int>(desc.Width),
                                          static_cast<int>(desc.Height), locked.Pitch);
    surface->UnlockRect();
    surface->Release();
    return write_png(path, image, error);
}

// The window's surface holds what the last Present put into the client area.
bool write_presented(SDL_Window* window, const std::string& path, std::string& error)
{
    SDL_Surface* shown = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    // The window owns its surface, so only this converted copy is freed below. The conversion
    // gives the 32-bit layout that image_from_pixels reads, whatever format the window uses.
    SDL_Surface* pixels =
        shown != nullptr ? SDL_ConvertSurfaceFormat(shown, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
    if (pixels == nullptr) {
        error = std::string("cannot read the presented image: ") + SDL_GetError();
        return false;
    }
    SDL_LockSurface(pixels);
    const Image image = image_from_pixels(pixels->pixels, pixels->w, pixels->h, pixels->pitch);
    SDL_UnlockSurface(pixels);
    SDL_FreeSurface(pixels);
    return write_png(path, image, error);
}

bool deliver_before(const CaptureOptions& options, int frame, SDL_Window* window)
{
    if (const auto keys = options.keys.find(frame); keys != options.keys.end()) {
        for (const int scancode : keys->second) {
            press(window, scancode);
        }
    }
    if (const auto size = options.resizes.find(frame); size != options.resizes.end()) {
        SDL_SetWindowSize(window, size->second.width, size->second.height);
    }
    // Dispatching happens for every frame, even with nothing scheduled, and after the pushes
    // above, so that input is handled before the frame is drawn. A false result ends the capture.
    MSG msg = {};
    return dispatch_messages(msg);
}

} // namespace

int run_capture(const CaptureOptions& options, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(options.outputDirectory, made);
    if (made) {
        error = "cannot create " + options.outputDirectory + ": " + made.message();
        return 1;
    }
    const HeadlessProgram program;
    if (!program.ready()) {
        error = program.error();
        return 1;
    }
    // Frames that are not written are still drawn, because later ones build on them: with 90
    // frames and no write list, 89 are drawn before the only file is made.
    for (int frame = 1; frame <= options.frames; ++frame) {
        if (!deliver_before(options, frame, program.sdl())) {
            error = "the window was closed before frame " + std::to_string(frame);
            return 1;
        }
        draw_frame();
        if (!writes_frame(options, frame)) {
            continue;
        }
        if (!write_back_buffer(frame_path(options, frame, ""), error) ||
            (options.presented &&
             !write_presented(program.sdl(), frame_path(options, frame, "-presented"), error))) {
            return 1;
        }
    }
    return 0;
}
