#include "print/PageBufferReserve.h"

#include <cstdlib>
#include <vector>

namespace {

// Two page buffers and the compressor's state, with room to spare.
constexpr std::size_t ReserveBytes = std::size_t(34) << 20;
// Below the least size that glibc maps on its own, so that every piece comes
// from the thread's heap and the pieces join into one block when freed.
constexpr std::size_t PieceBytes = std::size_t(64) << 10;

} // namespace

PageBufferReserve::PageBufferReserve()
{
    std::vector<void *> pieces;
    pieces.reserve(ReserveBytes / PieceBytes);
    for (std::size_t held = 0; held < ReserveBytes; held += PieceBytes)
        pieces.push_back(std::malloc(PieceBytes));
    // One more piece from the heap's top stays live above the others: their
    // joined block is then no longer the top, which a free would trim.
    m_pin = std::malloc(PieceBytes);
    for (void *piece : pieces)
        std::free(piece);
}

PageBufferReserve::~PageBufferReserve()
{
    std::free(m_pin);
}
