#pragma once
// CineonEncoder: writes pixels as a Kodak Cineon (version 4.5) image file.
//
// Three channels of 10-bit printing-density (log) code values, three to a
// big-endian 32-bit word, after a 2048-byte header. Pixel values v from 0 to
// 1 become code 685 + 300 log10(v (1 - o) + o) with o = 10^((95 - 685) / 300),
// so black is code 95 and white code 685. Alpha is not stored (the colour
// samples are premultiplied, that is, over black); grey fills all three
// channels. docs/image-formats.md gives the byte layout.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/RasterBuffer.h"

class CineonEncoder {
  public:
    // The film formats of the writer's variants 0 to 7: even variants are
    // full resolution, odd ones half, in the order academy, cinemascope,
    // full aperture, vistavision. False for any other variant.
    static bool inq_variant(int variant, int& width, int& height, std::string& format_name);

    // The whole file for buffer, recorded as film format variant. The image
    // keeps the buffer's own size. False, with a message, for an invalid
    // buffer or variant.
    static bool encode(const RasterBuffer& buffer, int variant, std::vector<std::uint8_t>& out,
                       std::string& message);

    // The code value of a pixel value (0..1), and back.
    static int code_for_value(double v);
    static double value_for_code(int code);
};
