// The pool of frame memory: a frame's block serves the next frame of its
// size, never two frames at once, and comes back however the frame's
// pixels were changed meanwhile.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/PixOpConvertType.h"
#include "render/FrameBufferPool.h"

TEST(FrameBufferPool, AFrameGivenBackServesTheNextFrameItFitsWithoutWastingHalf) {
    struct Case {
        const char* label;
        int width, height;
        PixType type;
        // Whether the second frame must get the first one's block. The first holds 40,000 bytes:
        // 100 x 50 x 4 = 20,000 is exactly half and still reuses it, 99 x 50 x 4 = 19,800 falls
        // below half and gets a new block, and 101 x 100 x 4 = 40,400 does not fit.
        bool same_block;
    };
    // After a 100 x 100 RGBA frame (40,000 bytes).
    const Case cases[] = {
        {"same size", 100, 100, kPixTypeRGBA8, true},
        {"same bytes, other type", 100, 50, kPixTypeRGBA16, true},
        {"smaller", 100, 100, kPixTypeRGB8, true},
        {"half", 100, 50, kPixTypeRGBA8, true},
        {"under half", 99, 50, kPixTypeRGBA8, false},
        {"larger", 101, 100, kPixTypeRGBA8, false},
    };
    for (const Case& c : cases) {
        // A new pool for each case, so that the counts start from zero and no block of an earlier
        // case can serve.
        FrameBufferPool pool(2);
        // Kept only to compare addresses; the frame it came from is gone by then, so it must not
        // be read through.
        const unsigned char* first = nullptr;
        {
            std::unique_ptr<KRVPixmap> frame = pool.make_pixmap(100, 100, kPixTypeRGBA8);
            ASSERT_NE(frame, nullptr) << c.label;
            first = frame->inq_data_RO();
        }
        // The inner scope has destroyed the first frame. Were it still alive, its block would be
        // in use and the next frame could not take it.
        EXPECT_EQ(pool.inq_blocks_kept(), 1) << c.label;
        std::unique_ptr<KRVPixmap> next = pool.make_pixmap(c.width, c.height, c.type);
        ASSERT_NE(next, nullptr) << c.label;
        EXPECT_TRUE(next->inq_is_valid()) << c.label;
        EXPECT_EQ(next->inq_width(), c.width) << c.label;
        EXPECT_EQ(next->inq_pixel_type(), c.type) << c.label;
        EXPECT_EQ(next->inq_data_RO() == first, c.same_block) << c.label;
        EXPECT_EQ(pool.inq_blocks_made(), c.same_block ? 1 : 2) << c.label;
    }
}

TEST(FrameBufferPool, FramesAtOnceHaveBlocksOfTheirOwnAndOnlyTheBoundIsKept) {
    FrameBufferPool pool(2);
    std::vector<std::unique_ptr<KRVPixmap>> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(pool.make_pixmap(64, 32, kPixTypeRGB8));
        ASSERT_NE(frames.back(), nullptr);
    }
    // All three pairs are compared, as two unequal neighbours would not show that the first and
    // last differ.
    EXPECT_NE(frames[0]->inq_data_RO(), frames[1]->inq_data_RO());
    EXPECT_NE(frames[1]->inq_data_RO(), frames[2]->inq_data_RO());
    EXPECT_NE(frames[0]->inq_data_RO(), frames[2]->inq_data_RO());
    // Only idle blocks count as kept, so there are none while all three frames are out.
    EXPECT_EQ(pool.inq_blocks_kept(), 0);
    frames.clear();
    EXPECT_EQ(pool.inq_blocks_kept(), 2);
    // Blocks made is a running total: it stays 3 although the bound of 2 let only two of them be
    // kept.
    EXPECT_EQ(pool.inq_blocks_made(), 3);
}

TEST(FrameBufferPool, ABlockComesBackWhenItsFrameWasGivenOtherPixels) {
    FrameBufferPool pool(1);
    const unsigned char* block = nullptr;
    {
        std::unique_ptr<KRVPixmap> frame = pool.make_pixmap(40, 30, kPixTypeRGBA8);
        ASSERT_NE(frame, nullptr);
        // Taken before the conversion, after which the frame answers with the address of its new
        // pixels.
        block = frame->inq_data_RO();
        frame->set_colour(KRVColour(0.25, 0.5, 0.75, 1.0));
        // The conversion puts pixels of its own in place of the block's.
        ASSERT_TRUE(PixOpConvertType(4, 16, true).transform(*frame));
        EXPECT_NE(frame->inq_data_RO(), block);
        EXPECT_EQ(frame->inq_bits_per_sample(), 16);
    }
    EXPECT_EQ(pool.inq_blocks_kept(), 1);
    std::unique_ptr<KRVPixmap> next = pool.make_pixmap(40, 30, kPixTypeRGBA8);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->inq_data_RO(), block);
}

TEST(FrameBufferPool, AFrameMayOutliveItsPoolAndBadSizesGiveNoFrame) {
    // Declared outside the pool's scope so that the frame is destroyed after the pool.
    std::unique_ptr<KRVPixmap> frame;
    {
        FrameBufferPool pool(1);
        frame = pool.make_pixmap(16, 16, kPixTypeGrey16);
        EXPECT_EQ(pool.make_pixmap(0, 16, kPixTypeRGB8), nullptr);
        EXPECT_EQ(pool.make_pixmap(16, -1, kPixTypeRGB8), nullptr);
        EXPECT_EQ(pool.make_pixmap(16, 16, 5), nullptr);
    }
    ASSERT_NE(frame, nullptr);
    frame->set_colour(KRVColour(1.0));
    // The last pixel of the 16 x 16 frame, written and read with the pool already gone: the
    // frame's memory must not depend on the pool's life.
    EXPECT_EQ(frame->get_pixel(15, 15).inq_red(), 1.0);
    // Gives the block back inside the test, with no pool left to take it.
    frame.reset();
}

// Threads taking and giving back frames never share a block while both
// use it, and never make more blocks than frames are out at once.
TEST(FrameBufferPool, ThreadsNeverShareABlockInUse) {
    constexpr int k_threads = 4;
    constexpr int k_frames = 200;
    // The bound equals the number of threads, and each thread holds one frame at a time, so every
    // idle block can be kept for reuse.
    FrameBufferPool pool(k_threads);
    // One count for each thread, so no lock is needed; they are read only after the joins.
    std::vector<int> faults(k_threads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < k_threads; ++t) {
        // The thread number is captured by value because the loop goes on changing it; the pool
        // and the counts outlive the threads, which are joined below.
        threads.emplace_back([&pool, &faults, t] {
            for (int i = 0; i < k_frames; ++i) {
                std::unique_ptr<KRVPixmap> frame = pool.make_pixmap(32, 32, kPixTypeRGBA8);
                if (!frame) {
                    ++faults[t];
                    continue;
                }
                const std::size_t bytes = 32 * 32 * 4;
                // Each thread fills with its own value, 1 to 4, so a write by another thread into
                // the same block shows up as a foreign byte.
                std::memset(frame->inq_data(), t + 1, bytes);
                for (std::size_t b = 0; b < bytes; ++b) {
                    if (frame->inq_data_RO()[b] != t + 1) {
                        ++faults[t];
                        // One fault a frame is enough, however many bytes differ.
                        break;
                    }
                }
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(faults, std::vector<int>(k_threads, 0));
    EXPECT_LE(pool.inq_blocks_made(), k_threads);
    EXPECT_LE(pool.inq_blocks_kept(), k_threads);
}
