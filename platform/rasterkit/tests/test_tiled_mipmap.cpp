// Tiled images: tile sets, images drawn by tile creators, tiled files written
// and read back, and the overlay difference of two scans.

#include <OpenImageIO/imageio.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/PixOpConvertType.h"
#include "platform/rasterkit/PixTile.h"
#include "platform/rasterkit/TileCreator.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "platform/rasterkit/tests/TestImages.h"

namespace fs = std::filesystem;

namespace {

// A colour for every pixel from its position: red from x, green from y.
KRVPixmap* coded_pixmap(int w, int h, int bits = 8) {
    // The pixmap is returned as a raw pointer, so each caller has to place it: the tests wrap it
    // in a unique_ptr or hand it to a TiledMipMap.
    auto* p = new KRVPixmap(w, h, 4, bits);
    // 257 is 65535 / 255, so an 8-bit value v becomes v * 257 and 255 becomes 65535. Reducing to 8
    // bits gives v back exactly, which the depth test relies on.
    int scale = bits == 8 ? 1 : 257;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            p->set_sample(x, y, 0, (x % 256) * scale);
            p->set_sample(x, y, 1, (y % 256) * scale);
            // Red and green repeat after 256 pixels, so blue tells the 256-pixel blocks apart. At
            // (300, 0) red is 44, as it is at (44, 0), but blue is 60 instead of 0; a tile put in
            // the wrong place therefore shows.
            p->set_sample(x, y, 2, ((x / 256) * 60 + (y / 256) * 7) * scale);
            p->set_sample(x, y, 3, 255 * scale);
        }
    }
    return p;
}

// Compares the whole of a with the part of b that starts at (bx, by). The size and sample count of
// b are not checked, so b must cover that area and have at least as many samples as a.
bool same_pixels(const KRVPixmap& a, const KRVPixmap& b, int bx = 0, int by = 0) {
    for (int y = 0; y < a.inq_height(); ++y) {
        for (int x = 0; x < a.inq_width(); ++x) {
            for (int s = 0; s < a.inq_samples_per_pixel(); ++s) {
                if (a.inq_sample(x, y, s) != b.inq_sample(x + bx, y + by, s)) {
                    return false;
                }
            }
        }
    }
    return true;
}

// Draws level 0 from a formula and counts its calls; upper levels are left
// to the base class when it is told to derive them.
class PatternCreator : public TileCreator {
  public:
    int made = 0;
    // Counts the tiles asked for above level 0, not the number of distinct levels.
    int levels_above_zero = 0;
    // Returns a newly allocated pixmap, or null when an upper level is asked for and the creator
    // was not told to derive it.
    KRVPixmap* create_tile_for(PixTile* tile, int column, int row) override {
        if (tile->inq_level() > 0) {
            ++levels_above_zero;
            if (inq_derive_upper_levels()) {
                return TileCreator::create_tile_for(tile, column, row);
            }
            return nullptr;
        }
        ++made;
        // Tiles in the last column or row may be smaller than the edge, so the size comes from the
        // tile set. At 600 pixels wide with an edge of 256, column 2 is 88 wide.
        int w = tile->inq_tile_width(column);
        int h = tile->inq_tile_height(row);
        auto* p = new KRVPixmap(w, h, tile->inq_samples_per_pixel(), tile->inq_bits_per_sample());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // The pattern follows the position in the whole image, not in the tile, so
                // neighbouring tiles join without a seam. Pixel x = 5 of column 1 has gx = 261 and
                // stores 5.
                int gx = column * tile->inq_edge() + x;
                int gy = row * tile->inq_edge() + y;
                p->set_sample(x, y, 0, gx % 256);
                p->set_sample(x, y, 1, gy % 256);
                p->set_sample(x, y, 2, (gx + gy) % 256);
            }
        }
        return p;
    }
};

}  // namespace

TEST(PixTile, GridCoversTheImageFromItsTopLeft) {
    PixTile set(600, 300, 3, 8);
    ASSERT_TRUE(set.is_valid());
    EXPECT_EQ(set.inq_edge(), 256);
    // Partly filled tiles count: 600 / 256 rounds up to 3 columns and 300 / 256 to 2 rows.
    EXPECT_EQ(set.inq_columns(), 3);
    EXPECT_EQ(set.inq_rows(), 2);
    EXPECT_EQ(set.inq_tile_width(2), 600 - 512);
    EXPECT_EQ(set.inq_tile_height(1), 300 - 256);
    // Columns run from 0 to 2, so column 3 is outside the grid and has no width.
    EXPECT_EQ(set.inq_tile_width(3), 0);
    // Without a source or handed-in tiles there is nothing to lock.
    EXPECT_EQ(set.lock_tile(0, 0), nullptr);
    // A handed-in tile must have the exact size of its place. Tile (0, 0) is 256 x 256, so 10 x 10
    // is refused, while the corner tile (2, 1) takes 88 x 44.
    EXPECT_FALSE(set.set_tile(0, 0, std::make_unique<KRVPixmap>(10, 10, 3, 8)));
    EXPECT_TRUE(set.set_tile(2, 1, std::make_unique<KRVPixmap>(88, 44, 3, 8)));
    EXPECT_NE(set.lock_tile(2, 1), nullptr);
    set.unlock_tile(2, 1);
    EXPECT_EQ(set.lock_tile(-1, 0), nullptr);
    // A zero width makes a set invalid, and so does a count of 5 samples per pixel.
    EXPECT_FALSE(PixTile(0, 10, 3, 8).is_valid());
    EXPECT_FALSE(PixTile(10, 10, 5, 8).is_valid());
}

TEST(PixTile, TilesMadeBySourceAreDroppedOverTheLimitUnlessLocked) {
    // Two tiles of 256 x 256 with one byte per pixel, so each takes 65536 bytes.
    PixTile set(512, 256, 1, 8, 256);
    int made = 0;
    set.set_source([&](PixTile& s, int column, int row) {
        ++made;
        auto p =
            std::make_unique<KRVPixmap>(s.inq_tile_width(column), s.inq_tile_height(row), 1, 8);
        // Column 0 becomes black (0) and column 1 white (255), so a sample tells which tile was
        // returned.
        p->set_colour(KRVColour(column * 1.0));
        return p;
    });
    set.set_memory_limit(256 * 256);  // one tile
    KRVPixmap* first = set.lock_tile(0, 0);
    ASSERT_TRUE(first);
    // Both tiles are now locked and take 131072 bytes, twice the limit. The limit does not make a
    // lock fail; it is met again once a tile is idle.
    KRVPixmap* second = set.lock_tile(1, 0);
    ASSERT_TRUE(second);
    set.unlock_tile(1, 0);  // over the limit: the idle second tile goes
    EXPECT_EQ(set.inq_memory_in_use(), 256 * 256);
    EXPECT_EQ(first->inq_sample(3, 3, 0), 0);  // still locked, still there
    set.unlock_tile(0, 0);
    // The second tile was dropped, so this lock calls the source again: two tiles at first and
    // this one make three.
    ASSERT_TRUE(set.lock_tile(1, 0));
    EXPECT_EQ(made, 3);
    // A second lock on a tile that is already locked. Locks are counted, so the two unlocks below
    // match this one and the one before.
    EXPECT_EQ(set.lock_tile(1, 0)->inq_sample(0, 0, 0), 255);
    set.unlock_tile(1, 0);
    set.unlock_tile(1, 0);
}

TEST(PixTile, DifferenceOfTwoScansKeepsTheDrawingAndDropsThePaper) {
    // The drawing (ink of (40, 80, 120)) scanned once on white paper and
    // once on black; a stripe where the paper differs only a little.
    KRVPixmap* white = new KRVPixmap(300, 20, 3, 8);
    KRVPixmap* black = new KRVPixmap(300, 20, 3, 8);
    white->set_colour(KRVColour(1.0));
    black->set_colour(KRVColour(0.0));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 100; ++x) {
            for (int c = 0; c < 3; ++c) {
                // Both scans get the same ink, 40, 80 and 120, so their difference is 0 and the
                // pixel counts as drawing. Columns 100 to 199 stay white against black, a
                // difference of 255, and count as paper.
                white->set_sample(x, y, c, 40 * (c + 1));
                black->set_sample(x, y, c, 40 * (c + 1));
            }
        }
        for (int x = 200; x < 300; ++x) {
            for (int c = 0; c < 3; ++c) {
                white->set_sample(x, y, c, 100);
                black->set_sample(x, y, c, 100 + 30);  // d = 30
            }
        }
    }
    // Resolution and origin are set on the first scan only; the result must take both from there.
    white->set_dpi(200, 1);
    white->set_origin(Vector2(-10, -5));
    // With true the tile set takes over the pixmap, which is why the test deletes neither scan.
    PixTile first(white, true);
    PixTile second(black, true);
    std::unique_ptr<PixTile> diff(first.difference(&second, 10, 50, 0));
    ASSERT_TRUE(diff);
    EXPECT_EQ(diff->inq_samples_per_pixel(), 4);
    EXPECT_EQ(diff->inq_width(), 300);
    EXPECT_DOUBLE_EQ(diff->inq_dpi(), 200);
    EXPECT_EQ(diff->inq_origin().x, -10);
    KRVPixmap out(300, 20, 4, 8);
    ASSERT_TRUE(diff->copy_area_to(0, 0, 300, 20, out, 0, 0));
    EXPECT_EQ(out.inq_sample(50, 5, 3), 255);  // drawing: opaque, its colour
    EXPECT_EQ(out.inq_sample(50, 5, 0), 40);
    EXPECT_EQ(out.inq_sample(50, 5, 2), 120);
    EXPECT_EQ(out.inq_sample(150, 5, 3), 0);  // paper: gone
    // d = 30 between the thresholds 10 and 50: alpha (50 - 30) / 40.
    EXPECT_NEAR(out.inq_sample(250, 5, 3), 255 * 0.5, 1);
    // The colour is the mean of the two scans, (100 + 130) / 2 = 115, stored multiplied by the
    // alpha of one half: about 57.
    EXPECT_NEAR(out.inq_sample(250, 5, 0), 115 * 0.5, 1);

    // Scans of different width cannot be compared: one extra column is enough to give null, as
    // does a missing second scan.
    PixTile other(301, 20, 3, 8);
    EXPECT_EQ(first.difference(&other, 10, 50, 0), nullptr);
    EXPECT_EQ(first.difference(nullptr, 10, 50, 0), nullptr);
    // A tiled image made from the difference sits where the first scan sat.
    TiledMipMap image(diff.release(), true);
    ASSERT_TRUE(image.inq_is_loaded());
    EXPECT_DOUBLE_EQ(image.inq_dpi(), 200);
    EXPECT_NEAR(image.get_frame().inq_left(), -10, 1e-9);
    // A frame measures pixels * 60 / dpi, so 300 pixels at 200 dpi are 90 wide.
    EXPECT_NEAR(image.get_frame().inq_width(), 300 * 60 / 200.0, 1e-9);
    EXPECT_FALSE(image.inq_is_level_whole(0));
}

TEST(TiledMipMap, PixmapImagesKeepTheirPlacementAndOfferTileViews) {
    KRVPixmap* p = coded_pixmap(600, 300);
    p->set_dpi(120, 1);
    p->set_origin(Vector2(30, 40));
    TiledMipMap image(p, true);
    ASSERT_TRUE(image.inq_is_loaded());
    // The image hands back the very pixmap it was given, not a copy.
    EXPECT_EQ(image.inq_pixmap(), p);
    EXPECT_TRUE(image.inq_is_level_whole(0));
    KRVRectangle f = image.get_frame();
    EXPECT_DOUBLE_EQ(f.inq_left(), 30);
    EXPECT_DOUBLE_EQ(f.inq_bottom(), 40);
    // 600 pixels at 120 dpi: 600 * 60 / 120 = 300.
    EXPECT_DOUBLE_EQ(f.inq_width(), 300);
    EXPECT_DOUBLE_EQ(image.inq_origin().y, 40);
    PixTile* tiles = image.get_pixtile_at_index(0);
    ASSERT_TRUE(tiles);
    KRVPixmap* t = tiles->lock_tile(2, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->inq_width(), 88);
    KRVPixmap expected(88, 44, 4, 8);
    // Tile (2, 1) starts at pixel (512, 256), two edges across and one down, and holds the
    // remaining 88 x 44 pixels.
    expected.copyRect(*p, 512, 256, 88, 44, 0, 0);
    EXPECT_TRUE(same_pixels(*t, expected));
    tiles->unlock_tile(2, 1);
    // Valid indices end at the level count minus one; the count itself gives null.
    EXPECT_EQ(image.get_pixtile_at_index(image.inq_level_count()), nullptr);
    // The cast picks the constructor that takes a pixmap, since a bare nullptr would fit the one
    // for tile sets as well.
    TiledMipMap none(static_cast<KRVPixmap*>(nullptr), false);
    EXPECT_FALSE(none.inq_is_loaded());
}

TEST(TiledMipMap, TiledFilesWriteEveryLevelAndReadBackTileByTile) {
    ScratchFolder dir;
    KRVPixmap* p = coded_pixmap(600, 300);
    p->set_dpi(150, 1);
    TiledMipMap source(p, true);
    std::vector<std::string> steps;
    std::string path = dir / "bg.ttif";
    // The callback runs once for each level and returns true to let the writing go on.
    ASSERT_TRUE(source.write_tiled_file(path, 1, 0.0f, [&](const KRVString& text) {
        steps.push_back(text.str());
        return true;
    })) << source.inq_write_error_msg().str();
    // Each level halves the one before, rounding down but not below 1. The widths are 600, 300,
    // 150, 75, 37, 18, 9, 4, 2 and 1.
    EXPECT_EQ(steps.size(), 10u);  // 600x300 down to 1x1
    EXPECT_EQ(steps.front(), "Writing level 1 of 10");

    {
        // The block closes this reader before the file is opened again below.
        auto in = OIIO::ImageInput::open(path);
        ASSERT_TRUE(in);
        EXPECT_EQ(std::string(in->format_name()), "tiff");
        EXPECT_EQ(in->spec().tile_width, 256);
        EXPECT_EQ(in->spec().get_string_attribute("compression"), "lzw");
        int levels = 0;
        // Seeking past the last level fails, which ends the loop with levels equal to the number
        // of levels found.
        while (in->seek_subimage(0, levels)) {
            EXPECT_EQ(in->spec().width, ImageFileAccess::level_size(600, levels));
            ++levels;
        }
        EXPECT_EQ(levels, 10);
    }
    EXPECT_EQ(TiledMipMap::check_type(path), 2);
    EXPECT_TRUE(TiledMipMap::inq_tiled_extensions().contains("ttif"));
    EXPECT_EQ(TiledMipMap::tiled_extension_for_panel(2).str(), "ttif");
    EXPECT_EQ(TiledMipMap::tiled_extension_for_panel(0).str(), "tiff");

    // No type is passed here, so the image finds it from the file: 2 for this one, and 1 for the
    // plain file further down.
    TiledMipMap back(path, nullptr, nullptr, 0, true);
    ASSERT_TRUE(back.inq_is_loaded()) << back.inq_error_msg().str();
    EXPECT_EQ(back.inq_tiled_type(), 2);
    EXPECT_FALSE(back.inq_is_level_whole(0));
    EXPECT_DOUBLE_EQ(back.inq_dpi(), 150);
    ASSERT_TRUE(back.inq_pixmap());
    // Level 0 is held as tiles, yet asking for the pixmap gives the full image. LZW loses nothing,
    // so the samples must be equal.
    EXPECT_TRUE(same_pixels(*p, *back.inq_pixmap()));
    // Level 1 of the file is the 2 x 2 average of level 0.
    PixTile* level1 = back.get_pixtile_at_index(1);
    ASSERT_TRUE(level1);
    KRVPixmap* tile = level1->lock_tile(1, 0);
    ASSERT_TRUE(tile);
    // Position in level 1. Column 1 starts at 256, so x = 266 is pixel 10 within the tile.
    int x = 256 + 10, y = 20;
    // Red at x = 532 and 533 is 20 and 21, so the sum is 82 and (82 + 2) / 4 = 21. The exact mean
    // is 20.5, and the tolerance of 1 allows rounding either way.
    int mean = (p->inq_sample(2 * x, 2 * y, 0) + p->inq_sample(2 * x + 1, 2 * y, 0) +
                p->inq_sample(2 * x, 2 * y + 1, 0) + p->inq_sample(2 * x + 1, 2 * y + 1, 0) + 2) /
               4;
    EXPECT_NEAR(tile->inq_sample(10, 20, 0), mean, 1);
    level1->unlock_tile(1, 0);

    // A plain file is not a tiled type; read whole as type 1.
    ASSERT_TRUE(write_tiff_file_for_test(*p, dir / "plain.tif"));
    EXPECT_EQ(TiledMipMap::check_type(dir / "plain.tif"), 0);
    EXPECT_EQ(TiledMipMap::check_type(dir / "missing.tif"), 0);
    TiledMipMap plain(dir / "plain.tif", nullptr, nullptr, 0, false);
    ASSERT_TRUE(plain.inq_is_loaded());
    EXPECT_EQ(plain.inq_tiled_type(), 1);
    EXPECT_TRUE(plain.inq_is_level_whole(0));
    EXPECT_TRUE(same_pixels(*p, *plain.inq_pixmap()));
}

TEST(TiledMipMap, AStoppedOrFailedWriteLeavesNoFile) {
    ScratchFolder dir;
    TiledMipMap source(coded_pixmap(300, 300), true);
    int calls = 0;
    // The callback returns true twice and false on its third call, which stops the writing partway
    // through the levels.
    EXPECT_FALSE(source.write_tiled_file(dir / "a.ttif", 0, 0.0f,
                                         [&](const KRVString&) { return ++calls < 3; }));
    EXPECT_FALSE(source.inq_write_error_msg().is_null());
    // Compression code 2 is refused, and the next call fails because the folder "no" does not
    // exist.
    EXPECT_FALSE(source.write_tiled_file(dir / "b.ttif", 2, 0.0f, nullptr));
    EXPECT_FALSE(source.write_tiled_file(dir / "no/c.ttif", 0, 0.0f, nullptr));
    // The folder must be empty after all three failures, so a partly written or temporary file
    // would show here too.
    EXPECT_TRUE(fs::is_empty(dir.path()));
    // JPEG for colour without alpha; with alpha, lossless LZW instead.
    ASSERT_TRUE(source.write_tiled_file(dir / "d.ttif", 3, 80.0f, nullptr));
    auto in = OIIO::ImageInput::open(dir / "d.ttif");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().get_string_attribute("compression"), "lzw");
    KRVPixmap* rgb = new KRVPixmap(300, 300, kPixTypeRGB8);
    rgb->set_colour(KRVColour(0.2, 0.4, 0.6));
    TiledMipMap colour(rgb, true);
    ASSERT_TRUE(colour.write_tiled_file(dir / "e.ttif", 3, 80.0f, nullptr));
    in = OIIO::ImageInput::open(dir / "e.ttif");
    ASSERT_TRUE(in);
    EXPECT_EQ(in->spec().get_string_attribute("compression"), "jpeg");
}

TEST(TiledMipMap, CreatorImagesDrawTilesOnDemandAndDeriveUpperLevels) {
    ScratchFolder dir;
    PatternCreator creator;
    // The creator is declared before the image and so outlives it, which matters because the image
    // calls it whenever a tile is needed.
    TiledMipMap image(&creator, Vector2(-100, 50), 600, 400, 120.0, kPixTypeRGB8, 2);
    ASSERT_TRUE(image.inq_is_loaded());
    EXPECT_EQ(creator.inq_tiled_image(), &image);
    EXPECT_TRUE(creator.inq_derive_upper_levels());
    EXPECT_EQ(image.inq_kind(), 2);
    KRVRectangle f = image.get_frame();
    EXPECT_DOUBLE_EQ(f.inq_left(), -100);
    EXPECT_DOUBLE_EQ(f.inq_bottom(), 50);
    EXPECT_DOUBLE_EQ(f.inq_width(), 300);
    EXPECT_DOUBLE_EQ(f.inq_height(), 200);
    EXPECT_EQ(creator.made, 0);  // nothing drawn until asked for

    PixTile* base = image.get_pixtile_at_index(0);
    KRVPixmap* t = base->lock_tile(1, 1);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->inq_sample(5, 7, 0), (256 + 5) % 256);
    EXPECT_EQ(t->inq_sample(5, 7, 1), (256 + 7) % 256);
    base->unlock_tile(1, 1);
    EXPECT_EQ(creator.made, 1);

    // 600 x 400 needs 3 x 2 = 6 tiles. Tile (1, 1) was drawn above and is reused, so the count
    // ends at 6 and not 7.
    KRVPixmap* whole = image.inq_pixmap();
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->inq_sample(599, 399, 2), (599 + 399) % 256);
    EXPECT_EQ(creator.made, 6);

    // Writing needs the levels above 0 as well; those requests reach the creator, which passes
    // them to the base class.
    ASSERT_TRUE(image.write_tiled_file(dir / "out.ttif", 1, 0.0f, nullptr));
    EXPECT_GT(creator.levels_above_zero, 0);
    TiledMipMap back(dir / "out.ttif", nullptr, nullptr, 0, false);
    ASSERT_TRUE(back.inq_is_loaded());
    EXPECT_TRUE(same_pixels(*whole, *back.inq_pixmap()));
    EXPECT_DOUBLE_EQ(back.inq_dpi(), 120);

    // A width of zero, and below it the pixel type 5, leave an image that is not loaded.
    TiledMipMap bad(&creator, Vector2(), 0, 10, 60, kPixTypeRGB8, 1);
    EXPECT_FALSE(bad.inq_is_loaded());
    TiledMipMap bad_type(&creator, Vector2(), 10, 10, 60, 5, 1);
    EXPECT_FALSE(bad_type.inq_is_loaded());
}

TEST(TiledMipMap, FileDepthCodesFiltersAndDamage) {
    ScratchFolder dir;
    std::unique_ptr<KRVPixmap> deep(coded_pixmap(64, 32, 16));
    ASSERT_TRUE(write_tiff_file_for_test(*deep, dir / "deep.tif"));
    // The type is given here instead of being found from the file. The number before the last
    // argument selects the depth: 0 keeps 16 bits and 1 reduces to 8.
    TiledMipMap keep(dir / "deep.tif", 1, nullptr, nullptr, 0, false);
    EXPECT_EQ(keep.inq_sample_type(), 16);
    TiledMipMap eight(dir / "deep.tif", 1, nullptr, nullptr, 1, false);
    EXPECT_EQ(eight.inq_sample_type(), 8);
    // Red at x = 10 is stored as 10 * 257 = 2570 and comes back as 10.
    EXPECT_EQ(eight.inq_pixmap()->inq_sample(10, 3, 0), 10);

    // The filter turns four 16-bit samples into one of 8 bits, so the image must report the
    // filter's pixel type, not the file's.
    PixOpConvertType to_grey(1, 8);
    TiledMipMap grey(dir / "deep.tif", 1, nullptr, &to_grey, 0, false);
    ASSERT_TRUE(grey.inq_is_loaded());
    EXPECT_EQ(grey.inq_pixel_type(), kPixTypeGrey8);
    EXPECT_EQ(grey.inq_pixmap()->inq_samples_per_pixel(), 1);

    std::vector<std::uint8_t> bytes = read_file_bytes(dir / "deep.tif");
    // Only the first third of the file is kept.
    bytes.resize(bytes.size() / 3);
    write_file_bytes(dir / "cut.tif", bytes);
    // The damaged file must be refused both when read whole (1) and when read as tiled (2), and a
    // failed image must give null for its tiles.
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        TiledMipMap cut(dir / "cut.tif", type, nullptr, nullptr, 0, true);
        EXPECT_FALSE(cut.inq_is_loaded());
        EXPECT_FALSE(cut.inq_error_msg().is_null());
        EXPECT_EQ(cut.get_pixtile_at_index(0), nullptr);
    }
    TiledMipMap missing(dir / "missing.tif", nullptr, nullptr, 0, false);
    EXPECT_FALSE(missing.inq_is_loaded());
    EXPECT_FALSE(missing.inq_error_msg().is_null());
}
