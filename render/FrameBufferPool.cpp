/*
 * Hands out pixmaps whose pixels lie in reusable heap blocks. make_pixmap works out the byte count
 * and asks Blocks::take for a block, which comes from the unused list or from a new allocation.
 * The PooledPixmap built over it returns the block through give_back in its destructor. Pool and
 * pixmaps share one Blocks object by shared_ptr, its mutex guarding the list, the count and the
 * open flag, so a pixmap destroyed after the pool still finds it and its block is then freed.
 */
#include "render/FrameBufferPool.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "platform/rasterkit/LargePages.h"

// The blocks, shared by the pool and its pixmaps.
class FrameBufferPool::Blocks {
  public:
    explicit Blocks(int most_kept) : m_most_kept(std::max(1, most_kept)) {}

    // An unused block of at least bytes (and at most twice as many), else
    // a new one; null without memory.
    unsigned char* take(std::size_t bytes, std::size_t* size) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_unused.begin(); it != m_unused.end(); ++it) {
                // First fit, not best fit. Halving the block's size, rather than doubling bytes,
                // cannot overflow; it rounds down, so a request for 1000 bytes accepts blocks of
                // 1000 to 2001.
                if (it->size >= bytes && it->size / 2 <= bytes) {
                    // Released before the erase, which would otherwise free the block being handed
                    // out.
                    unsigned char* cells = it->cells.release();
                    *size = it->size;
                    m_unused.erase(it);
                    return cells;
                }
            }
        }
        // Allocated outside the lock, so other threads can take and return blocks meanwhile.
        auto* cells = new (std::nothrow) unsigned char[bytes];
        if (cells != nullptr) {
            LargePages::advise(cells, bytes);
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_made;
            *size = bytes;
        }
        return cells;
    }

    void give_back(unsigned char* cells, std::size_t size) {
        // Declared before the lock, so a block not kept is freed after the mutex is released.
        std::unique_ptr<unsigned char[]> block(cells);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_open && static_cast<int>(m_unused.size()) < m_most_kept) {
            m_unused.push_back({std::move(block), size});
        }
        // Otherwise freed here, as the pool keeps enough.
    }

    // The pool is gone: nothing more is kept.
    void close() {
        // Swapped out under the lock but freed after it, since locals are destroyed in reverse
        // order.
        std::vector<Block> unused;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
        unused.swap(m_unused);
    }

    int most_kept() const { return m_most_kept; }
    int kept() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_unused.size());
    }
    int made() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_made;
    }

  private:
    struct Block {
        std::unique_ptr<unsigned char[]> cells;
        std::size_t size = 0;
    };
    mutable std::mutex m_mutex;
    const int m_most_kept;
    std::vector<Block> m_unused;
    int m_made = 0;
    bool m_open = true;
};

// A pixmap over a block, which it gives back when destroyed, whatever its
// pixels are by then.
class FrameBufferPool::PooledPixmap : public KRVPixmap {
  public:
    PooledPixmap(int width, int height, PixType type, unsigned char* cells, std::size_t size,
                 std::shared_ptr<Blocks> blocks)
        : KRVPixmap(width, height, type, cells, false),
          m_cells(cells),
          m_size(size),
          m_blocks(std::move(blocks)) {}
    ~PooledPixmap() override { m_blocks->give_back(m_cells, m_size); }
    PooledPixmap(const PooledPixmap&) = delete;
    PooledPixmap& operator=(const PooledPixmap&) = delete;

  private:
    unsigned char* m_cells;
    // The block's full size, which may exceed what this pixmap needs; later fit tests in take rely
    // on it.
    std::size_t m_size;
    std::shared_ptr<Blocks> m_blocks;
};

FrameBufferPool::FrameBufferPool(int most_kept) : m_blocks(std::make_shared<Blocks>(most_kept)) {}

FrameBufferPool::~FrameBufferPool() {
    m_blocks->close();
}

std::unique_ptr<KRVPixmap> FrameBufferPool::make_pixmap(int width, int height, PixType type) {
    int samples = 0, bits = 0;
    if (!KRVPixmap::sample_type_of(type, samples, bits) || width < 1 || height < 1) {
        return nullptr;
    }
    // For example, 1920 pixels of 4 samples at 16 bits give 1920 * 4 * 2 = 15360 bytes.
    const std::size_t row = static_cast<std::size_t>(width) * samples * (bits / 8);
    // Tested by division, as row * height itself could wrap round and yield too small a block.
    if (row > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(height)) {
        return nullptr;
    }
    std::size_t size = 0;
    unsigned char* cells = m_blocks->take(row * static_cast<std::size_t>(height), &size);
    if (cells == nullptr) {
        return nullptr;
    }
    std::unique_ptr<KRVPixmap> pixmap(new (std::nothrow)
                                          PooledPixmap(width, height, type, cells, size, m_blocks));
    if (!pixmap) {
        // No pixmap exists to return the block, so it is done by hand.
        m_blocks->give_back(cells, size);
        return nullptr;
    }
    // Here the pixmap's own destructor returns the block; giving it back again would list it
    // twice.
    if (!pixmap->inq_is_valid()) {
        return nullptr;
    }
    return pixmap;
}

int FrameBufferPool::inq_most_kept() const {
    return m_blocks->most_kept();
}

int FrameBufferPool::inq_blocks_kept() const {
    return m_blocks->kept();
}

int FrameBufferPool::inq_blocks_made() const {
    return m_blocks->made();
}
