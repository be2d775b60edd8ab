#pragma once

// Keeps the memory of a printed page's write buffers with the printing thread
// while it lives. Qt's PDF engine, which also feeds the system's printers, takes
// two 16 MiB buffers for every page it ends. Freed at the top of the thread's
// heap, glibc hands them back to the system and faults them in again for the
// next page, each time with a flush of every processor's address cache, which
// costs more than the page's drawing. A free block of that size kept below a
// live one is reused from page to page instead; its memory is only touched where
// the engine writes. Elsewhere than glibc it is a block held for the print.
class PageBufferReserve
{
public:
    PageBufferReserve();
    ~PageBufferReserve();
    PageBufferReserve(const PageBufferReserve &) = delete;
    PageBufferReserve &operator=(const PageBufferReserve &) = delete;

private:
    void *m_pin = nullptr;
};
