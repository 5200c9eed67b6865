/*
 * Lends memory blocks to temporary pixmaps and keeps returned ones in a process-wide pool for the
 * next call. A Pixmap takes a block in its constructor and gives it back in its destructor; one
 * mutex guards the pool, so the two may happen on different threads.
 */
#include "platform/rasterkit/PixelScratch.h"

#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace {

// bytes is the sum of the sizes in blocks; both change together under mutex.
struct Pool {
    std::mutex mutex;
    std::vector<std::pair<size_t, std::unique_ptr<unsigned char[]>>> blocks;
    size_t bytes = 0;
};

Pool& pool() {
    // Never destroyed: threads may give blocks back during exit.
    static Pool* p = new Pool();
    return *p;
}

}  // namespace

// The block may be larger than asked for. Its true size goes to *size and must be handed to give,
// or the pool's count would drift.
std::unique_ptr<unsigned char[]> PixelScratch::take(size_t bytes, size_t* size) {
    {
        Pool& p = pool();
        std::lock_guard<std::mutex> lock(p.mutex);
        // The smallest kept block that is large enough.
        int best = -1;
        for (size_t i = 0; i < p.blocks.size(); ++i) {
            if (p.blocks[i].first >= bytes &&
                (best < 0 || p.blocks[i].first < p.blocks[static_cast<size_t>(best)].first)) {
                best = static_cast<int>(i);
            }
        }
        if (best >= 0) {
            auto block = std::move(p.blocks[static_cast<size_t>(best)]);
            p.blocks.erase(p.blocks.begin() + best);
            p.bytes -= block.first;
            *size = block.first;
            return std::move(block.second);
        }
    }
    *size = bytes;
    // Allocated after the lock is released; null on failure.
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes]);
}

void PixelScratch::give(std::unique_ptr<unsigned char[]> block, size_t size) {
    if (!block || size > kMaxBytes) {
        return;
    }
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    // Make room by dropping the smallest blocks first.
    while (p.bytes + size > kMaxBytes && !p.blocks.empty()) {
        size_t smallest = 0;
        for (size_t i = 1; i < p.blocks.size(); ++i) {
            if (p.blocks[i].first < p.blocks[smallest].first) {
                smallest = i;
            }
        }
        p.bytes -= p.blocks[smallest].first;
        p.blocks.erase(p.blocks.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
    p.bytes += size;
    p.blocks.emplace_back(size, std::move(block));
}

PixelScratch::Pixmap::Pixmap(int width, int height, int bits_per_sample) {
    const size_t row = static_cast<size_t>(width) * 4 * (bits_per_sample / 8);
    const size_t bytes = row * static_cast<size_t>(height);
    if (width <= 0 || height <= 0 || (bits_per_sample != 8 && bits_per_sample != 16)) {
        m_pixmap = KRVPixmap(width, height, 4, bits_per_sample);
        return;
    }
    m_block = take(bytes, &m_size);
    if (!m_block) {
        m_pixmap = KRVPixmap(-1, -1, 4, bits_per_sample);  // invalid
        return;
    }
    m_pixmap = KRVPixmap(width, height, 4, bits_per_sample, m_block.get(), false);
}

PixelScratch::Pixmap::~Pixmap() {
    // Lets go of the pixmap over the block first, since another thread may take the block as soon
    // as it is returned.
    m_pixmap = KRVPixmap();
    give(std::move(m_block), m_size);
}
