#pragma once
// Pixel fixtures and small decoders of our own for the rasterkit tests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/RasterBuffer.h"
#include "tests/fixtures/ScratchFolder.h"

// Pixels owned by the test, with a RasterBuffer view of them.
struct TestPixels {
    int width = 0;
    int height = 0;
    int spp = 0;
    int bits = 8;
    std::vector<std::uint8_t> bytes;

    TestPixels(int w, int h, int samples, int bits_per_sample);
    RasterBuffer view() const { return RasterBuffer(bytes.data(), width, height, spp, bits); }
    // Sample c of pixel (x, y), as stored.
    unsigned get(int x, int y, int c) const;
    void set(int x, int y, int c, unsigned v);
    // A smooth, varied pattern of opaque colours (alpha, when present, full).
    static TestPixels gradient(int w, int h, int samples, int bits);
};

std::vector<std::uint8_t> read_file_bytes(const std::string& path);
void write_file_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The CRC-32 of n bytes at p, as a PNG chunk ends with it (and zlib sums).
std::uint32_t crc32_of(const std::uint8_t* p, std::size_t n);
// The PNG file png with a text chunk whose checksum is wrong put after its
// header chunk: a file the PNG library reads with a warning.
std::vector<std::uint8_t> png_with_bad_text_chunk(const std::vector<std::uint8_t>& png);

// Decoders of our own for the formats whose writers are our own.
struct DecodedRGB {
    int width = 0;
    int height = 0;
    std::vector<double> rgb;  // 0..1, rows from the top
    double at(int x, int y, int c) const {
        return rgb[(static_cast<std::size_t>(y) * width + x) * 3 + c];
    }
};
// YUV (yiq false) or YIQ (yiq true) 4:2:2 frames of 720 x lines.
bool decode_video_frame(const std::vector<std::uint8_t>& bytes, int lines, bool yiq,
                        DecodedRGB& out);
// PICT version 2 with one DirectBitsRect of 32-bit pixels.
bool decode_pict(const std::vector<std::uint8_t>& bytes, DecodedRGB& out);

class KRVPixmap;
// Writes a pixmap as an uncompressed TIFF through OpenImageIO (no rename).
bool write_tiff_file_for_test(const KRVPixmap& pixmap, const std::string& path);
