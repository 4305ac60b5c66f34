// Inside the device stand-in: the integer helpers of its exact arithmetic (the line walks,
// the stretch's sample positions).
#pragma once

#include <cstdint>

namespace standin::d3d9 {

using i64 = std::int64_t;

// Division rounding down and up, for a positive divisor.
inline i64 floor_div(i64 n, i64 d)
{
    const i64 q = n / d;
    return (n % d != 0 && n < 0) ? q - 1 : q;
}
inline i64 ceil_div(i64 n, i64 d)
{
    return -floor_div(-n, d);
}

} // namespace standin::d3d9
