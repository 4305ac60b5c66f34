// Inside the device stand-in: the bookkeeping behind a cheap IDirect3DDevice9::Clear, per
// band of rows the columns that draws (or partial clears) may have changed since the last
// full Clear.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin::d3d9 {

// Per band of 16 rows a span [lo, hi) of columns; outside the spans the buffer still holds
// the value of its last full Clear. Spans only grow until reset, so they may cover more
// than was written, never less. Bands rather than rows keep marking a line to a few
// updates; the storage is made once, so marking never allocates.
class RowSpans {
public:
    static constexpr int kBandShift = 4;

    RowSpans() = default;
    RowSpans(int rows, int width)
        : spans_(bands(rows), Span{width, 0}), rows_(rows), width_(width),
          first_(static_cast<int>(bands(rows))), last_(-1)
    {
    }

    // Rows first..last (inclusive), columns [lo, hi); all inside the buffer.
    void add(int first, int last, int lo, int hi)
    {
        const int top = first >> kBandShift;
        const int bottom = last >> kBandShift;
        first_ = std::min(first_, top);
        last_ = std::max(last_, bottom);
        for (int band = top; band <= bottom; ++band) {
            Span& span = spans_[static_cast<std::size_t>(band)];
            span.lo = std::min(span.lo, lo);
            span.hi = std::max(span.hi, hi);
        }
    }

    void reset()
    {
        for (int band = first_; band <= last_; ++band) {
            spans_[static_cast<std::size_t>(band)] = Span{width_, 0};
        }
        first_ = static_cast<int>(spans_.size());
        last_ = -1;
    }

    // Calls f(offset, count) for runs of elements, offset counted from the start of the
    // buffer, that together hold every span. Bands whose span is the whole width lie next
    // to each other in memory and come as one run.
    template <typename F> void for_each_run(F f) const
    {
        std::size_t run = 0; // whole rows waiting, from row run_from on
        std::size_t run_from = 0;
        const auto flush = [&] {
            if (run > 0) {
                f(run_from * static_cast<std::size_t>(width_), run * width_);
                run = 0;
            }
        };
        for (int band = first_; band <= last_; ++band) {
            const Span span = spans_[static_cast<std::size_t>(band)];
            if (span.lo >= span.hi) {
                flush();
                continue;
            }
            const int top = band << kBandShift;
            const int end = std::min(rows_, top + (1 << kBandShift));
            if (span.lo == 0 && span.hi == width_) {
                if (run == 0) {
                    run_from = static_cast<std::size_t>(top);
                }
                run += static_cast<std::size_t>(end - top);
                continue;
            }
            flush();
            for (int row = top; row < end; ++row) {
                f(static_cast<std::size_t>(row) * width_ + span.lo,
                  static_cast<std::size_t>(span.hi - span.lo));
            }
        }
        flush();
    }

private:
    struct Span {
        int lo;
        int hi;
    };

    static std::size_t bands(int rows)
    {
        return static_cast<std::size_t>((rows + (1 << kBandShift) - 1) >> kBandShift);
    }

    std::vector<Span> spans_;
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
