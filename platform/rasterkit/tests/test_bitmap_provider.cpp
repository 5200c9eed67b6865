// The bitmap providers: images on file handed out as mipmaps by id, placed
// in the field, read at either depth, shrunk into levels, and refused with a
// message when a file is damaged.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>

#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/MipMapSampling.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

namespace {

// Writes pixels through OpenImageIO as they are; dpi 0 records none.
// straight_alpha writes the samples as unassociated alpha.
void write_image(const std::string& path, const TestPixels& px, double dpi_x = 0, double dpi_y = 0,
                 bool straight_alpha = false) {
    auto out = OIIO::ImageOutput::create(path);
    ASSERT_TRUE(out) << path;
    OIIO::ImageSpec spec(px.width, px.height, px.spp,
                         px.bits == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8);
    if (px.spp == 4) {
        spec.alpha_channel = 3;
    }
    if (dpi_x > 0) {
        spec.attribute("XResolution", static_cast<float>(dpi_x));
        spec.attribute("YResolution", static_cast<float>(dpi_y));
        spec.attribute("ResolutionUnit", "in");
        spec.attribute("PixelAspectRatio", static_cast<float>(dpi_y / dpi_x));
    }
    if (straight_alpha) {
        spec.attribute("oiio:UnassociatedAlpha", 1);
    }
    ASSERT_TRUE(out->open(path, spec));
    ASSERT_TRUE(out->write_image(spec.format, px.bytes.data()));
    ASSERT_TRUE(out->close());
}

// A distinct colour for every pixel: red from x, green from y, blue a mix.
TestPixels coded_pixels(int w, int h, int seed = 0) {
    TestPixels px(w, h, 3, 8);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            px.set(x, y, 0, (x * 7 + seed) % 256);
            px.set(x, y, 1, (y * 5 + seed) % 256);
            px.set(x, y, 2, (x * 3 + y * 11 + seed) % 256);
        }
    }
    return px;
}

bool same_as(const KRVPixmap* p, const TestPixels& px, int scale = 1) {
    if (p == nullptr || p->inq_width() != px.width || p->inq_height() != px.height) {
        return false;
    }
    for (int y = 0; y < px.height; ++y) {
        for (int x = 0; x < px.width; ++x) {
            for (int c = 0; c < px.spp; ++c) {
                if (p->inq_sample(x, y, c) != static_cast<int>(px.get(x, y, c)) * scale) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Holds a lock for the length of a scope.
class Locked {
  public:
    Locked(BitmapProvider* p, int id) : m_p(p), m_id(id), m_m(p->lock(id)) {}
    ~Locked() {
        if (m_m != nullptr) {
            m_p->unlock(m_id);
        }
    }
    MipMap* operator->() const { return m_m; }
    MipMap* get() const { return m_m; }

  private:
    BitmapProvider* m_p;
    int m_id;
    MipMap* m_m;
};

// A PNG whose header claims width x height, with a few bytes of image data.
std::vector<std::uint8_t> png_claiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto put32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) {
            b.push_back(static_cast<std::uint8_t>(v >> s));
        }
    };
    put32(13);
    std::size_t start = b.size();
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    put32(width);
    put32(height);
    b.insert(b.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA
    put32(crc32_of(&b[start], b.size() - start));
    put32(4);
    start = b.size();
    b.insert(b.end(), {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x03, 0x00});
    put32(crc32_of(&b[start], b.size() - start));
    put32(0);
    start = b.size();
    b.insert(b.end(), {'I', 'E', 'N', 'D'});
    put32(crc32_of(&b[start], 4));
    return b;
}

}  // namespace

TEST(BitmapProvider, ImagesArePlacedCentredAtTheirResolution) {
    ScratchFolder dir;
    struct Case {
        const char* file;
        int w, h;
        double dpi_x, dpi_y;
        double frame_w, frame_h, dpi;
    };
    // A 720-pixel image without a resolution counts as 60 dpi and fills the
    // 720-unit default camera; recorded resolutions scale the frame.
    const Case cases[] = {
        {"none.png", 720, 540, 0, 0, 720, 540, 60},
        {"sixty.tif", 720, 486, 60, 60, 720, 486, 60},
        {"double.tif", 1440, 1080, 120, 120, 720, 540, 120},
        {"print.tif", 600, 300, 300, 300, 120, 60, 300},
        {"tall.tif", 100, 100, 100, 200, 60, 30, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_image(dir / c.file, coded_pixels(c.w, c.h), c.dpi_x, c.dpi_y);
        BitmapProvider* p = inq_bitmap_provider_8();
        int id = p->new_image_id(dir / c.file);
        {
            Locked m(p, id);
            ASSERT_TRUE(m.get()) << p->inq_error_msg(id).str();
            EXPECT_TRUE(m->inq_is_loaded());
            EXPECT_EQ(m->inq_width(), c.w);
            EXPECT_EQ(m->inq_height(), c.h);
            EXPECT_DOUBLE_EQ(m->inq_dpi(), c.dpi);
            KRVRectangle f = m->get_frame();
            EXPECT_NEAR(f.inq_left(), -c.frame_w / 2, 1e-6);
            EXPECT_NEAR(f.inq_right(), c.frame_w / 2, 1e-6);
            EXPECT_NEAR(f.inq_bottom(), -c.frame_h / 2, 1e-6);
            EXPECT_NEAR(f.inq_top(), c.frame_h / 2, 1e-6);
            EXPECT_NEAR(m->inq_origin().x, -c.frame_w / 2, 1e-6);
            EXPECT_NEAR(m->inq_origin().y, -c.frame_h / 2, 1e-6);
            // Every level covers the same frame.
            KRVPixmap* small = m->inq_level_pixmap(2);
            ASSERT_TRUE(small);
            KRVRectangle sf = small->get_frame();
            EXPECT_NEAR(sf.inq_width(), c.frame_w, 1e-6);
            EXPECT_NEAR(sf.inq_height(), c.frame_h, 1e-6);
            EXPECT_NEAR(sf.inq_left(), -c.frame_w / 2, 1e-6);
        }
        p->delete_object_id(id);
    }
}

TEST(BitmapProvider, PixelsReadBackAtEitherDepth) {
    ScratchFolder dir;
    TestPixels px = coded_pixels(37, 21);
    write_image(dir / "a.tif", px);
    TestPixels deep = TestPixels::gradient(19, 11, 4, 16);
    write_image(dir / "deep.tif", deep);

    int id8 = inq_bitmap_provider_8()->new_image_id(dir / "a.tif");
    int id16 = inq_bitmap_provider_16()->new_image_id(dir / "a.tif");
    int deep16 = inq_bitmap_provider_16()->new_image_id(dir / "deep.tif");
    {
        Locked m8(inq_bitmap_provider_8(), id8);
        Locked m16(inq_bitmap_provider_16(), id16);
        Locked d16(inq_bitmap_provider_16(), deep16);
        ASSERT_TRUE(m8.get() && m16.get() && d16.get());
        EXPECT_EQ(m8->inq_sample_type(), 8);
        EXPECT_EQ(m16->inq_sample_type(), 16);
        EXPECT_EQ(m8->inq_pixel_type(), kPixTypeRGB8);
        EXPECT_EQ(d16->inq_pixel_type(), kPixTypeRGBA16);
        EXPECT_TRUE(m8->load_data_if_needed());
        EXPECT_TRUE(same_as(m8->inq_pixmap(), px));
        EXPECT_TRUE(same_as(m16->inq_pixmap(), px, 257));
        EXPECT_TRUE(same_as(d16->inq_pixmap(), deep));
    }
    inq_bitmap_provider_8()->delete_object_id(id8);
    inq_bitmap_provider_16()->delete_object_id(id16);
    inq_bitmap_provider_16()->delete_object_id(deep16);
}

TEST(BitmapProvider, StraightAlphaInFilesBecomesPremultiplied) {
    ScratchFolder dir;
    TestPixels px(4, 1, 4, 8);
    const unsigned straight[4][4] = {
        {200, 100, 50, 255}, {200, 100, 50, 128}, {255, 255, 255, 0}, {90, 60, 30, 51}};
    for (int x = 0; x < 4; ++x) {
        for (int c = 0; c < 4; ++c) {
            px.set(x, 0, c, straight[x][c]);
        }
    }
    write_image(dir / "straight.png", px, 0, 0, true);
    int id = inq_bitmap_provider_8()->new_image_id(dir / "straight.png");
    {
        Locked m(inq_bitmap_provider_8(), id);
        ASSERT_TRUE(m.get());
        KRVPixmap* p = m->inq_pixmap();
        ASSERT_TRUE(p);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(p->inq_sample(x, 0, 3), static_cast<int>(straight[x][3]));
            for (int c = 0; c < 3; ++c) {
                double expected = straight[x][c] * straight[x][3] / 255.0;
                EXPECT_NEAR(p->inq_sample(x, 0, c), expected, 1.0) << x << " " << c;
            }
        }
    }
    inq_bitmap_provider_8()->delete_object_id(id);
}

TEST(BitmapProvider, LevelsHalveAndAreChosenBySize) {
    ScratchFolder dir;
    // 2 x 2 blocks of one grey each, so level 1 is exact.
    TestPixels px(64, 32, 1, 8);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            px.set(x, y, 0, ((x / 2) * 9 + (y / 2) * 17) % 256);
        }
    }
    write_image(dir / "grey.tif", px);
    int id = inq_bitmap_provider_8()->new_image_id(dir / "grey.tif");
    Locked m(inq_bitmap_provider_8(), id);
    ASSERT_TRUE(m.get());
    EXPECT_EQ(m->inq_level_count(), 7);  // 64x32 .. 1x1
    EXPECT_EQ(m->inq_level_for_size(64, 32), 0);
    EXPECT_EQ(m->inq_level_for_size(33, 10), 0);
    EXPECT_EQ(m->inq_level_for_size(32, 16), 1);
    EXPECT_EQ(m->inq_level_for_size(20, 3), 1);
    EXPECT_EQ(m->inq_level_for_size(1, 1), 6);
    KRVPixmap* half = m->inq_pixmap(32, 16);
    ASSERT_TRUE(half);
    ASSERT_EQ(half->inq_width(), 32);
    ASSERT_EQ(half->inq_height(), 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(half->inq_sample(x, y, 0), static_cast<int>(px.get(2 * x, 2 * y, 0)));
        }
    }
    // The pixmap handed out is the mipmap's, the same on every call.
    EXPECT_EQ(m->inq_pixmap(30, 15), half);
    // Given back while locked: the lock's own unlock ends it.
    inq_bitmap_provider_8()->delete_object_id(id);
}

TEST(BitmapProvider, MakesPixmapsOfAnySizeAndOfParts) {
    ScratchFolder dir;
    TestPixels px = coded_pixels(40, 20);
    write_image(dir / "a.tif", px);
    int id = inq_bitmap_provider_8()->new_image_id(dir / "a.tif");
    Locked m(inq_bitmap_provider_8(), id);
    ASSERT_TRUE(m.get());

    std::unique_ptr<KRVPixmap> same(m->get_allocated_pixmap(40, 20));
    EXPECT_TRUE(same_as(same.get(), px));
    std::unique_ptr<KRVPixmap> big(m->get_allocated_pixmap(100, 7));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->inq_width(), 100);
    EXPECT_EQ(big->inq_height(), 7);
    EXPECT_EQ(big->inq_pixel_type(), kPixTypeRGB8);
    EXPECT_EQ(m->get_allocated_pixmap(0, 5), nullptr);

    // The right half at full size: points in the unit square, y up.
    ASSERT_TRUE(m->does_support_subrectangle_creation());
    const Vector2 right_half[4] = {Vector2(0.5, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0.5, 0)};
    std::unique_ptr<KRVPixmap> part(m->create_pixmap(right_half, 40, 20));
    ASSERT_TRUE(part);
    ASSERT_EQ(part->inq_width(), 20);
    ASSERT_EQ(part->inq_height(), 20);
    EXPECT_TRUE(part->inq_alpha());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(part->inq_sample(x, y, c), static_cast<int>(px.get(20 + x, y, c)));
            }
            ASSERT_EQ(part->inq_sample(x, y, 3), 255);
        }
    }
    // A part reaching beyond the image is transparent there.
    const Vector2 beyond[4] = {Vector2(1, 1), Vector2(2, 1), Vector2(2, 0), Vector2(1, 0)};
    std::unique_ptr<KRVPixmap> outside(m->create_pixmap(beyond, 40, 20));
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->inq_sample(10, 10, 3), 0);
    // Degenerate or absurd parts give nothing.
    const Vector2 flat[4] = {Vector2(0, 0), Vector2(1, 0), Vector2(1, 0), Vector2(0, 0)};
    EXPECT_EQ(m->create_pixmap(flat, 40, 20), nullptr);
    const Vector2 huge[4] = {Vector2(0, 1e9), Vector2(1e9, 1e9), Vector2(1e9, 0), Vector2(0, 0)};
    EXPECT_EQ(m->create_pixmap(huge, 40, 20), nullptr);
    inq_bitmap_provider_8()->delete_object_id(id);
}

// A part of an image stored whole (a PNG, a TIFF in strips) is taken from
// its level, read whole the first time and held: once the file has changed
// on disk, a part still shows what was read, as each frame of a moving
// camera used to ask the file's reader again. A tiled file's parts are read
// alone: no level is held for them.
TEST(BitmapProvider, PartsOfAnImageStoredWholeComeFromItsLevelReadOnce) {
    ScratchFolder dir;
    const TestPixels px = coded_pixels(40, 20), other = coded_pixels(40, 20, 99);
    const std::string tiled = dir / "tiled.tif";
    std::string message;
    ASSERT_TRUE(ImageFileAccess::write_tiled_tiff(
        tiled, 40, 20, 3, 8, 16, {},
        [&](int level, int x0, int y0, int x1, int y1, std::uint8_t* dest, std::size_t row) {
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        dest[(y - y0) * row + (x - x0) * 3 + c] = static_cast<std::uint8_t>(
                            level == 0 && x < 40 && y < 20 ? px.get(x, y, c) : 0);
                    }
                }
            }
            return true;
        },
        {}, message))
        << message;
    const Vector2 right_half[4] = {Vector2(0.5, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0.5, 0)};
    for (const char* name : {"whole.png", "whole.tif", "tiled.tif"}) {
        SCOPED_TRACE(name);
        const std::string path = dir / name;
        const bool whole = path != tiled;
        if (whole) {
            write_image(path, px);
        }
        const int id = inq_bitmap_provider_8()->new_image_id(KRVString(path));
        {
            Locked m(inq_bitmap_provider_8(), id);
            ASSERT_TRUE(m.get());
            std::unique_ptr<KRVPixmap> part(m->create_pixmap(right_half, 40, 20));
            ASSERT_TRUE(part);
            EXPECT_EQ(part->inq_sample(3, 4, 0), static_cast<int>(px.get(23, 4, 0)));
            EXPECT_EQ(m->inq_memory_bytes() != 0, whole);
            if (whole) {
                write_image(path, other);
                part.reset(m->create_pixmap(right_half, 40, 20));
                ASSERT_TRUE(part);
                EXPECT_EQ(part->inq_sample(3, 4, 0), static_cast<int>(px.get(23, 4, 0)));
            }
        }
        inq_bitmap_provider_8()->delete_object_id(id);
        ImageFileAccess::invalidate(path);
    }
}

TEST(BitmapProvider, DamagedOrHostileFilesGiveANullLockAndAMessage) {
    ScratchFolder dir;
    write_image(dir / "good.png", coded_pixels(64, 64));
    std::vector<std::uint8_t> good = read_file_bytes(dir / "good.png");
    write_file_bytes(dir / "text.tif", {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'g'});
    write_file_bytes(dir / "empty.png", {});
    write_file_bytes(dir / "bomb.png", png_claiming(100000, 100000));
    write_file_bytes(dir / "zero.png", png_claiming(0, 10));
    write_file_bytes(dir / "head.png", std::vector<std::uint8_t>(good.begin(), good.begin() + 40));
    const char* files[] = {"missing.tif", "text.tif", "empty.png",
                           "bomb.png",    "zero.png", "head.png"};
    BitmapProvider* p = inq_bitmap_provider_8();
    for (const char* f : files) {
        SCOPED_TRACE(f);
        int id = p->new_image_id(dir / f);
        ASSERT_GE(id, 0);
        EXPECT_EQ(p->lock(id), nullptr);
        EXPECT_FALSE(p->inq_error_msg(id).is_null());
        EXPECT_FALSE(p->inq_error_msg().is_null());
        // It stays refused, quickly, until flushed.
        EXPECT_EQ(p->lock(id), nullptr);
        p->delete_object_id(id);
    }
    // The claimed size of the bomb is refused before any pixel is decoded.
    int bomb = p->new_image_id(dir / "bomb.png");
    EXPECT_EQ(p->lock(bomb), nullptr);
    EXPECT_NE(p->inq_error_msg(bomb).str().find("limits"), std::string::npos)
        << p->inq_error_msg(bomb).str();
    p->delete_object_id(bomb);
    EXPECT_EQ(p->new_image_id(""), -1);
    EXPECT_EQ(p->lock(-1), nullptr);
    EXPECT_EQ(p->lock(999999), nullptr);
    p->unlock(999999);
    p->delete_object_id(999999);

    // A file whose header reads but whose pixels are cut short: the pixels
    // fail, and from then on the image counts as not loaded.
    write_file_bytes(dir / "cut.png",
                     std::vector<std::uint8_t>(good.begin(), good.begin() + good.size() / 2));
    int id = p->new_image_id(dir / "cut.png");
    MipMap* m = p->lock(id);
    if (m != nullptr) {
        EXPECT_EQ(m->inq_pixmap(), nullptr);
        EXPECT_FALSE(m->inq_is_loaded());
        p->unlock(id);
        EXPECT_EQ(p->lock(id), nullptr);
    }
    EXPECT_FALSE(p->inq_error_msg(id).is_null());
    p->delete_object_id(id);
}

TEST(BitmapProvider, IdsOfOnePathShareAnImageThatOutlivesAnIdGivenBackWhileLocked) {
    ScratchFolder dir;
    TestPixels px = coded_pixels(8, 8);
    write_image(dir / "a.tif", px);
    BitmapProvider* p = inq_bitmap_provider_8();
    int a = p->new_image_id(dir / "a.tif");
    int b = p->new_image_id(dir / "a.tif");
    EXPECT_NE(a, b);
    EXPECT_EQ(p->inq_path(a).str(), dir / "a.tif");
    MipMap* ma = p->lock(a);
    MipMap* mb = p->lock(b);
    ASSERT_TRUE(ma);
    EXPECT_EQ(ma, mb);
    p->unlock(b);
    p->delete_object_id(b);
    p->delete_object_id(a);  // still locked: the image stays until the unlock
    EXPECT_TRUE(same_as(ma->inq_pixmap(), px));
    EXPECT_EQ(p->lock(a), nullptr);  // the id can no longer be locked
    std::int64_t before = p->inq_memory_in_use();
    p->unlock(a);
    EXPECT_EQ(p->inq_path(a).str(), "");
    EXPECT_EQ(p->inq_memory_in_use(), before - 8 * 8 * 3);
}

TEST(BitmapProvider, FlushRereadsFilesAndTheBoundDropsIdlePixels) {
    ScratchFolder dir;
    write_image(dir / "a.tif", coded_pixels(32, 32, 0));
    write_image(dir / "b.tif", coded_pixels(32, 32, 0));
    BitmapProvider* p = inq_bitmap_provider_8();
    std::int64_t bound = p->inq_memory_bound();
    int a = p->new_image_id(dir / "a.tif");
    int b = p->new_image_id(dir / "b.tif");
    {
        Locked m(p, a);
        ASSERT_TRUE(m.get() && m->inq_pixmap());
    }
    // The file changes on disk: the cached image stays until a flush.
    write_image(dir / "a.tif", coded_pixels(16, 16, 99));
    {
        Locked m(p, a);
        EXPECT_EQ(m->inq_width(), 32);
    }
    ObjectProvider::flush_all();
    {
        Locked m(p, a);
        ASSERT_TRUE(m.get());
        EXPECT_EQ(m->inq_width(), 16);
        EXPECT_TRUE(same_as(m->inq_pixmap(), coded_pixels(16, 16, 99)));
    }
    // With a bound below one image, an idle image's pixels go; a locked
    // image keeps its own.
    p->set_memory_bound(1000);
    {
        Locked mb(p, b);
        KRVPixmap* held = mb->inq_pixmap();
        ASSERT_TRUE(held);
        {
            Locked ma(p, a);
            ASSERT_TRUE(ma->inq_pixmap());
        }
        EXPECT_EQ(mb->inq_pixmap(), held);
        EXPECT_LE(p->inq_memory_in_use(), 32 * 32 * 3 + 64);
    }
    EXPECT_EQ(p->inq_memory_in_use(), 0);
    p->set_memory_bound(bound);
    p->delete_object_id(a);
    p->delete_object_id(b);
}

TEST(BitmapProvider, TwoThreadsLockingTheSameAndDifferentImagesSeeCorrectPixels) {
    ScratchFolder dir;
    const int n = 4;
    std::vector<TestPixels> images;
    std::vector<int> ids;
    BitmapProvider* p = inq_bitmap_provider_8();
    for (int i = 0; i < n; ++i) {
        images.push_back(coded_pixels(48 + i, 40, i * 31));
        std::string path = dir / ("img" + std::to_string(i) + ".tif");
        write_image(path, images.back());
        ids.push_back(p->new_image_id(path));
    }
    std::atomic<int> failures{0};
    auto worker = [&](int offset) {
        for (int round = 0; round < 60; ++round) {
            int i = (round + offset) % n;
            MipMap* m = p->lock(ids[i]);
            if (m == nullptr || !same_as(m->inq_pixmap(), images[i])) {
                ++failures;
            }
            if (m != nullptr) {
                KRVPixmap* level = m->inq_pixmap(12, 10);
                if (level == nullptr || level->inq_width() != (48 + i) / 4) {
                    ++failures;
                }
                p->unlock(ids[i]);
            }
            if (round % 10 == 0) {
                // Now and then drop everything idle, as the drawing window does.
                ObjectProvider::flush_all();
            }
        }
    };
    // Offsets 0 and 0 lock the same images at once; 0 and 1 different ones.
    std::thread t1(worker, 0);
    std::thread t2(worker, 0);
    std::thread t3(worker, 1);
    t1.join();
    t2.join();
    t3.join();
    EXPECT_EQ(failures.load(), 0);
    for (int id : ids) {
        p->delete_object_id(id);
    }
}

// The levels of an image are made in memory that is not cleared first: the
// readers and the shrinking must write every byte. Memory handed out here
// holds a pattern (the C library's perturbation), so a byte left unwritten
// shows, at either depth, through the plain TIFF reader and the image
// library alike, in the full level and a shrunk one.
TEST(BitmapProvider, LevelsMadeInMemoryHoldingOtherBytesAreTheFilesPixels) {
    ScratchFolder dir;
    struct Case {
        const char* file;
        TestPixels pixels;
        int provider_bits;
        int scale;  // from the file's samples to the pixmap's
    };
    const Case cases[] = {
        {"rgba.tif", TestPixels::gradient(45, 26, 4, 8), 8, 1},
        {"rgba8as16.tif", TestPixels::gradient(45, 26, 4, 8), 16, 257},
        {"deep.tif", TestPixels::gradient(33, 17, 4, 16), 16, 1},
        {"grey.png", TestPixels::gradient(30, 20, 1, 8), 8, 1},
    };
    struct Perturbed {
        Perturbed() { mallopt(M_PERTURB, 0x5A); }
        ~Perturbed() { mallopt(M_PERTURB, 0); }
    } perturbed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_image(dir / c.file, c.pixels);
        BitmapProvider* provider =
            c.provider_bits == 16 ? inq_bitmap_provider_16() : inq_bitmap_provider_8();
        const int id = provider->new_image_id(dir / c.file);
        {
            Locked m(provider, id);
            ASSERT_TRUE(m.get());
            KRVPixmap* whole = m->inq_pixmap();
            EXPECT_TRUE(same_as(whole, c.pixels, c.scale));
            ASSERT_NE(whole, nullptr);
            KRVPixmap* half = m->inq_level_pixmap(1);
            ASSERT_NE(half, nullptr);
            KRVPixmap want(half->inq_width(), half->inq_height(), half->inq_pixel_type());
            MipMapSampling::box_shrink(*whole, want);
            EXPECT_TRUE(half->same_pixels_as(want));
        }
        provider->delete_object_id(id);
    }
}
