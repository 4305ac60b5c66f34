// The reference's Present: the back buffer stretched over the client area with bilinear
// filtering, pixel by pixel, from the rule alone (reference.h).
#include "reference.h"

#include <algorithm>

namespace reference {
namespace {

// Where destination index d samples n source pixels stretched over m: U = floor(256·u +
// 1/2) with u = ((2d + 1)·n - m) / (2·m), kept to [0, 256·(n - 1)]; the pixel mixes source
// index U / 256 with the next one, whose weight is U mod 256.
struct Tap {
    int index;
    unsigned weight;
};

Tap tap(int d, int n, int m)
{
    const long long numerator = 256LL * ((2LL * d + 1) * n - m) + m;
    const long long denominator = 2LL * m;
    long long u = numerator / denominator;
    u -= numerator % denominator < 0 ? 1 : 0;
    u = std::clamp<long long>(u, 0, 256LL * (n - 1));
    return {static_cast<int>(u / 256), static_cast<unsigned>(u % 256)};
}

// Each byte: (p·(256 - f) + q·f + 128) / 256, rounded down.
std::uint32_t mix(std::uint32_t p, std::uint32_t q, unsigned f)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const unsigned a = (p >> shift) & 0xFFu;
        const unsigned b = (q >> shift) & 0xFFu;
        out |= ((a * (256 - f) + b * f + 128) / 256) << shift;
    }
    return out;
}

} // namespace

std::vector<Expected> presented(const std::vector<Expected>& pixels, int sw, int sh, int dw, int dh)
{
    std::vector<Tap> columns;
    for (int x = 0; x < dw; ++x) {
        columns.push_back(tap(x, sw, dw));
    }
    std::vector<Expected> out(static_cast<std::size_t>(dw) * dh);
    for (int y = 0; y < dh; ++y) {
        const Tap ty = tap(y, sh, dh);
        const Expected* top = &pixels[static_cast<std::size_t>(ty.index) * sw];
        const Expected* bottom = ty.weight > 0 ? top + sw : top;
        for (int x = 0; x < dw; ++x) {
            const Tap tx = columns[static_cast<std::size_t>(x)];
            const int x2 = tx.weight > 0 ? tx.index + 1 : tx.index;
            Expected& to = out[static_cast<std::size_t>(y) * dw + x];
            to.lo = mix(mix(top[tx.index].lo, top[x2].lo, tx.weight),
                        mix(bottom[tx.index].lo, bottom[x2].lo, tx.weight), ty.weight);
            const bool exact = top[tx.index].lo == top[tx.index].hi && top[x2].lo == top[x2].hi &&
                               bottom[tx.index].lo == bottom[tx.index].hi &&
                               bottom[x2].lo == bottom[x2].hi;
            to.hi = exact ? to.lo
                          : mix(mix(top[tx.index].hi, top[x2].hi, tx.weight),
                                mix(bottom[tx.index].hi, bottom[x2].hi, tx.weight), ty.weight);
        }
    }
    return out;
}

} // namespace reference
