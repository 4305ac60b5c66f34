/*
 * Keeps one process-wide count of live objects, which RefCounted raises on construction and lowers
 * on destruction.
 */
#include "d3d9/api/refcount.h"
#include "d3d9/standin.h"

#include <atomic>

namespace standin::d3d9 {
namespace {

std::atomic<long>& live_count()
{
    static std::atomic<long> count{0};
    return count;
}

} // namespace

void count_live_object(long delta)
{
    live_count().fetch_add(delta);
}

long live_objects()
{
    return live_count().load();
}

} // namespace standin::d3d9
