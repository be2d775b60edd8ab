/*
 * Serves small blocks from operator new and large ones from 2 MiB-aligned memory marked for huge
 * pages.
 */
#include "common/LargeBlocks.h"

#include <cstdlib>
#include <new>

#include <sys/mman.h>

namespace LargeBlocks {

namespace {

std::size_t roundedUp(std::size_t size)
{
    // aligned_alloc needs a size that is a multiple of the alignment: 3 MiB becomes 4 MiB.
    return (size + HugePageSize - 1) / HugePageSize * HugePageSize;
}

} // namespace

void *allocate(std::size_t size)
{
    if (size < HugePageSize)
        return ::operator new(size);
    const std::size_t rounded = roundedUp(size);
    void *block = std::aligned_alloc(HugePageSize, rounded);
    if (!block)
        throw std::bad_alloc();
    // Only a hint: without huge pages the block is ordinary memory.
    madvise(block, rounded, MADV_HUGEPAGE);
    return block;
}

void release(void *block, std::size_t size)
{
    // The size picks the freeing call that matches the allocation.
    if (size < HugePageSize)
        ::operator delete(block);
    else
        std::free(block);
}

} // namespace LargeBlocks
