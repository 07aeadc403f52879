#pragma once

namespace sp::sdl {

/// How the window gives memory back to the system. By default the C library keeps what a
/// released scene freed inside its heaps (it raises its mapping threshold after the first large
/// free, and the decoding thread has a heap of its own), so the resident size grew with every
/// scene played: a play-through peaked about 6 MiB higher.
///
/// Call once, before anything large is allocated: from then on every allocation of 1 MiB or more
/// is mapped on its own and unmapped as it is freed. Smaller ones stay in the heap, where the
/// software renderer's per-draw scratch surfaces are reused frame after frame instead of
/// costing fresh pages (a lower threshold cost Home about 190 page faults a frame). Does
/// nothing where the C library has no such setting.
void mapLargeAllocationsApart();

/// Hands the heap's free pages back; a walk over the heap, meant for when a scene has gone.
void returnFreedMemory();

} // namespace sp::sdl
