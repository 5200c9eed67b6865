/*
 * Gives the encoders one way to read pixel rows of differing layouts. The constructor records the
 * layout and works out a missing row length, is_valid checks the result, and read_rgba16 turns a
 * pixel into premultiplied 16-bit RGBA. Call is_valid first, because read_rgba16 checks neither
 * the layout nor its coordinates.
 */
#include "platform/rasterkit/RasterBuffer.h"

#include <cstring>

RasterBuffer::RasterBuffer(const void* data, int width, int height, int samples_per_pixel,
                           int bits_per_sample, std::size_t bytes_per_row, bool straight_alpha)
    : m_data(static_cast<const std::uint8_t*>(data)),
      m_width(width),
      m_height(height),
      m_spp(samples_per_pixel),
      m_bps(bits_per_sample),
      m_row_bytes(bytes_per_row),
      m_straight(straight_alpha) {
    // Ten pixels of three 16-bit samples give 10 * 3 * 2 = 60 bytes. Non-positive sizes leave the
    // length at 0 and is_valid rejects them.
    if (m_row_bytes == 0 && width > 0 && samples_per_pixel > 0 && bits_per_sample > 0) {
        m_row_bytes = static_cast<std::size_t>(width) * samples_per_pixel * (bits_per_sample / 8);
    }
}

bool RasterBuffer::is_valid() const {
    if (m_data == nullptr || m_width <= 0 || m_height <= 0) {
        return false;
    }
    if (m_spp < 1 || m_spp > 4 || (m_bps != 8 && m_bps != 16)) {
        return false;
    }
    return m_row_bytes >= static_cast<std::size_t>(m_width) * m_spp * (m_bps / 8);
}

void RasterBuffer::read_rgba16(int x, int y, std::uint16_t out[4]) const {
    std::uint32_t s[4] = {0, 0, 0, 65535};
    const std::uint8_t* p = row(y);
    if (m_bps == 8) {
        p += static_cast<std::size_t>(x) * m_spp;
        for (int c = 0; c < m_spp; ++c) {
            s[c] = p[c] * 257u;
        }
    } else {
        p += static_cast<std::size_t>(x) * m_spp * 2;
        for (int c = 0; c < m_spp; ++c) {
            std::uint16_t v;
            // Copied bytewise because a row may start at an odd address.
            std::memcpy(&v, p + 2 * c, 2);
            s[c] = v;
        }
    }
    std::uint32_t r, g, b, a;
    switch (m_spp) {
        case 1:
            r = g = b = s[0];
            a = 65535;
            break;
        case 2:
            r = g = b = s[0];
            a = s[1];
            break;
        case 3:
            r = s[0];
            g = s[1];
            b = s[2];
            a = 65535;
            break;
        default:
            r = s[0];
            g = s[1];
            b = s[2];
            a = s[3];
            break;
    }
    if (m_straight && a != 65535) {
        // Adding 32767 rounds to the nearest. The largest sum, 65535 * 65535 + 32767 = 4294868992,
        // still fits in 32 unsigned bits.
        r = (r * a + 32767) / 65535;
        g = (g * a + 32767) / 65535;
        b = (b * a + 32767) / 65535;
    }
    out[0] = static_cast<std::uint16_t>(r);
    out[1] = static_cast<std::uint16_t>(g);
    out[2] = static_cast<std::uint16_t>(b);
    out[3] = static_cast<std::uint16_t>(a);
}
