// The message queue: PeekMessageW, PostMessageW, SendMessageW, DispatchMessageW,
// PostQuitMessage. One thread, one queue: the window system's events join the posted
// messages in the order they happen, and WM_QUIT comes out only when nothing else waits.
#include "win32/backend.h"

#include <algorithm>
#include <deque>

namespace {

using standin::win32::detail::fail;

// The quit request is kept apart from the deque as a flag and a code, so it holds no place among
// the messages and can wait until they are gone.
struct MessageQueue {
    std::deque<MSG> messages;
    bool quit_pending = false;
    int quit_code = 0;
};

MessageQueue queue;

// The window filter that asks for messages posted to no window.
HWND const thread_messages = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

MSG make_message(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The time is taken when the message is made, not when it is read; the cursor point stays {0,
    // 0}.
    return {window, message, wParam, lParam, standin::win32::detail::message_time(), {0, 0}};
}

bool matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax)
{
    // Three cases: the thread filter takes only messages with a null window, a null filter takes
    // every message, and any other handle takes only its own.
    if (window == thread_messages ? msg.hwnd != nullptr : window != nullptr && msg.hwnd != window) {
        return false;
    }
    if (filterMin == 0 && filterMax == 0) {
        return true;
    }
    // Both ends are included: 0x0100 to 0x0102 lets WM_KEYDOWN (0x0100) and WM_CHAR (0x0102)
    // through but not WM_SIZE (0x0005). A minimum above the maximum matches nothing.
    return msg.message >= filterMin && msg.message <= filterMax;
}

BOOL take_quit(MSG* msg, UINT removeMsg)
{
    *msg = make_message(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quit_code), 0);
    // Without PM_REMOVE the flag stays set, so the next peek on an empty queue makes WM_QUIT
    // again.
    if ((removeMsg & PM_REMOVE) != 0) {
        queue.quit_pending = false;
    }
    return TRUE;
}

} // namespace

namespace standin::win32::detail {

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.messages.push_back(make_message(window, message, wParam, lParam));
}

// Two calls in a row come out in reverse order, the later one first.
void post_front(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    queue.messages.push_front(make_message(window, message, wParam, lParam));
}

bool is_queued(HWND window, UINT message)
{
    return std::any_of(queue.messages.begin(), queue.messages.end(), [&](const MSG& msg) {
        return msg.hwnd == window && msg.message == message;
    });
}

void remove_messages_of(HWND window)
{
    std::erase_if(queue.messages, [window](const MSG& msg) { return msg.hwnd == window; });
}

} // namespace standin::win32::detail

BOOL WINAPI PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeMsg)
{
    if (msg == nullptr) {
        fail(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (window != nullptr && window != thread_messages && !IsWindow(window)) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Must come before the search: translated events are pushed onto this deque, which would
    // invalidate an iterator already found.
    standin::win32::detail::drain_events();
    auto& messages = queue.messages;
    const auto found = std::find_if(messages.begin(), messages.end(), [&](const MSG& m) {
        return matches(m, window, filterMin, filterMax);
    });
    if (found != messages.end()) {
        *msg = *found;
        if ((removeMsg & PM_REMOVE) != 0) {
            messages.erase(found);
            // Skipped for a mere look, so a message peeked at twice and then taken is noted once.
            standin::win32::detail::note_key_message(*msg);
        }
        return TRUE;
    }
    // Tests the whole queue, not the filter: a queued message the filter rejects still holds
    // WM_QUIT back, and once the queue is empty WM_QUIT comes whatever the filter.
    if (messages.empty() && queue.quit_pending) {
        return take_quit(msg, removeMsg);
    }
    return FALSE;
}

BOOL WINAPI PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window != nullptr && !IsWindow(window)) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // The window system's events that happened before this post go first.
    standin::win32::detail::drain_events();
    standin::win32::detail::post(window, message, wParam, lParam);
    return TRUE;
}

// Bypasses the queue: the window procedure runs inside this call, ahead of anything posted.
LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC procedure = standin::win32::detail::procedure_of(window);
    if (procedure == nullptr) {
        fail(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return procedure(window, message, wParam, lParam);
}

LRESULT WINAPI DispatchMessageW(const MSG* msg)
{
    // A window destroyed since the post is caught here, so its message is dropped without the
    // error SendMessageW would record.
    if (msg == nullptr || msg->message == WM_QUIT || msg->hwnd == nullptr || !IsWindow(msg->hwnd)) {
        return 0;
    }
    return SendMessageW(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode)
{
    // A second call before WM_QUIT is taken replaces the exit code and still gives one message.
    queue.quit_pending = true;
    queue.quit_code = exitCode;
}
