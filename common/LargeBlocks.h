#pragma once

#include <cstddef>

// Memory for large blocks that are filled at once, as the texts and rows of a long
// list are: in huge pages where the system offers them, so that filling a block
// costs one page fault instead of hundreds.
namespace LargeBlocks {

// The size from which blocks go to huge pages, and their granularity.
inline constexpr std::size_t HugePageSize = std::size_t(2) * 1024 * 1024;

// At least size bytes; the pointer goes back to release() with the same size.
void *allocate(std::size_t size);
void release(void *block, std::size_t size);

} // namespace LargeBlocks
