#include "core/heap.h"

// Any header of the C library says which one it is (__GLIBC__).
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tavik {

void returnFreedHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void keepNoHeapSlack()
{
#if defined(__GLIBC__)
    // Also fixes the thresholds at their defaults instead of letting them
    // grow after a large block is freed: a decoded photograph then goes
    // back to the system at once rather than being kept for the next.
    mallopt(M_TOP_PAD, 0);
#endif
}

}  // namespace tavik
