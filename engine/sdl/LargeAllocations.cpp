#include "sdl/LargeAllocations.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace sp::sdl {

void mapLargeAllocationsApart() {
#if defined(__GLIBC__)
    // Its default threshold, set explicitly, so that it no longer moves.
    constexpr int kThresholdBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kThresholdBytes);
#endif
}

} // namespace sp::sdl
