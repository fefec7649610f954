// Giving memory that pictures freed back to the system. A decoded picture, a GPU copy of one
// (a software rasteriser keeps textures in the process) and an atlas page are large blocks;
// glibc's malloc raises its mmap threshold to the largest block freed (up to 32 MiB), after
// which blocks of that size come from the heap, and what they free there stays with the
// process: a run through every activity then holds the memory of all of them.
#pragma once
#include <cstddef>

namespace eng {

// A 256 x 128 picture and above.
constexpr size_t kLargeBlock = size_t(128) << 10;

// Blocks of `bytes` and more each get a mapping of their own, handed back as they are freed
// (glibc's dynamic threshold switched off). Nothing where the allocator is not glibc's.
void mapLargeBlocks(size_t bytes = kLargeBlock);
// Whether the frame loop's start calls mapLargeBlocks() (on; the benchmarks switch it off to
// measure how it was before).
inline bool mapLargeBlocksAtStart = true;

}  // namespace eng
