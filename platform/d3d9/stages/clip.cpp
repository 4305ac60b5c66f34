#include "d3d9/stages/clip.h"

#include <algorithm>
#include <cmath>

namespace standin::d3d9 {
namespace {

bool finite(const ClipVertex& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// Signed distances of a point to the six planes of the clip volume; inside is >= 0.
struct Distances {
    double d[6];
};

Distances distances(const ClipVertex& v)
{
    const double x = v.x;
    const double y = v.y;
    const double z = v.z;
    const double w = v.w;
    return {{w + x, w - x, w + y, w - y, z, w - z}};
}

ClipVertex lerp(const ClipVertex& a, const ClipVertex& b, double t)
{
    const auto mix = [t](float p, float q) {
        return static_cast<float>(static_cast<double>(p) + t * (static_cast<double>(q) - p));
    };
    return {mix(a.x, b.x), mix(a.y, b.y), mix(a.z, b.z), mix(a.w, b.w),
            mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

} // namespace

// Liang-Barsky in homogeneous coordinates: the segment is a + t(b - a), t in [0, 1]; each
// plane it crosses raises the entry parameter or lowers the exit one.
bool clip_segment(ClipVertex& a, ClipVertex& b, bool& end_cut)
{
    end_cut = false;
    // The common case first: both ends inside, nothing to cut. A NaN fails every test,
    // and inside with a finite w bounds x, y and z by it, so they are finite too.
    const Distances da = distances(a);
    const Distances db = distances(b);
    bool inside = a.w > 0.0f && b.w > 0.0f && std::isfinite(a.w) && std::isfinite(b.w);
    for (int i = 0; i < 6; ++i) {
        inside = inside && da.d[i] >= 0.0 && db.d[i] >= 0.0;
    }
    if (inside) {
        return true;
    }
    if (!finite(a) || !finite(b)) {
        return false;
    }
    double enter = 0.0;
    double leave = 1.0;
    for (int i = 0; i < 6; ++i) {
        const double p = da.d[i];
        const double q = db.d[i];
        if (p < 0.0 && q < 0.0) {
            return false;
        }
        if (p < 0.0) {
            enter = std::max(enter, p / (p - q));
        } else if (q < 0.0) {
            leave = std::min(leave, p / (p - q));
        }
    }
    if (enter > leave) {
        return false;
    }
    const ClipVertex start = enter > 0.0 ? lerp(a, b, enter) : a;
    const ClipVertex end = leave < 1.0 ? lerp(a, b, leave) : b;
    if (!(start.w > 0.0f) || !(end.w > 0.0f) || !finite(start) || !finite(end)) {
        return false;
    }
    a = start;
    b = end;
    end_cut = leave < 1.0;
    return true;
}

} // namespace standin::d3d9
