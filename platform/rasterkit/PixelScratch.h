#pragma once
// PixelScratch: reusable memory for the temporary pixmaps of one drawing
// call (converted or reduced sources).
//
// Fresh large blocks cost a page fault per page on every call; a few blocks
// are kept between calls instead (at most kMaxBytes in all) and handed out
// again. Thread-safe. Blocks are not cleared: users write every byte they
// read.
#include <cstddef>
#include <memory>

#include "platform/rasterkit/KRVPixmap.h"

class PixelScratch {
  public:
    static constexpr size_t kMaxBytes = size_t{160} << 20;

    // A colour-and-alpha pixmap (4 samples of bits_per_sample bits) of the
    // given size over a scratch block, uninitialised; it gives the block
    // back when destroyed. Invalid when memory cannot be had.
    class Pixmap {
      public:
        Pixmap(int width, int height, int bits_per_sample);
        ~Pixmap();
        Pixmap(const Pixmap&) = delete;
        Pixmap& operator=(const Pixmap&) = delete;
        KRVPixmap& get() { return m_pixmap; }

      private:
        std::unique_ptr<unsigned char[]> m_block;
        size_t m_size = 0;
        KRVPixmap m_pixmap;
    };

  private:
    static std::unique_ptr<unsigned char[]> take(size_t bytes, size_t* size);
    static void give(std::unique_ptr<unsigned char[]> block, size_t size);
};
