#pragma once
// PictEncoder: writes pixels as a QuickDraw picture (PICT version 2) holding
// one 32-bit direct-colour pixel map.
//
// A 512-byte empty preamble, the picture header, a clip region and one
// DirectBitsRect opcode whose rows are PackBits-compressed per colour
// component (red row, green row, blue row); 8 bits per component. Alpha is
// not stored (premultiplied colour, that is, over black). The format counts
// in 16-bit coordinates and a row of 32-bit pixels may hold at most 0x3FFE
// bytes, so images wider than 4094 pixels or higher than 32767 are refused.
// docs/image-formats.md gives the byte layout.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/RasterBuffer.h"

class PictEncoder {
  public:
    static constexpr int max_width = 4094;
    static constexpr int max_height = 32767;

    // True when a width x height image fits the format.
    static bool fits(int width, int height) {
        return width >= 1 && height >= 1 && width <= max_width && height <= max_height;
    }

    // The whole file. False, with a message, for an invalid buffer or an
    // image that does not fit.
    static bool encode(const RasterBuffer& buffer, std::vector<std::uint8_t>& out,
                       std::string& message);

    // Appends the PackBits form of bytes to out.
    static void pack_bits(const std::uint8_t* bytes, std::size_t n, std::vector<std::uint8_t>& out);
};
