#include "sdl/SystemMemory.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace sp::sdl {

void mapLargeAllocationsApart() {
#if defined(__GLIBC__)
    // Pictures from about a third of a screenful up, and decoded sounds of a few seconds.
    constexpr int kMappedFromBytes = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kMappedFromBytes);
    // Room kept at the heap's top, so that the scratch surfaces of turned sprites (made and
    // freed at every draw) do not grow and shrink it, faulting fresh pages in, at each frame.
    constexpr int kKeptAtTopBytes = 512 * 1024;
    mallopt(M_TOP_PAD, kKeptAtTopBytes);
#endif
}

void returnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace sp::sdl
