// TIFF files through libtiff directly: each kind the suite writes comes out
// as the image library's plug-in writes it (same pixels, tags and
// compression), and every TIFF read directly gives what the plug-in gives;
// TIFFs of other kinds are still left to the plug-in, and damaged ones fail
// with a message.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <tiffio.h>
#include <unistd.h>

#include <OpenImageIO/imageio.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/TiffFiles.h"
#include "platform/rasterkit/tests/PlugInCalls.h"
#include "platform/rasterkit/tests/TestImages.h"
#include "tests/fixtures/HostileImageFiles.h"

namespace {

// An image of varied samples (every value of the sample range turns up in
// larger images), alpha premultiplied: no colour above its alpha.
TestPixels varied(int width, int height, int spp, int bits) {
    // The generator runs on unsigned arithmetic, which wraps modulo 2^32, so the samples are the
    // same on each run. The low bits of such a generator repeat after few steps, which is why
    // samples are taken from the state shifted right by 7 or 8 bits.
    TestPixels px(width, height, spp, bits);
    const unsigned top = bits == 16 ? 65535u : 255u;
    // The seed mixes width, sample count and depth but not height: 40 pixels wide, 1 sample of 8
    // bits gives 77 + 520 + 5 + 8 = 610. Levels of different widths thus start from different
    // states, while two images that differ in height alone share their first rows.
    unsigned state = 77u + static_cast<unsigned>(width * 13 + spp * 5 + bits);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            // Without an alpha sample the limit for colours is the top value, so they use the full
            // range. With one, a colour is drawn modulo alpha + 1: alpha 0 gives colour 0, and
            // alpha 65535 gives a modulus of 65536, which still fits in unsigned.
            const unsigned alpha = (spp == 2 || spp == 4) ? (state >> 8) % (top + 1) : top;
            for (int c = 0; c < spp; ++c) {
                state = state * 1103515245u + 12345u;
                const bool is_alpha = (spp == 2 || spp == 4) && c == spp - 1;
                px.set(x, y, c, is_alpha ? alpha : (state >> 7) % (alpha + 1));
            }
        }
    }
    return px;
}

// What the library's reader makes of every image and level of a file: its
// pixels, as stored, and every attribute but the time of writing.
struct LibraryView {
    std::vector<std::string> attributes;
    std::vector<std::vector<std::uint8_t>> levels;
};

// This returns a value, so it can't use the ASSERT macros, which need a void function. An
// unreadable file gives a non-fatal failure and an empty view, and the callers then stop at their
// check on the number of levels.
LibraryView library_view(const std::string& path) {
    LibraryView view;
    auto in = OIIO::ImageInput::open(path);
    if (!in) {
        ADD_FAILURE() << "the library cannot read " << path;
        return view;
    }
    // seek_subimage answers false for a level past the last one, which ends the loop, so the
    // number of levels need not be known beforehand.
    for (int level = 0; in->seek_subimage(0, level); ++level) {
        const OIIO::ImageSpec& spec = in->spec();
        std::string head = "level " + std::to_string(level) + ": " + std::to_string(spec.width) +
                           " x " + std::to_string(spec.height) + " x " +
                           std::to_string(spec.nchannels) + " " + spec.format.c_str() + " tile " +
                           std::to_string(spec.tile_width) + " alpha " +
                           std::to_string(spec.alpha_channel);
        view.attributes.push_back(head);
        for (const OIIO::ParamValue& p : spec.extra_attribs) {
            // The two files compared are written one after the other, so their times may differ by
            // a second. This attribute would then fail the comparison though the files agree.
            if (p.name() != "DateTime") {
                view.attributes.push_back(p.name().string() + "=" + p.get_string());
            }
        }
        // The buffer has the file's own sample format, and read_image is asked for that same
        // format, so nothing is converted. A failed read still adds its level, which keeps the
        // index of a level equal to its place in the file.
        std::vector<std::uint8_t> pixels(spec.image_bytes());
        EXPECT_TRUE(in->read_image(0, level, 0, spec.nchannels, spec.format, pixels.data()))
            << path << " level " << level;
        view.levels.push_back(std::move(pixels));
    }
    return view;
}

// The file's bytes with its time of writing blanked, wherever it is.
std::vector<std::uint8_t> bytes_but_the_time(const std::string& path) {
    // The bytes come from a plain read of the file, while libtiff is used only to learn what the
    // time's text is. The "m" in the mode turns off memory mapping.
    std::vector<std::uint8_t> bytes = read_file_bytes(path);
    TIFF* tif = TIFFOpen(path.c_str(), "rm");
    if (tif == nullptr) {
        return {};
    }
    // Opening the file has already loaded its first directory, so the body runs before
    // TIFFReadDirectory moves on. Each level of a mipmapped file is a directory and may hold its
    // own time, so the search runs for each of them.
    do {
        const char* when = nullptr;
        if (TIFFGetField(tif, TIFFTAG_DATETIME, &when) && when != nullptr) {
            // The text belongs to the open TIFF, so it is copied before use. It is overwritten
            // with as many '#' as it has characters, so later bytes keep their offsets and the two
            // files can still be compared byte for byte.
            const std::string text(when);
            for (std::size_t at = 0; at + text.size() <= bytes.size(); ++at) {
                if (std::memcmp(bytes.data() + at, text.data(), text.size()) == 0) {
                    std::memset(bytes.data() + at, '#', text.size());
                }
            }
        }
    } while (TIFFReadDirectory(tif));
    TIFFClose(tif);
    return bytes;
}

// Two files that both lack a time would also have equal bytes after blanking, so the presence of
// the tag is checked separately. Only the first directory is looked at.
bool has_date(const std::string& path) {
    TIFF* tif = TIFFOpen(path.c_str(), "rm");
    const char* when = nullptr;
    const bool has = tif != nullptr && TIFFGetField(tif, TIFFTAG_DATETIME, &when) != 0;
    if (tif != nullptr) {
        TIFFClose(tif);
    }
    return has;
}

// What a reader (direct or the plug-in) answers about a file and the pixels
// of a few areas of every level, at 8 and 16 bits and with fewer samples.
struct ReaderView {
    bool opened = false;
    // Holds what the open left here, followed by the message of each read that failed, in the
    // order of the reads. Comparing two of these therefore compares the wording of failures too.
    std::string message;
    ImageFileInfo info;
    // Ordered by level, then area, then depth (8 before 16), then sample count (all before one),
    // which makes 16 buffers for a level. Index 22 is level 1, the inside area, 16 bits, all
    // samples. A test below picks entries by this order.
    std::vector<std::vector<std::uint8_t>> areas;
};

// Open and Read are passed in so that direct, plug-in and reader-process access go through the
// same requests in the same order; only then can two views be compared index by index. Read must
// take the arguments in the order of TiffFiles::read_pixels.
template <typename Open, typename Read>
ReaderView reader_view(const std::string& path, Open open, Read read) {
    ReaderView v;
    v.opened = open(path, v.info, v.message);
    if (!v.opened) {
        return v;
    }
    for (int level = 0; level < v.info.levels; ++level) {
        const int w = ImageFileAccess::level_size(v.info.width, level);
        const int h = ImageFileAccess::level_size(v.info.height, level);
        struct Area {
            int x0, y0, x1, y1;
        };
        // Ends are exclusive. For a level of 40 x 30 these are 0,0 to 40,30; 13,10 to 30,24; -3,-2
        // to 21,34; and 41,0 to 45,2. A level of 1 x 1 still gives areas that aren't empty, as w /
        // 4 and h / 5 are then 0.
        const Area areas[] = {
            {0, 0, w, h},                          // whole
            {w / 3, h / 3, w - w / 4, h - h / 5},  // inside
            {-3, -2, w / 2 + 1, h + 4},            // past the edges
            {w + 1, 0, w + 5, 2},                  // wholly outside
        };
        for (const Area& a : areas) {
            for (int bits : {8, 16}) {
                for (int spp : {v.info.samples_per_pixel, 1}) {
                    const std::size_t row =
                        static_cast<std::size_t>(a.x1 - a.x0) * spp * (bits / 8);
                    // The buffer starts as 0xCD throughout, so bytes that one reader fills and the
                    // other leaves show up as a difference. The one byte past the last row takes
                    // part in the comparison and changes if a reader writes just beyond its area.
                    std::vector<std::uint8_t> px(row * static_cast<std::size_t>(a.y1 - a.y0) + 1,
                                                 0xCD);
                    std::string message;
                    if (!read(path, level, a.x0, a.y0, a.x1, a.y1, spp, bits, px.data(), row,
                              message)) {
                        // What a failed read left in the buffer isn't compared: a single marker
                        // byte takes its place. If one reader alone fails, the sizes differ; if
                        // both fail, the entries match and their messages decide.
                        px.assign(1, 0xEE);
                        v.message += message;
                    }
                    v.areas.push_back(std::move(px));
                }
            }
        }
    }
    return v;
}

// Both other answers, not_handled and failed, count as not opened here, so a file that falls back
// to the plug-in can't pass as read directly.
ReaderView direct_view(const std::string& path) {
    return reader_view(
        path,
        [](const std::string& p, ImageFileInfo& info, std::string& m) {
            return TiffFiles::open_image(p, info, m, ImageFileAccess::max_decoded_bytes) ==
                   TiffFiles::Read::done;
        },
        &TiffFiles::read_pixels);
}

// The tests write the same name, such as ours.tif, for case after case. The path is invalidated
// before opening so that the answers are about the file as it is now.
ReaderView plug_in_view(const std::string& path) {
    plug_in()->invalidate(path);
    return reader_view(
        path,
        [](const std::string& p, ImageFileInfo& info, std::string& m) {
            return plug_in()->open_image(p, "tiff", info, m, ImageFileAccess::max_decoded_bytes);
        },
        plug_in()->read_pixels);
}

// Both opened, with the same size, samples, depth and layout, and every
// area read alike (failing alike).
void expect_same_pixels(const ReaderView& a, const ReaderView& b) {
    // Nothing beyond opened and message is meaningful in a view that didn't open, so these two
    // checks come first and are fatal. A fatal check leaves only this function, so callers wrap
    // the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(a.opened) << a.message;
    ASSERT_TRUE(b.opened) << b.message;
    EXPECT_EQ(a.info.width, b.info.width);
    EXPECT_EQ(a.info.height, b.info.height);
    EXPECT_EQ(a.info.samples_per_pixel, b.info.samples_per_pixel);
    EXPECT_EQ(a.info.file_bits_per_sample, b.info.file_bits_per_sample);
    EXPECT_EQ(a.info.levels, b.info.levels);
    EXPECT_EQ(a.info.tiled, b.info.tiled);
    EXPECT_EQ(a.message, b.message);
    // The sizes must agree before the loop indexes both lists. The buffers are compared inside
    // EXPECT_TRUE, so a failure prints the index and not thousands of bytes.
    ASSERT_EQ(a.areas.size(), b.areas.size());
    for (std::size_t i = 0; i < a.areas.size(); ++i) {
        EXPECT_TRUE(a.areas[i] == b.areas[i]) << "area " << i;
    }
}

// The direct view is made first, then the plug-in's. The information is compared only when both
// opened and the fatal checks held, since it would otherwise hold defaults.
void expect_same_reading(const std::string& path) {
    const ReaderView a = direct_view(path);
    const ReaderView b = plug_in_view(path);
    ASSERT_NO_FATAL_FAILURE(expect_same_pixels(a, b));
    expect_same_info(a.info, b.info);
}

// A TIFF written with libtiff as other programs write theirs: each field
// set by `tags` after the size, the rest left out.
struct Made {
    // Left as they are, the defaults describe an RGB image of 3600 bytes in strips of 7 rows: four
    // full strips and a fifth with the last 2 rows, so a short final strip is covered.
    int width = 40, height = 30, spp = 3, bits = 8;
    std::uint16_t compression = COMPRESSION_NONE;
    std::uint16_t photometric = PHOTOMETRIC_RGB;
    // Written only where make_tiff sees an alpha sample: RGB with 4 samples, or minimum-is-black
    // with 2. It has no effect for other combinations.
    std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t sample_format = SAMPLEFORMAT_UINT;
    int rows_per_strip = 7;
    int tile = 0;  // tiled when > 0
    bool big_endian = false;
    // A zero x_res leaves out both resolution tags, whatever y_res holds. The unit is written
    // independently of them, so a file can have a resolution without a unit.
    float x_res = 0, y_res = 0;
    int res_unit = -1;  // not written when < 0
    bool icc = false;
};

// "wb" and "wl" fix the file's byte order whatever the machine's own. Samples are handed to
// libtiff in the machine's order, and it swaps 16-bit ones where the two orders differ.
void make_tiff(const std::string& path, const Made& m) {
    TIFF* tif = TIFFOpen(path.c_str(), m.big_endian ? "wb" : "wl");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(m.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(m.height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(m.bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(m.spp));
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, m.sample_format);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, m.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, m.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, m.compression);
    const bool alpha = (m.photometric == PHOTOMETRIC_RGB && m.spp == 4) ||
                       (m.photometric == PHOTOMETRIC_MINISBLACK && m.spp == 2);
    if (alpha) {
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(1), &m.extra);
    }
    if (m.x_res > 0) {
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, m.x_res);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, m.y_res);
    }
    if (m.res_unit >= 0) {
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(m.res_unit));
    }
    if (m.icc) {
        // libtiff stores a profile as opaque bytes and copies them when the tag is set, so filler
        // content will do and the vector may end with this block, before the file is closed.
        std::vector<std::uint8_t> profile(132, 7);
        TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(profile.size()),
                     profile.data());
    }
    const int bytes = m.bits / 8;
    // Samples of a 16-bit image run through every value over 65536
    // samples: the conversion to 8 bits is checked for each.
    auto sample = [&](int x, int y, int c) -> unsigned {
        const unsigned i = static_cast<unsigned>((y * m.width + x) * m.spp + c);
        const unsigned v = i * 40503u + static_cast<unsigned>(c) * 977u;
        return m.bits == 16 ? (i < 65536 ? i : v) & 0xFFFF : v & 0xFF;
    };
    // Interleaved files have one plane with spp samples per pixel; separate ones have spp planes
    // with one sample each. Either p or c is therefore fixed at 0, and p + c names the sample in
    // both layouts, so a pixel has the same values however it is stored.
    const int planes = m.planar == PLANARCONFIG_SEPARATE ? m.spp : 1;
    const int per_plane = m.planar == PLANARCONFIG_SEPARATE ? 1 : m.spp;
    if (m.tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(m.tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(m.tile));
        // TIFFTileSize works from the tags set so far, so tile size, sample count, depth and
        // planar layout must all be set before this line.
        std::vector<std::uint8_t> tile(static_cast<std::size_t>(TIFFTileSize(tif)));
        for (int p = 0; p < planes; ++p) {
            for (int ty = 0; ty < m.height; ty += m.tile) {
                for (int tx = 0; tx < m.width; tx += m.tile) {
                    // Tiles at the right and bottom edges reach past the image, and zeros keep the
                    // previous tile's samples out of that part. With 70 x 45 pixels and tiles of
                    // 16 there are 5 x 3 tiles, and the last one has only 6 columns and 13 rows of
                    // image.
                    std::fill(tile.begin(), tile.end(), 0);
                    for (int y = ty; y < std::min(ty + m.tile, m.height); ++y) {
                        for (int x = tx; x < std::min(tx + m.tile, m.width); ++x) {
                            for (int c = 0; c < per_plane; ++c) {
                                const unsigned v = sample(x, y, p + c);
                                // Rows in the buffer are a whole tile apart even where the image
                                // fills only part of the tile, so the stride is m.tile and not the
                                // clipped width.
                                const std::size_t at =
                                    ((static_cast<std::size_t>(y - ty) * m.tile + (x - tx)) *
                                         per_plane +
                                     c) *
                                    bytes;
                                if (bytes == 1) {
                                    tile[at] = static_cast<std::uint8_t>(v);
                                } else {
                                    const auto w = static_cast<std::uint16_t>(v);
                                    std::memcpy(&tile[at], &w, 2);
                                }
                            }
                        }
                    }
                    TIFFWriteTile(tif, tile.data(), static_cast<std::uint32_t>(tx),
                                  static_cast<std::uint32_t>(ty), 0, static_cast<std::uint16_t>(p));
                }
            }
        }
    } else {
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(m.rows_per_strip));
        // One buffer serves all rows and is filled completely before each write. That matters
        // because libtiff may swap the bytes of the caller's buffer in place when the file's byte
        // order isn't the machine's.
        std::vector<std::uint8_t> row(static_cast<std::size_t>(m.width) * per_plane * bytes);
        for (int p = 0; p < planes; ++p) {
            for (int y = 0; y < m.height; ++y) {
                for (int x = 0; x < m.width; ++x) {
                    for (int c = 0; c < per_plane; ++c) {
                        const unsigned v = sample(x, y, p + c);
                        const std::size_t at =
                            (static_cast<std::size_t>(x) * per_plane + c) * bytes;
                        if (bytes == 1) {
                            row[at] = static_cast<std::uint8_t>(v);
                        } else {
                            const auto w = static_cast<std::uint16_t>(v);
                            std::memcpy(&row[at], &w, 2);
                        }
                    }
                }
                // Rows go in ascending order within a plane, as libtiff's compressed strips are
                // written sequentially and can't take rows out of order.
                ASSERT_GE(TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y),
                                            static_cast<std::uint16_t>(p)),
                          0);
            }
        }
    }
    TIFFClose(tif);
}

// A TIFF of width x height pixels of spp samples of `bits` bits each, as
// given (row by row, alpha last), alpha marked straight, in strips of 3
// rows or tiles of `tile` pixels (when > 0), LZW-compressed when lzw.
void write_straight_tiff(const std::string& path, int width, int height, int spp, int bits,
                         const std::vector<std::uint16_t>& samples, int tile, bool lzw) {
    // samples must hold width x height x spp values, since it is indexed without a check. An extra
    // sample is always declared, so spp has to be 2 (grey and alpha) or 4 (RGB and alpha).
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 static_cast<std::uint16_t>(spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<std::uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_COMPRESSION,
                 static_cast<std::uint16_t>(lzw ? COMPRESSION_LZW : COMPRESSION_NONE));
    const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(1), &extra);
    const std::size_t bytes = static_cast<std::size_t>(bits / 8);
    // Samples arrive as 16-bit values for both depths. At 8 bits only the low byte is kept, so
    // callers must pass values up to 255; at 16 bits memcpy is used because the byte buffer is not
    // typed as 16-bit.
    auto put = [&](std::uint8_t* at, std::uint16_t v) {
        if (bytes == 1) {
            *at = static_cast<std::uint8_t>(v);
        } else {
            std::memcpy(at, &v, 2);
        }
    };
    const std::size_t pixel = static_cast<std::size_t>(spp) * bytes;
    if (tile > 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(tile));
        std::vector<std::uint8_t> block(static_cast<std::size_t>(TIFFTileSize(tif)));
        for (int ty = 0; ty < height; ty += tile) {
            for (int tx = 0; tx < width; tx += tile) {
                // The zeros fill the part of an edge tile outside the image. For 257 x 9 pixels in
                // tiles of 16, the last of 17 tiles has a single column of image.
                std::fill(block.begin(), block.end(), 0);
                for (int y = ty; y < std::min(ty + tile, height); ++y) {
                    for (int x = tx; x < std::min(tx + tile, width); ++x) {
                        for (int c = 0; c < spp; ++c) {
                            put(&block[(static_cast<std::size_t>(y - ty) * tile + (x - tx)) *
                                           pixel +
                                       c * bytes],
                                samples[(static_cast<std::size_t>(y) * width + x) * spp + c]);
                        }
                    }
                }
                ASSERT_GE(TIFFWriteTile(tif, block.data(), static_cast<std::uint32_t>(tx),
                                        static_cast<std::uint32_t>(ty), 0, 0),
                          0);
            }
        }
    } else {
        // Three rows to a strip spreads even the small test images over several strips: 9 rows
        // make 3 strips, 12 rows make 4.
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 3u);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * pixel);
        for (int y = 0; y < height; ++y) {
            for (std::size_t i = 0; i < static_cast<std::size_t>(width) * spp; ++i) {
                put(&row[i * bytes], samples[static_cast<std::size_t>(y) * width * spp + i]);
            }
            ASSERT_GE(TIFFWriteScanline(tif, row.data(), static_cast<std::uint32_t>(y), 0), 0);
        }
    }
    TIFFClose(tif);
}

}  // namespace

// Every striped kind the suite writes, through libtiff and through the
// plug-in: the same bytes but for the time of writing, and the library's
// reader sees the same pixels and tags in both.
TEST(TiffFiles, StripedFilesAreTheImageLibrarysFilesButForTheTime) {
    // The plug-in's functions are reached through this pointer, so without it the test stops here.
    ASSERT_NE(plug_in(), nullptr);
    ScratchFolder dir;
    struct Case {
        int width, height, spp, bits;
        const char* compression;
        double dpi_x, dpi_y;
    };
    const Case cases[] = {
        {1, 1, 1, 8, "none", 0, 0},
        {40, 31, 1, 8, "lzw", 72, 72},
        {33, 65, 2, 8, "none", 300, 150},
        {64, 64, 2, 16, "lzw", 0, 0},
        {50, 32, 3, 8, "none", 170.66666, 170.66666},
        {29, 97, 3, 16, "lzw", 96.5, 96.5},
        {300, 40, 4, 8, "lzw", 120, 180},
        {17, 33, 4, 16, "none", 60, 60},
        {256, 256, 4, 8, "none", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", " << c.spp
                                        << " samples of " << c.bits << " bits, " << c.compression
                                        << ", " << c.dpi_x << " x " << c.dpi_y << " dpi");
        const TestPixels px = varied(c.width, c.height, c.spp, c.bits);
        ImageFileAccess::WriteOptions options;
        options.compression = c.compression;
        options.dpi_x = c.dpi_x;
        options.dpi_y = c.dpi_y;
        // Confirms that the direct writer takes this kind. Otherwise ours might be written by
        // another route, and its agreement with the plug-in's file would prove nothing about
        // libtiff.
        ASSERT_TRUE(TiffFiles::writes("tiff", options));
        const std::string ours = dir / "ours.tif", theirs = dir / "theirs.tif";
        std::string message;
        ImageFileAccess::WriteResult a, b;
        ASSERT_TRUE(ImageFileAccess::write_image("tiff", ours, px.view(), options, message, &a))
            << message;
        ASSERT_TRUE(plug_in()->write_image("tiff", theirs, px.view(), options, message, &b))
            << message;
        // The size each writer reports is held to the size on disk, and then to the other's. Equal
        // sizes also mean that blanking the times can't hide a shift in the layout.
        EXPECT_EQ(a.bytes, std::filesystem::file_size(ours));
        EXPECT_EQ(a.bytes, b.bytes);
        EXPECT_TRUE(has_date(ours));
        EXPECT_TRUE(bytes_but_the_time(ours) == bytes_but_the_time(theirs));
        const LibraryView lib_ours = library_view(ours), lib_theirs = library_view(theirs);
        EXPECT_EQ(lib_ours.attributes, lib_theirs.attributes);
        // A striped file has a single level. The check is fatal because the next lines read
        // levels[0].
        ASSERT_EQ(lib_ours.levels.size(), 1u);
        EXPECT_TRUE(lib_ours.levels == lib_theirs.levels);
        // The two files could agree and both be wrong, so the decoded pixels are also held to the
        // samples that were given to the writers.
        EXPECT_TRUE(lib_ours.levels[0] == px.bytes);
        expect_same_reading(ours);
    }
}

// The tiled, mipmapped files, every level of them.
TEST(TiffFiles, TiledFilesAreTheImageLibrarysFilesButForTheTime) {
    ASSERT_NE(plug_in(), nullptr);
    ScratchFolder dir;
    struct Case {
        int width, height, spp, bits, tile;
        const char* compression;
        double dpi;
    };
    const Case cases[] = {
        {1, 1, 1, 8, 16, "none", 0},     {100, 37, 1, 16, 32, "lzw", 72},
        {64, 64, 2, 8, 64, "lzw", 0},    {300, 200, 3, 8, 64, "lzw", 200},
        {129, 70, 4, 16, 64, "none", 0}, {520, 260, 4, 8, 256, "lzw", 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.width << " x " << c.height << ", " << c.spp << " samples of " << c.bits
                     << " bits, tiles of " << c.tile << ", " << c.compression);
        ImageFileAccess::WriteOptions options;
        options.compression = c.compression;
        options.dpi_x = c.dpi;
        options.dpi_y = c.dpi;
        // Each level its own pattern.
        std::vector<TestPixels> levels;
        // All levels are built before either writer runs, so the result doesn't depend on the
        // order in which a writer asks for areas. They aren't reductions of one another: a level
        // written in the wrong place would show.
        for (int l = 0; l < ImageFileAccess::level_count(c.width, c.height); ++l) {
            levels.push_back(varied(ImageFileAccess::level_size(c.width, l),
                                    ImageFileAccess::level_size(c.height, l), c.spp, c.bits));
        }
        // Copies columns x0 to x1 and rows y0 to y1, ends excluded, with row_bytes between rows of
        // dest and no gaps between rows of the source. The area isn't clamped, so it must lie
        // inside the level. It refers to levels and c, which outlive both writes.
        auto fetch = [&](int level, int x0, int y0, int x1, int y1, std::uint8_t* dest,
                         std::size_t row_bytes) {
            const TestPixels& px = levels[static_cast<std::size_t>(level)];
            const std::size_t pixel = static_cast<std::size_t>(c.spp) * (c.bits / 8);
            for (int y = y0; y < y1; ++y) {
                std::memcpy(dest + static_cast<std::size_t>(y - y0) * row_bytes,
                            px.bytes.data() + (static_cast<std::size_t>(y) * px.width + x0) * pixel,
                            static_cast<std::size_t>(x1 - x0) * pixel);
            }
            return true;
        };
        const std::string ours = dir / "ours.ttif", theirs = dir / "theirs.ttif";
        std::string message;
        ImageFileAccess::WriteResult a, b;
        ASSERT_TRUE(ImageFileAccess::write_tiled_tiff(ours, c.width, c.height, c.spp, c.bits,
                                                      c.tile, options, fetch, {}, message, &a))
            << message;
        ASSERT_TRUE(plug_in()->write_tiled_tiff(theirs, c.width, c.height, c.spp, c.bits, c.tile,
                                                options, fetch, {}, message, &b))
            << message;
        EXPECT_EQ(a.bytes, std::filesystem::file_size(ours));
        EXPECT_TRUE(bytes_but_the_time(ours) == bytes_but_the_time(theirs));
        const LibraryView lib_ours = library_view(ours), lib_theirs = library_view(theirs);
        EXPECT_EQ(lib_ours.attributes, lib_theirs.attributes);
        // Fatal, since the loop below indexes the levels read by the number of levels written.
        ASSERT_EQ(lib_ours.levels.size(), levels.size());
        EXPECT_TRUE(lib_ours.levels == lib_theirs.levels);
        for (std::size_t l = 0; l < levels.size(); ++l) {
            EXPECT_TRUE(lib_ours.levels[l] == levels[l].bytes) << "level " << l;
        }
        expect_same_reading(ours);
    }
}

// TIFFs as other programs write them: those of the kinds read directly
// read as the plug-in reads them (the whole 16-bit range converted to 8
// bits, resolutions in either unit or none, strips of any height, tiles,
// either byte order, a profile); the others are left to the plug-in, and
// ImageFileAccess still reads them.
TEST(TiffFiles, TiffsFromElsewhereReadAsThePlugInReadsThem) {
    ASSERT_NE(plug_in(), nullptr);
    ScratchFolder dir;
    // Starts from the default Made and lets the lambda change it, so each entry below states only
    // how its file differs from the 40 x 30 RGB one.
    auto made = [](auto change) {
        Made m;
        change(m);
        return m;
    };
    struct Case {
        const char* name;
        Made made;
        // Whether TiffFiles must take the file itself. When false it must answer not_handled, and
        // a failure would be wrong: the file is sound, only of another kind.
        bool direct;
    };
    // The resolutions per centimetre match round values per inch: 118.11 x 2.54 is about 300 and
    // 59.055 x 2.54 about 150. The strip of 1000 rows exceeds the 30 rows of its image, so all of
    // them land in one strip.
    const Case cases[] = {
        {"rgb8", made([](Made&) {}), true},
        {"grey16 every value", made([](Made& m) {
             // 256 x 256 samples are exactly 65536, the number of 16-bit values, so reading this
             // at 8 bits checks the conversion of each of them.
             m.width = 256, m.height = 256, m.spp = 1, m.bits = 16;
             m.photometric = PHOTOMETRIC_MINISBLACK;
         }),
         true},
        {"rgba16 every value", made([](Made& m) {
             // 128 x 128 pixels of 4 samples again make 65536 values, here with the fourth as
             // alpha and the whole image in one strip.
             m.width = 128, m.height = 128, m.spp = 4, m.bits = 16, m.rows_per_strip = 128;
         }),
         true},
        {"grey alpha deflate", made([](Made& m) {
             m.spp = 2, m.photometric = PHOTOMETRIC_MINISBLACK;
             m.compression = COMPRESSION_ADOBE_DEFLATE;
         }),
         true},
        {"packbits big-endian 16", made([](Made& m) {
             m.bits = 16, m.compression = COMPRESSION_PACKBITS, m.big_endian = true;
         }),
         true},
        {"tiled 16x16 lzw", made([](Made& m) {
             m.width = 70, m.height = 45, m.spp = 4, m.tile = 16, m.compression = COMPRESSION_LZW;
         }),
         true},
        {"dpi per cm", made([](Made& m) { m.x_res = 118.11f, m.y_res = 59.055f, m.res_unit = 3; }),
         true},
        {"dpi without a unit", made([](Made& m) { m.x_res = 300, m.y_res = 300; }), true},
        {"pixel aspect only",
         made([](Made& m) { m.x_res = 2, m.y_res = 1, m.res_unit = RESUNIT_NONE; }), true},
        {"profile", made([](Made& m) { m.icc = true; }), true},
        {"one strip", made([](Made& m) { m.rows_per_strip = 1000; }), true},
        {"straight alpha", made([](Made& m) { m.spp = 4, m.extra = EXTRASAMPLE_UNASSALPHA; }),
         true},
        {"straight alpha tiled 16", made([](Made& m) {
             // Tiles of 32 over 70 x 45 pixels give 3 x 2 tiles, with the right column only 6
             // pixels wide, so premultiplying is checked on clipped tiles.
             m.width = 70, m.height = 45, m.spp = 2, m.bits = 16, m.tile = 32;
             m.photometric = PHOTOMETRIC_MINISBLACK, m.extra = EXTRASAMPLE_UNASSALPHA;
         }),
         true},
        {"unmarked extra sample",
         made([](Made& m) { m.spp = 4, m.extra = EXTRASAMPLE_UNSPECIFIED; }), false},
        {"min is white", made([](Made& m) { m.spp = 1, m.photometric = PHOTOMETRIC_MINISWHITE; }),
         false},
        {"separate planes", made([](Made& m) { m.planar = PLANARCONFIG_SEPARATE; }), false},
        {"signed samples", made([](Made& m) { m.sample_format = SAMPLEFORMAT_INT; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".tif");
        make_tiff(path, c.made);
        ImageFileInfo info;
        std::string message;
        const TiffFiles::Read read =
            TiffFiles::open_image(path, info, message, ImageFileAccess::max_decoded_bytes);
        if (c.direct) {
            ASSERT_EQ(read, TiffFiles::Read::done) << message;
            expect_same_reading(path);
        } else {
            EXPECT_EQ(read, TiffFiles::Read::not_handled) << message;
        }
        // Either way the door reads it as the plug-in does.
        ImageFileAccess::invalidate(path);
        // Both readers forget the path before they are compared, as the checks above have just
        // opened it.
        plug_in()->invalidate(path);
        ImageFileInfo a, b;
        std::string ma, mb;
        const bool oa = ImageFileAccess::open_image(path, a, ma);
        const bool ob =
            plug_in()->open_image(path, "tiff", b, mb, ImageFileAccess::max_decoded_bytes);
        // The two must agree on whether the file opens, and a refusal by both is accepted. Pixels
        // are compared only when it opened, because the sizes used below come from a.
        ASSERT_EQ(oa, ob) << ma << " / " << mb;
        if (oa) {
            // The pixels are read at 8 bits whatever the file's depth, so a row has one byte for
            // each sample.
            const std::size_t row = static_cast<std::size_t>(a.width) * a.samples_per_pixel;
            std::vector<std::uint8_t> pa(row * a.height), pb(row * a.height);
            ASSERT_TRUE(ImageFileAccess::read_pixels(path, 0, 0, 0, a.width, a.height,
                                                     a.samples_per_pixel, 8, pa.data(), row, ma))
                << ma;
            ASSERT_TRUE(plug_in()->read_pixels(path, 0, 0, 0, a.width, a.height,
                                               a.samples_per_pixel, 8, pb.data(), row, mb))
                << mb;
            EXPECT_TRUE(pa == pb);
        }
    }
}

// TIFFs with straight alpha, as many programs write them (RGBA and grey
// with alpha, 8 and 16 bits): read here, not by the library's reader, and
// premultiplied to exactly the pixels the library's reader process gives
// them, for every colour value against alphas from 0 to full, in images of
// odd widths, striped and tiled, read whole and in part, at 8 and 16 bits
// and with fewer samples.
TEST(TiffFiles, StraightAlphaTiffsReadAsTheLibraryReadsThemPremultiplied) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        int spp, bits, tile;
        bool lzw;
    };
    const Case cases[] = {
        {"grey alpha 8", 2, 8, 0, false},  {"rgba 8", 4, 8, 0, true},
        {"rgba 8 tiled", 4, 8, 16, false}, {"grey alpha 16", 2, 16, 0, true},
        {"rgba 16", 4, 16, 0, false},      {"rgba 16 tiled", 4, 16, 32, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned top = c.bits == 8 ? 255u : 65535u;
        // A row for each alpha; across a row every 8-bit value (and at 16
        // bits values spread over the range, both ends included), the
        // other colour samples running the other way.
        const std::vector<unsigned> alphas =
            c.bits == 8 ? std::vector<unsigned>{0, 1, 2, 64, 127, 128, 200, 254, 255}
                        : std::vector<unsigned>{0,     1,     255,   256,   257,   4097,
                                                32767, 32768, 40000, 65279, 65534, 65535};
        // At 8 bits, column 256 repeats value 0 after the full run from 0 to 255. At 16 bits the
        // 263 columns are spread by x * 65535 / 262: column 0 gives 0, column 131 gives 32767 and
        // column 262 gives 65535. Neither width is a multiple of the tile sizes, so the last tiles
        // are partly filled.
        const int width = c.bits == 8 ? 257 : 263;
        const int height = static_cast<int>(alphas.size());
        std::vector<std::uint16_t> samples;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned v = c.bits == 8 ? static_cast<unsigned>(x) % 256
                                               : static_cast<unsigned>(x) * 65535u / 262u;
                for (int s = 0; s < c.spp - 1; ++s) {
                    // Even samples rise along the row and odd ones fall: at 8 bits column 10 of an
                    // RGBA image holds 10, 245, 10. A reader that mixed up neighbouring channels
                    // would give other pixels.
                    samples.push_back(static_cast<std::uint16_t>(s % 2 == 0 ? v : top - v));
                }
                samples.push_back(static_cast<std::uint16_t>(alphas[static_cast<std::size_t>(y)]));
            }
        }
        const std::string path = dir / (std::string(c.name) + ".tif");
        write_straight_tiff(path, width, height, c.spp, c.bits, samples, c.tile, c.lzw);
        ImageFileInfo info;
        std::string message;
        // A file left to the library would make the comparison below one of the library with
        // itself, so it must be taken directly.
        ASSERT_EQ(TiffFiles::open_image(path, info, message, ImageFileAccess::max_decoded_bytes),
                  TiffFiles::Read::done)
            << message;
        const ReaderView ours = direct_view(path);
        const ReaderView library = reader_view(
            path,
            [](const std::string& p, ImageFileInfo& i, std::string& m) {
                // The reader process is told to forget the path before opening it, as the plug-in
                // is in plug_in_view.
                ImageReaderProcess::invalidate(p);
                return ImageReaderProcess::open_image(p, "tiff", ImageFileAccess::max_decoded_bytes,
                                                      ImageFileAccess::max_decoded_bytes, i, m);
            },
            &ImageReaderProcess::read_pixels);
        ASSERT_NO_FATAL_FAILURE(expect_same_pixels(ours, library));
        // The whole image at the file's depth: a colour under alpha 0 is 0,
        // under full alpha it is as stored, and no colour exceeds its alpha.
        ASSERT_FALSE(ours.areas.empty());
        // Entry 0 is the whole image at 8 bits with all samples and entry 2 the same at 16 bits,
        // by the order in which reader_view adds them. Taking the file's own depth leaves out any
        // conversion between depths.
        const std::vector<std::uint8_t>& whole = ours.areas[c.bits == 8 ? 0 : 2];
        auto at = [&](int x, int y, int s) -> unsigned {
            const std::size_t i = (static_cast<std::size_t>(y) * width + x) * c.spp + s;
            if (c.bits == 8) {
                return whole[i];
            }
            std::uint16_t v;
            std::memcpy(&v, &whole[2 * i], 2);
            return v;
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned alpha = at(x, y, c.spp - 1);
                // Premultiplying changes colours only, so alpha must come back exactly as written,
                // one value for a whole row.
                ASSERT_EQ(alpha, alphas[static_cast<std::size_t>(y)]);
                for (int s = 0; s < c.spp - 1; ++s) {
                    const unsigned stored =
                        samples[(static_cast<std::size_t>(y) * width + x) * c.spp + s];
                    const unsigned got = at(x, y, s);
                    ASSERT_LE(got, alpha) << x << ", " << y;
                    // Only the two ends have a result that needs no rounding. For the alphas
                    // between them this loop checks just the upper limit; the exact values are
                    // held by the comparison with the library above.
                    if (alpha == 0 || alpha == top) {
                        ASSERT_EQ(got, alpha == 0 ? 0u : stored) << x << ", " << y;
                    }
                }
            }
        }
    }
}

// A tile is held to its image: one whose sides exceed the image's (each
// rounded up to 16) and 1024 pixels, or that would take more than the
// budget decoded, is refused as the file is opened, before any memory is
// taken for it; tiles of the usual sizes over small images read.
TEST(TiffFiles, TilesFarLargerThanTheirImageAreRefusedBeforeAnythingIsAllocated) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        int width, height, spp, tile;
        std::uint64_t budget;
        bool reads;
    };
    const std::uint64_t all = ImageFileAccess::max_decoded_bytes;
    // Tile 48 over 33 x 17 passes, as 33 rounds up to 48. Tile 1040 exceeds both 1024 and a side
    // of 32, but passes over 1030, which rounds up to 1040. The last tile takes 1024 x 1024 x 4 =
    // 4194304 bytes, equal to its budget of 4 << 20, and is refused; the same tile reads under the
    // full budget.
    const Case cases[] = {
        {"tile of its size rounded up", 33, 17, 1, 48, all, true},
        {"tile of 256 over 20 x 20", 20, 20, 3, 256, all, true},
        {"tile of 1024 over 32 x 32", 32, 32, 4, 1024, all, true},
        {"tile of 1040 over 32 x 32", 32, 32, 1, 1040, all, false},
        {"tile of 1040 over 1030 x 1030", 1030, 1030, 1, 1040, all, true},
        {"tile beyond the budget", 32, 32, 4, 1024, 4u << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".tif");
        TIFF* tif = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tif, nullptr);
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(c.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(c.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(8));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(c.spp));
        TIFFSetField(
            tif, TIFFTAG_PHOTOMETRIC,
            static_cast<std::uint16_t>(c.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
        if (c.spp == 4) {
            const std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(1), &extra);
        }
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(COMPRESSION_LZW));
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(c.tile));
        TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(c.tile));
        // The whole tile is 9, the part beyond the image included, so nothing has to be placed
        // inside it. In all these cases the tile covers the image and the loops write exactly one.
        std::vector<std::uint8_t> block(static_cast<std::size_t>(TIFFTileSize(tif)), 9);
        for (int ty = 0; ty < c.height; ty += c.tile) {
            for (int tx = 0; tx < c.width; tx += c.tile) {
                ASSERT_GE(TIFFWriteTile(tif, block.data(), static_cast<std::uint32_t>(tx),
                                        static_cast<std::uint32_t>(ty), 0, 0),
                          0);
            }
        }
        TIFFClose(tif);
        ImageFileInfo info;
        std::string message;
        const TiffFiles::Read read = TiffFiles::open_image(path, info, message, c.budget);
        if (!c.reads) {
            EXPECT_EQ(read, TiffFiles::Read::failed);
            EXPECT_EQ(message, "Could not read '" + path + "': its tiles are damaged");
            continue;
        }
        ASSERT_EQ(read, TiffFiles::Read::done) << message;
        // Starts at 0, so a pixel that the read skipped would differ from the expected 9.
        std::vector<std::uint8_t> px(static_cast<std::size_t>(c.width) * c.height * c.spp, 0);
        ASSERT_TRUE(TiffFiles::read_pixels(path, 0, 0, 0, c.width, c.height, c.spp, 8, px.data(),
                                           static_cast<std::size_t>(c.width) * c.spp, message))
            << message;
        EXPECT_EQ(px, std::vector<std::uint8_t>(px.size(), 9));
    }

    // The 734-byte file whose tile claims 65536 x 65536 pixels (4 GB), its
    // RGB form (12 GB), and its minimum-is-white form (a kind the library
    // reads), in a process whose address space could not hold such a
    // tile: each is refused as it is opened, by every door, and a read of
    // its pixels (the file changed since it was opened) is refused too,
    // never answered by running out of memory.
    for (const char* kind : {"grey", "rgb", "white"}) {
        SCOPED_TRACE(kind);
        const bool rgb = std::string(kind) == "rgb";
        const std::string path = dir / ("tiles " + std::string(kind) + ".tif");
        std::vector<std::uint8_t> bytes = hostile_images::tiff_huge_tile(rgb);
        if (std::string(kind) == "white") {
            // The directory starts right after the 8-byte header: 2 bytes of entry count, then
            // entries of 12 bytes whose value lies 8 bytes in. The fifth entry's value is thus at
            // 10 + 48 + 8 = byte 66.
            bytes[10 + 4 * 12 + 8] = PHOTOMETRIC_MINISWHITE;  // the fifth entry's value
        }
        write_file_bytes(path, bytes);
        // Output still buffered at the fork would exist in both processes. It is flushed
        // beforehand, and the child leaves through _exit, which flushes nothing and runs no exit
        // handlers.
        fflush(nullptr);
        // The limit on address space can't be tried in the test process itself without binding the
        // tests that follow. Test failures recorded in the child wouldn't reach the parent either,
        // so the child reports by its exit code.
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_AS, &limit);
            // Room for what the process holds now and 1 GB more.
            long pages = 0;
            // The first number in statm is the size of the process's address space in pages. If it
            // can't be read it counts as 0, and the limit becomes 1 GB in all.
            if (FILE* f = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(f, "%ld", &pages) != 1) {
                    pages = 0;
                }
                std::fclose(f);
            }
            // With 50000 pages of 4096 bytes the limit is 204800000 + 1073741824 bytes, far too
            // little for a tile of 4 GB. Only the soft limit changes; the hard one stays as
            // getrlimit gave it, so no privilege is needed.
            limit.rlim_cur = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (1ul << 30);
            ::setrlimit(RLIMIT_AS, &limit);
            ImageFileInfo info;
            std::string message;
            const std::string refused = "Could not read '" + path + "': its tiles are damaged";
            // The exact message is compared as well as the result, because running out of memory
            // could also end in a failure, but with other words.
            if (TiffFiles::open_image(path, info, message, all) != TiffFiles::Read::failed ||
                message != refused) {
                ::_exit(1);
            }
            if (ImageFileAccess::open_image(path, info, message, false) || message != refused) {
                ::_exit(2);
            }
            std::vector<std::uint8_t> px(32 * 32 * 3);
            // No open of this file has succeeded, so the read meets a file that doesn't match
            // anything opened. It must find that out before it takes memory for the tile.
            if (TiffFiles::read_pixels(path, 0, 0, 0, 32, 32, 3, 8, px.data(), 32 * 3, message) ||
                message != "Could not read '" + path + "': it has changed since it was opened") {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child ended by a signal, as in a crash, hasn't exited, so this fails before its code
        // is looked at.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0)
            << "1: TiffFiles did not refuse it; 2: the door did not; 3: its pixels were read";
    }
}

// A TIFF's resolution in each unit it may record, or with no ResolutionUnit
// tag at all (the format's default, the inch), as a render places it: the
// same through libtiff and through the plug-in.
TEST(TiffFiles, AResolutionWithoutAUnitIsInInches) {
    ScratchFolder dir;
    struct Case {
        const char* name;
        float res;
        int unit;  // not written when < 0
        double dpi;
    };
    // 59.055 per centimetre is 149.9997 per inch, yet exactly 150 is expected, so the value has to
    // be rounded on the way. A unit of none gives only a ratio of the sides, so it ends at 60 dpi
    // like a file with no resolution at all.
    const Case cases[] = {
        {"no unit", 150, -1, 150},
        {"inch", 150, RESUNIT_INCH, 150},
        {"centimetre", 59.055f, RESUNIT_CENTIMETER, 150},
        {"unit none", 150, RESUNIT_NONE, 60},
        {"no resolution", 0, -1, 60},
    };
    struct Kind {
        const char* name;
        std::uint16_t photometric;
    };
    // Minimum-is-white goes through the plug-in.
    const Kind kinds[] = {{"direct", PHOTOMETRIC_MINISBLACK}, {"plug-in", PHOTOMETRIC_MINISWHITE}};
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            Made m;
            m.width = 300, m.height = 150, m.spp = 1, m.photometric = k.photometric;
            m.x_res = c.res, m.y_res = c.res, m.res_unit = c.unit;
            const std::string path = dir / (std::string(k.name) + " " + c.name + ".tif");
            make_tiff(path, m);
            ImageFileInfo info;
            std::string message;
            // Makes sure that each kind takes the route its name says; otherwise both halves of
            // the test might exercise the same reader.
            EXPECT_EQ(
                TiffFiles::open_image(path, info, message, ImageFileAccess::max_decoded_bytes),
                k.photometric == PHOTOMETRIC_MINISBLACK ? TiffFiles::Read::done
                                                        : TiffFiles::Read::not_handled);
            BitmapProvider* provider = inq_bitmap_provider_8();
            const int id = provider->new_image_id(path);
            // The image may be used only between lock and unlock, and the id is deleted after the
            // unlock. A null result is fatal because the checks below use the pointer.
            MipMap* image = provider->lock(id);
            ASSERT_NE(image, nullptr) << provider->inq_error_msg(id).str();
            EXPECT_DOUBLE_EQ(image->inq_dpi(), c.dpi);
            const KRVRectangle frame = image->get_frame();
            // The frame measures 60 units to the inch: 300 pixels at 150 dpi are 2 inches, or 120
            // units, and at 60 dpi one pixel is one unit, giving 300.
            EXPECT_NEAR(frame.inq_width(), 300 * 60 / c.dpi, 1e-6);
            EXPECT_NEAR(frame.inq_height(), 150 * 60 / c.dpi, 1e-6);
            provider->unlock(id);
            provider->delete_object_id(id);
        }
    }
}

// Damaged and hostile TIFFs end in "Could not read '<file>': ..." when
// opened or when their pixels are read, never in a crash or an allocation
// the file does not justify; none of them is handed on to the plug-in.
TEST(TiffFiles, DamagedTiffsFailWithAMessage) {
    ScratchFolder dir;
    const std::string good = dir / "good.tif";
    Made one_strip;
    // With all rows in one strip, the offset and byte count are single values stored inside their
    // directory entries. The patches below rely on this: with several strips the entries would
    // hold the position of a list instead.
    one_strip.rows_per_strip = 1000;
    one_strip.compression = COMPRESSION_LZW;
    make_tiff(good, one_strip);
    const std::vector<std::uint8_t> whole = read_file_bytes(good);
    struct Patch {
        std::size_t offset;
        std::vector<std::uint8_t> bytes;
    };
    // Finds the entry of a tag in the first directory (little-endian file).
    auto entry_of = [&](std::uint16_t tag) -> std::size_t {
        // Bytes 4 to 7 of the file give the position of the directory, which begins with a 2-byte
        // count followed by entries of 12 bytes: tag, type, number of values and value. The
        // numbers are copied as they lie, so this expects a little-endian machine too.
        std::uint32_t dir_at = 0;
        std::memcpy(&dir_at, whole.data() + 4, 4);
        std::uint16_t count = 0;
        std::memcpy(&count, whole.data() + dir_at, 2);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = dir_at + 2 + 12 * i;
            std::uint16_t t = 0;
            std::memcpy(&t, whole.data() + at, 2);
            if (t == tag) {
                return at;
            }
        }
        ADD_FAILURE() << "no tag " << tag;
        return 0;
    };
    auto u32 = [](std::uint32_t v) {
        return std::vector<std::uint8_t>{
            static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    };
    struct Case {
        const char* name;
        std::vector<Patch> patches;
        std::size_t keep;  // bytes kept of the file (0: all)
        bool opens;        // the header reads; the pixels do not
    };
    // Sizes are written as LONG here, whatever type libtiff chose.
    const std::size_t width_type = entry_of(TIFFTAG_IMAGEWIDTH) + 2;
    const std::size_t width_value = width_type + 6;
    const std::size_t height_type = entry_of(TIFFTAG_IMAGELENGTH) + 2;
    const std::size_t height_value = height_type + 6;
    // Type and value must be patched together. Read as a SHORT, only the low half of a value would
    // count: 200000 would become 3392, and 1 << 30 would become 0, so the case would test
    // something else than its name.
    const std::vector<std::uint8_t> long_type{TIFF_LONG, 0};
    const std::size_t spp_value = entry_of(TIFFTAG_SAMPLESPERPIXEL) + 8;
    const std::size_t offsets_value = entry_of(TIFFTAG_STRIPOFFSETS) + 8;
    const std::size_t counts_value = entry_of(TIFFTAG_STRIPBYTECOUNTS) + 8;
    const std::size_t compression_value = entry_of(TIFFTAG_COMPRESSION) + 8;
    std::uint32_t dir_at = 0;
    std::memcpy(&dir_at, whole.data() + 4, 4);
    // Keeping dir_at + 20 bytes leaves the entry count, the first entry and half of the second.
    // The unknown compression is 12345 with its low byte first. In the last case the strip lies
    // inside the file but has only 4 bytes, so nothing is wrong until it is decoded.
    const Case cases[] = {
        {"huge width", {{width_type, long_type}, {width_value, u32(1u << 30)}}, 0, false},
        {"huge height", {{height_type, long_type}, {height_value, u32(200000)}}, 0, false},
        {"no width", {{width_type, long_type}, {width_value, u32(0)}}, 0, false},
        {"many samples", {{spp_value, {60, 0}}}, 0, false},
        {"directory outside the file", {{4, u32(0x7FFFFFF0)}}, 0, false},
        {"cut in the directory", {}, dir_at + 20, false},
        // Strips that are not all in the file are refused before any pixel
        // is read: no reader is left to decode what is not there.
        {"strip outside the file", {{offsets_value, u32(0x7FFFFFF0)}}, 0, false},
        {"strip longer than the file", {{counts_value, u32(0x7FFFFFF0)}}, 0, false},
        {"compression no reader knows", {{compression_value, {0x39, 0x30}}}, 0, false},
        {"strip too short for its rows", {{counts_value, u32(4)}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case patches its own copy, so damage never adds up. Patches keep the file's length,
        // and cutting comes after them.
        std::vector<std::uint8_t> bytes = whole;
        for (const Patch& p : c.patches) {
            std::memcpy(bytes.data() + p.offset, p.bytes.data(), p.bytes.size());
        }
        if (c.keep > 0 && c.keep < bytes.size()) {
            bytes.resize(c.keep);
        }
        const std::string path = dir / (std::string(c.name) + ".tif");
        write_file_bytes(path, bytes);
        const std::string start = "Could not read '" + path + "': ";
        ImageFileInfo info;
        std::string message;
        const TiffFiles::Read read =
            TiffFiles::open_image(path, info, message, ImageFileAccess::max_decoded_bytes);
        if (!c.opens) {
            EXPECT_EQ(read, TiffFiles::Read::failed);
            // rfind with position 0 can match only at the start, so this tests that the message
            // begins with the text.
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            // The same refusal must come through ImageFileAccess, with the same beginning, and not
            // turn into a success by way of another reader.
            EXPECT_FALSE(ImageFileAccess::open_image(path, info, message));
            EXPECT_EQ(message.rfind(start, 0), 0u) << message;
            continue;
        }
        ASSERT_EQ(read, TiffFiles::Read::done) << message;
        ASSERT_TRUE(ImageFileAccess::open_image(path, info, message)) << message;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(info.width) * info.height * 3);
        EXPECT_FALSE(
            ImageFileAccess::read_pixels(path, 0, 0, 0, info.width, info.height, 3, 8, px.data(),
                                         static_cast<std::size_t>(info.width) * 3, message));
        EXPECT_EQ(message.rfind(start + "its pixels are damaged", 0), 0u) << message;
    }
    // More images than a file may hold.
    const std::string many = dir / "many.tif";
    TIFF* tif = TIFFOpen(many.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    // TIFFWriteDirectory closes one image and starts an empty one, so the tags are set anew each
    // time. The 70 images of one pixel are each valid; only their number, above 64, is at fault.
    for (int i = 0; i < 70; ++i) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 1u);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        const std::uint8_t v = 1;
        TIFFWriteEncodedStrip(tif, 0, const_cast<std::uint8_t*>(&v), 1);
        TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    ImageFileInfo info;
    std::string message;
    EXPECT_EQ(TiffFiles::open_image(many, info, message, ImageFileAccess::max_decoded_bytes),
              TiffFiles::Read::failed);
    EXPECT_NE(message.find("more than 64 images"), std::string::npos) << message;
}

// Writes that cannot be made fail with the reason and say whether the file
// was at fault.
TEST(TiffFiles, WritesIntoNoFolderFailAsFileFailures) {
    ScratchFolder dir;
    const TestPixels px = varied(8, 8, 3, 8);
    std::string message;
    ImageFileAccess::WriteResult result;
    ImageFileAccess::WriteOptions options;
    // The folder "none" doesn't exist and isn't created by the writer, so opening the file is what
    // fails. The text looked for is the system's own for a missing path.
    EXPECT_FALSE(ImageFileAccess::write_image("tiff", dir / "none/x.tif", px.view(), options,
                                              message, &result));
    EXPECT_TRUE(result.io_failure);
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    // Reports success without writing any pixels, so the failure can't come from the source of the
    // pixels.
    auto fetch = [](int, int, int, int, int, std::uint8_t*, std::size_t) { return true; };
    // Emptied so that the check on the tiled writer's message can't be met by text left from the
    // striped one.
    message.clear();
    EXPECT_FALSE(ImageFileAccess::write_tiled_tiff(dir / "none/x.ttif", 8, 8, 3, 8, 16, options,
                                                   fetch, {}, message, &result));
    EXPECT_TRUE(result.io_failure);
    EXPECT_EQ(message.rfind("Cannot write '" + (dir / "none/x.ttif") + "': ", 0), 0u) << message;
}
