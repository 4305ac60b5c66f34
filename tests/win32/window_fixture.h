// A window class whose procedure records every message it is sent, and helpers that
// push SDL events and take messages from the queue, for the window layer's tests.
#pragma once

#include "win32/win32.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

struct Sent {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // WM_NCCREATE and WM_CREATE: a copy of the creation data, which lives only as long as
    // the message.
    std::optional<CREATESTRUCTW> create;
};

// What the recording procedure answers where a test asks it to refuse.
struct ProcedureScript {
    LRESULT nccreate = TRUE;
    LRESULT create = 0;
    bool close_destroys = true; // WM_CLOSE goes on to DefWindowProcW
};

class WindowTest : public ::testing::Test {
protected:
    static constexpr const wchar_t* class_name = L"RecordingWindow";

    void SetUp() override;
    void TearDown() override;

    // An 800 x 600 window of the recording class; the messages of its creation are
    // cleared unless keep_messages.
    HWND create_window(DWORD style = WS_OVERLAPPEDWINDOW, bool keep_messages = false);

public:
    // Every message waiting in the queue, removed (WM_QUIT included, if it comes).
    static std::vector<MSG> take_all();
    static std::vector<UINT> messages_sent();

    // mod: SDL's modifier state; Num Lock on unless a test says otherwise.
    static void push_key(HWND window, SDL_Scancode scancode, bool down, Uint8 repeat = 0,
                         Uint16 mod = KMOD_NUM);
    static void push_window_event(HWND window, SDL_WindowEventID event, int data1 = 0,
                                  int data2 = 0);

    static std::vector<Sent>& sent();
    static ProcedureScript& script();

protected:
    HINSTANCE instance = nullptr;
    std::vector<HWND> windows;
};
