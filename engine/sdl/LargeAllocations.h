#pragma once

namespace sp::sdl {

/// Has every large allocation (a picture's pixels, a decoded sound) mapped on its own, so its
/// memory goes back to the system as soon as it is freed. By default the C library raises that
/// threshold after the first such free and takes later pictures from its heap, which keeps the
/// memory of every scene released so far: a play-through then peaked about 4 MiB higher.
/// Call once, before anything large is allocated. Does nothing where the C library has no
/// such setting.
void mapLargeAllocationsApart();

} // namespace sp::sdl
