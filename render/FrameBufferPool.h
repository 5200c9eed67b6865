#pragma once
// FrameBufferPool: memory for the pixels of frames rendered one after
// another, kept from one frame to the next.
//
// A pixmap made by the pool works over a block of the pool's memory and
// gives the block back when it is destroyed; the next pixmap of that size
// takes the same block. Fresh memory would be faulted in (and zeroed by the
// system) page by page for every frame, which counts when several frames
// render side by side and share the memory's bandwidth.
//
// The pool keeps at most inq_most_kept() blocks that no pixmap uses;
// blocks given back beyond that are freed. It is thread-safe, and its
// pixmaps may outlive it (they then free their blocks themselves).

#include <cstddef>
#include <memory>

#include "platform/rasterkit/KRVPixmap.h"

class FrameBufferPool {
  public:
    // Keeps up to most_kept unused blocks (at least 1).
    explicit FrameBufferPool(int most_kept);
    ~FrameBufferPool();
    FrameBufferPool(const FrameBufferPool&) = delete;
    FrameBufferPool& operator=(const FrameBufferPool&) = delete;

    // A pixmap of width x height pixels of type, packed rows, whose bytes
    // are left as the block's last user left them: every byte must be
    // written before it is read. Its block is an unused one of the pool
    // when one is large enough (and no more than twice the size, so a small
    // frame does not hold a large block), else a new one. The pixmap may be
    // changed like any other (a filter may put pixels of its own in place of
    // the block's); the block goes back to the pool when it is destroyed.
    // Null for an unknown type, a size below 1 x 1, or when memory cannot
    // be had.
    std::unique_ptr<KRVPixmap> make_pixmap(int width, int height, PixType type);

    int inq_most_kept() const;
    // Blocks unused now, and blocks allocated since the pool was made.
    int inq_blocks_kept() const;
    int inq_blocks_made() const;

  private:
    class Blocks;
    class PooledPixmap;
    std::shared_ptr<Blocks> m_blocks;
};
