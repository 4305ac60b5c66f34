// Inside the device stand-in: the bookkeeping behind a cheap IDirect3DDevice9::Clear, per
// row the columns that draws (or partial clears) may have changed since the last full Clear.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace standin::d3d9 {

// Per band of 8 rows a span [lo, hi) of columns; outside the spans the buffer still holds
// the value of its last full Clear. Spans only grow until reset, so they may cover more
// than was written, never less. Bands rather than rows keep marking a line to a few
// updates; the storage is made once, so marking never allocates.
class RowSpans {
public:
    static constexpr int kBandShift = 3;

    RowSpans() = default;
    RowSpans(int rows, int width)
        : lo_(bands(rows), width), hi_(bands(rows), 0), rows_(rows), width_(width),
          first_(static_cast<int>(bands(rows))), last_(-1)
    {
    }

    // Rows first..last (inclusive), columns [lo, hi); all inside the buffer.
    void add(int first, int last, int lo, int hi)
    {
        first >>= kBandShift;
        last >>= kBandShift;
        first_ = std::min(first_, first);
        last_ = std::max(last_, last);
        for (int band = first; band <= last; ++band) {
            const auto b = static_cast<std::size_t>(band);
            lo_[b] = std::min(lo_[b], lo);
            hi_[b] = std::max(hi_[b], hi);
        }
    }

    void reset()
    {
        for (int band = first_; band <= last_; ++band) {
            lo_[static_cast<std::size_t>(band)] = width_;
            hi_[static_cast<std::size_t>(band)] = 0;
        }
        first_ = static_cast<int>(lo_.size());
        last_ = -1;
    }

    // Calls f(row, lo, hi) for every row with a non-empty span.
    template <typename F> void for_each(F f) const
    {
        for (int band = first_; band <= last_; ++band) {
            const auto b = static_cast<std::size_t>(band);
            const int end = std::min(rows_, (band + 1) << kBandShift);
            for (int row = band << kBandShift; row < end && lo_[b] < hi_[b]; ++row) {
                f(row, lo_[b], hi_[b]);
            }
        }
    }

private:
    static std::size_t bands(int rows)
    {
        return static_cast<std::size_t>((rows + (1 << kBandShift) - 1) >> kBandShift);
    }

    std::vector<int> lo_;
    std::vector<int> hi_;
    int rows_ = 0;
    int width_ = 0;
    int first_ = 0; // the bands that may hold spans: first_..last_
    int last_ = -1;
};

// What a buffer is known to hold between Clears: when known, the value of its last full
// Clear everywhere outside the spans.
template <typename T> struct ClearedBuffer {
    bool known = false;
    T value{};
    RowSpans dirty;
};

} // namespace standin::d3d9
