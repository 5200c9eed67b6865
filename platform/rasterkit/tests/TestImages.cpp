/*
 * Builds pixel patterns for the tests and decodes or damages files so that results can be checked
 * without the code under test. A TestPixels owns its samples in one tightly packed byte vector
 * that get and set index alike, and gradient fills it through set. The video and PICT decoders
 * turn whole files held in memory into doubles in a DecodedRGB; the PICT one reads big-endian
 * fields through a bounds-checked cursor whose failure flag stays set. The PNG helper uses the CRC
 * routine to make a chunk whose checksum is certain to be wrong.
 */
#include "platform/rasterkit/tests/TestImages.h"

#include "platform/rasterkit/KRVPixmap.h"

#include <OpenImageIO/imageio.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

TestPixels::TestPixels(int w, int h, int samples, int bits_per_sample)
    : width(w), height(h), spp(samples), bits(bits_per_sample) {
    bytes.assign(static_cast<std::size_t>(w) * h * samples * (bits / 8), 0);
}

unsigned TestPixels::get(int x, int y, int c) const {
    // Samples are interleaved and rows have no padding: with width 4 and spp 3, sample 1 of pixel
    // (2, 1) is (1 * 4 + 2) * 3 + 1 = 19, which at 16 bits starts at byte 38.
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * spp + c;
    if (bits == 8) {
        return bytes[i];
    }
    std::uint16_t v;
    // 16-bit samples are stored in the machine's own byte order; memcpy reads them without
    // assuming that the byte vector is aligned for them.
    std::memcpy(&v, &bytes[i * 2], 2);
    return v;
}

void TestPixels::set(int x, int y, int c, unsigned v) {
    std::size_t i = (static_cast<std::size_t>(y) * width + x) * spp + c;
    if (bits == 8) {
        bytes[i] = static_cast<std::uint8_t>(v);
    } else {
        auto s = static_cast<std::uint16_t>(v);
        std::memcpy(&bytes[i * 2], &s, 2);
    }
}

TestPixels TestPixels::gradient(int w, int h, int samples, int bits) {
    TestPixels p(w, h, samples, bits);
    unsigned max = bits == 8 ? 255 : 65535;
    bool alpha = samples == 2 || samples == 4;
    int colours = alpha ? samples - 1 : samples;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            for (int c = 0; c < colours; ++c) {
                // Sample 0 ramps across, sample 1 down and sample 2 along the diagonal, so a swap
                // of axes or channels shows. The max with 1 keeps a one-pixel side from dividing
                // by zero.
                double t = (c == 0)   ? static_cast<double>(x) / std::max(1, w - 1)
                           : (c == 1) ? static_cast<double>(y) / std::max(1, h - 1)
                                      : static_cast<double>(x + y) / std::max(1, w + h - 2);
                // Adding 0.5 before the cast rounds to nearest: 8-bit x = 12 of width 24 gives
                // 133.04, stored as 133.
                p.set(x, y, c, static_cast<unsigned>(t * max + 0.5));
            }
            if (alpha) {
                p.set(x, y, samples - 1, max);
            }
        }
    }
    return p;
}

std::vector<std::uint8_t> read_file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::uint32_t crc32_of(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) {
            // The subtraction makes a mask of all ones when the low bit is set and zero otherwise,
            // so the polynomial is applied without a branch.
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
    }
    return ~c;
}

bool decode_video_frame(const std::vector<std::uint8_t>& bytes, int lines, bool yiq,
                        DecodedRGB& out) {
    const int w = 720;
    // The size must match exactly, at two bytes a pixel; on a mismatch out is left untouched.
    if (bytes.size() != static_cast<std::size_t>(w) * lines * 2) {
        return false;
    }
    out.width = w;
    out.height = lines;
    out.rgb.assign(static_cast<std::size_t>(w) * lines * 3, 0);
    for (int y = 0; y < lines; ++y) {
        for (int x = 0; x < w; x += 2) {
            // Four bytes carry two pixels: first chroma, luma, second chroma, luma. Both pixels
            // share the chroma pair, which is why x advances by 2.
            const std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * w + x) * 2];
            double c1 = p[0] - 128.0;
            double c2 = p[2] - 128.0;
            for (int k = 0; k < 2; ++k) {
                // Luma 16 maps to 0 and 235 to 1. Nothing is clamped, so strong chroma can push a
                // result outside 0..1.
                double luma = (p[1 + 2 * k] - 16.0) / 219.0;
                double r, g, b;
                if (!yiq) {
                    double cb = c1 / 224.0 * 1.772;  // B' - Y'
                    double cr = c2 / 224.0 * 1.402;  // R' - Y'
                    r = luma + cr;
                    b = luma + cb;
                    // Green is what remains of luma once the weighted red and blue are taken out,
                    // so it must be computed after them.
                    g = (luma - 0.299 * r - 0.114 * b) / 0.587;
                } else {
                    double i = c1 / 112.0 * 0.595716;
                    double q = c2 / 112.0 * 0.522591;
                    r = luma + 0.9563 * i + 0.6210 * q;
                    g = luma - 0.2721 * i - 0.6474 * q;
                    b = luma - 1.1070 * i + 1.7046 * q;
                }
                double* o = &out.rgb[(static_cast<std::size_t>(y) * w + x + k) * 3];
                o[0] = r;
                o[1] = g;
                o[2] = b;
            }
        }
    }
    return true;
}

namespace {

// A big-endian cursor over bytes it doesn't own. Reading past the end gives 0 and clears ok, which
// is never set again, so callers may read several fields and test once.
struct Reader {
    const std::vector<std::uint8_t>& b;
    std::size_t at;
    bool ok = true;
    unsigned u8() {
        if (at >= b.size()) {
            ok = false;
            return 0;
        }
        return b[at++];
    }
    unsigned u16() {
        // The high byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation.
        unsigned hi = u8();
        return (hi << 8) | u8();
    }
    std::uint32_t u32() {
        std::uint32_t hi = u16();
        return (hi << 16) | u16();
    }
    void skip(std::size_t n) {
        at += n;
        if (at > b.size()) {
            ok = false;
        }
    }
};

// Expands one run-length packed row. It succeeds only if the runs end exactly at the packed length
// and yield exactly n bytes, so a run that crosses the row's end is rejected.
bool unpack_bits(Reader& r, std::size_t packed, std::vector<std::uint8_t>& row, std::size_t n) {
    row.clear();
    std::size_t end = r.at + packed;
    while (r.at < end && r.ok) {
        unsigned flag = r.u8();
        if (flag < 128) {
            for (unsigned i = 0; i <= flag; ++i) {
                row.push_back(static_cast<std::uint8_t>(r.u8()));
            }
        } else if (flag > 128) {
            std::uint8_t v = static_cast<std::uint8_t>(r.u8());
            // A flag of 254 repeats the next byte 257 - 254 = 3 times; 128 itself falls through
            // both branches and adds nothing.
            row.insert(row.end(), 257 - flag, v);
        }
    }
    return r.ok && r.at == end && row.size() == n;
}

}  // namespace

// Walks the opcodes after the 512-byte file header, rejecting those it doesn't know because their
// length would be unknown too. Pass a fresh out: the end opcode reports success by its width, and
// a failure midway can leave it partly filled.
bool decode_pict(const std::vector<std::uint8_t>& bytes, DecodedRGB& out) {
    Reader r{bytes, 512};
    r.u16();  // picture size
    r.skip(8);
    if (r.u16() != 0x0011 || r.u16() != 0x02FF) {
        return false;
    }
    while (r.ok) {
        // Opcodes start at even offsets, so an odd-length packed row is followed by a pad byte.
        if (r.at % 2 != 0) {
            r.u8();
        }
        unsigned op = r.u16();
        if (op == 0x00FF) {
            return out.width > 0;
        }
        if (op == 0x0C00) {
            r.skip(24);
        } else if (op == 0x001E) {
        } else if (op == 0x0001) {
            unsigned size = r.u16();
            // The size counts its own two bytes, already read: a region of size 10 leaves 8 to
            // skip.
            r.skip(size - 2);
        } else if (op == 0x009A) {
            r.u32();  // base address
            // The top two bits are flags, not part of the row length.
            unsigned row_bytes = r.u16() & 0x3FFF;
            unsigned top = r.u16(), left = r.u16(), bottom = r.u16(), right = r.u16();
            r.skip(2);
            unsigned pack_type = r.u16();
            r.skip(4 + 8);
            unsigned pixel_type = r.u16(), pixel_size = r.u16(), cmp_count = r.u16(),
                     cmp_size = r.u16();
            r.skip(12);
            r.skip(16 + 2);  // source, destination, mode
            if (pixel_type != 16 || pixel_size != 32 || cmp_count != 3 || cmp_size != 8) {
                return false;
            }
            int w = static_cast<int>(right - left);
            int h = static_cast<int>(bottom - top);
            out.width = w;
            out.height = h;
            out.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
            std::vector<std::uint8_t> row;
            for (int y = 0; y < h && r.ok; ++y) {
                // Rows this short are stored unpacked, as a pad byte and then red, green and blue
                // for each pixel.
                if (row_bytes < 8) {
                    for (int x = 0; x < w; ++x) {
                        r.u8();
                        for (int c = 0; c < 3; ++c) {
                            out.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] = r.u8() / 255.0;
                        }
                    }
                    continue;
                }
                if (pack_type != 4) {
                    return false;
                }
                // The packed length takes two bytes for rows over 250 bytes and one otherwise; a
                // wrong choice would misplace everything after it.
                std::size_t packed = row_bytes > 250 ? r.u16() : r.u8();
                if (!unpack_bits(r, packed, row, static_cast<std::size_t>(w) * 3)) {
                    return false;
                }
                for (int x = 0; x < w; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        out.rgb[(static_cast<std::size_t>(y) * w + x) * 3 + c] =
                            row[static_cast<std::size_t>(c) * w + x] / 255.0;
                    }
                }
            }
        } else {
            return false;
        }
    }
    // Reached when the data runs out before the end opcode, so a truncated picture fails even if
    // some rows were decoded.
    return false;
}

bool write_tiff_file_for_test(const KRVPixmap& pixmap, const std::string& path) {
    auto out = OIIO::ImageOutput::create("tiff");
    OIIO::ImageSpec spec(
        pixmap.inq_width(), pixmap.inq_height(), pixmap.inq_samples_per_pixel(),
        pixmap.inq_bits_per_sample() == 16 ? OIIO::TypeDesc::UINT16 : OIIO::TypeDesc::UINT8);
    if (pixmap.inq_alpha()) {
        spec.alpha_channel = pixmap.inq_samples_per_pixel() - 1;
    }
    // The null test comes first, since create gives null when there is no TIFF writer. The
    // pixmap's own row stride is passed because its rows may be padded.
    return out && out->open(path, spec) &&
           out->write_image(spec.format, pixmap.inq_data_RO(), OIIO::AutoStride,
                            pixmap.inq_bytes_per_row()) &&
           out->close();
}

std::vector<std::uint8_t> png_with_bad_text_chunk(const std::vector<std::uint8_t>& png) {
    constexpr std::size_t k_after_header = 33;  // signature, then IHDR's 25 bytes
    std::vector<std::uint8_t> chunk = {0, 0, 0, 5, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 'd'};
    // A PNG checksum covers the chunk's type and data but not its four length bytes; flipping one
    // bit of the right value guarantees a mismatch.
    const std::uint32_t crc = crc32_of(chunk.data() + 4, chunk.size() - 4) ^ 1u;
    for (int i = 3; i >= 0; --i) {
        chunk.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    // The input must hold at least these 33 bytes, or the iterators would pass its end.
    std::vector<std::uint8_t> edited(png.begin(), png.begin() + k_after_header);
    edited.insert(edited.end(), chunk.begin(), chunk.end());
    edited.insert(edited.end(), png.begin() + k_after_header, png.end());
    return edited;
}
