// Inside the window layer only: the table of windows, one record a window. A handle is a number
// looked up in the table, never reused, so a stale handle is only ever a failed lookup. A record
// (with the members `window_class` and `dying`) is good until the table next changes.
#pragma once

#include "win32/layer.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace standin::win32::detail {

template <typename Record> class WindowTable {
public:
    HWND add(Record record)
    {
        const std::uintptr_t handle = next_handle_++;
        windows_.emplace(handle, std::move(record));
        return reinterpret_cast<HWND>(handle);
    }

    // The record of a window in the table, one being destroyed too; null for any other.
    Record* find(HWND window)
    {
        const auto found = windows_.find(key_of(window));
        return found == windows_.end() ? nullptr : &found->second;
    }

    bool erase(HWND window) { return windows_.erase(key_of(window)) != 0; }

    // Marks the window as on its way out; false when it already is, or is no window.
    bool start_dying(HWND window)
    {
        Record* record = find(window);
        if (record == nullptr || record->dying) {
            return false;
        }
        record->dying = true;
        return true;
    }

    WNDPROC procedure_of(HWND window)
    {
        const Record* record = find(window);
        return record == nullptr ? nullptr : record->window_class.procedure;
    }

    bool has_class(ATOM atom) const
    {
        return std::any_of(windows_.begin(), windows_.end(), [atom](const auto& entry) {
            return entry.second.window_class.atom == atom;
        });
    }

    // The windows not being destroyed, oldest first, that `wanted` takes.
    template <typename Wanted> std::vector<HWND> live(Wanted wanted) const
    {
        std::vector<std::uintptr_t> handles;
        for (const auto& [handle, record] : windows_) {
            if (!record.dying && wanted(record)) {
                handles.push_back(handle);
            }
        }
        std::sort(handles.begin(), handles.end());
        std::vector<HWND> windows;
        for (const std::uintptr_t handle : handles) {
            windows.push_back(reinterpret_cast<HWND>(handle));
        }
        return windows;
    }
    std::vector<HWND> live() const
    {
        return live([](const Record&) { return true; });
    }

private:
    static std::uintptr_t key_of(HWND window) { return reinterpret_cast<std::uintptr_t>(window); }

    std::unordered_map<std::uintptr_t, Record> windows_;
    std::uintptr_t next_handle_ = 0x10010;
};

} // namespace standin::win32::detail
