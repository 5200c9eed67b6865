#include "platform/rasterkit/PictEncoder.h"

namespace {

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

void put_rect(std::vector<std::uint8_t>& b, int width, int height) {
    put16(b, 0);  // top
    put16(b, 0);  // left
    put16(b, static_cast<unsigned>(height));
    put16(b, static_cast<unsigned>(width));
}

}  // namespace

void PictEncoder::pack_bits(const std::uint8_t* bytes, std::size_t n,
                            std::vector<std::uint8_t>& out) {
    std::size_t i = 0;
    while (i < n) {
        // A run of three or more equal bytes is worth a repeat packet.
        std::size_t run = 1;
        while (i + run < n && run < 128 && bytes[i + run] == bytes[i]) {
            ++run;
        }
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(257 - run));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        // A literal packet up to the next run of three.
        std::size_t start = i;
        std::size_t len = 0;
        while (i < n && len < 128) {
            if (i + 2 < n && bytes[i] == bytes[i + 1] && bytes[i] == bytes[i + 2]) {
                break;
            }
            ++i;
            ++len;
        }
        out.push_back(static_cast<std::uint8_t>(len - 1));
        out.insert(out.end(), bytes + start, bytes + start + len);
    }
}

bool PictEncoder::encode(const RasterBuffer& buffer, std::vector<std::uint8_t>& out,
                         std::string& message) {
    if (!buffer.is_valid()) {
        message = "The image cannot be written as PICT: its pixel layout is not supported";
        return false;
    }
    const int w = buffer.inq_width();
    const int h = buffer.inq_height();
    if (!fits(w, h)) {
        message = "The image is too large for a PICT file (at most 4094 x 32767 pixels)";
        return false;
    }
    out.assign(512, 0);
    put16(out, 0);  // picture size, filled in at the end
    put_rect(out, w, h);
    put16(out, 0x0011);  // version opcode
    put16(out, 0x02FF);  // version 2
    put16(out, 0x0C00);  // header opcode
    put16(out, 0xFFFE);  // extended version 2 header
    put16(out, 0);
    put32(out, 0x00480000);  // 72 dpi horizontally
    put32(out, 0x00480000);  // and vertically
    put_rect(out, w, h);     // source rectangle
    put32(out, 0);
    put16(out, 0x001E);  // default highlight
    put16(out, 0x0001);  // clip region
    put16(out, 10);
    put_rect(out, w, h);

    const unsigned row_bytes = static_cast<unsigned>(w) * 4;
    put16(out, 0x009A);  // DirectBitsRect
    put32(out, 0x000000FF);
    put16(out, row_bytes | 0x8000);
    put_rect(out, w, h);  // bounds
    put16(out, 0);        // pixel map version
    put16(out, 4);        // packing: PackBits per component
    put32(out, 0);        // packed size
    put32(out, 0x00480000);
    put32(out, 0x00480000);
    put16(out, 16);  // direct colour
    put16(out, 32);  // bits per pixel
    put16(out, 3);   // components
    put16(out, 8);   // bits per component
    put32(out, 0);   // plane bytes
    put32(out, 0);   // colour table
    put32(out, 0);
    put_rect(out, w, h);  // source
    put_rect(out, w, h);  // destination
    put16(out, 0);        // transfer mode: copy

    std::vector<std::uint8_t> planes(static_cast<std::size_t>(w) * 3);
    std::vector<std::uint8_t> packed;
    std::uint16_t px[4];
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            buffer.read_rgba16(x, y, px);
            for (int c = 0; c < 3; ++c) {
                planes[static_cast<std::size_t>(c) * w + x] =
                    static_cast<std::uint8_t>((px[c] * 255u + 32767u) / 65535u);
            }
        }
        if (row_bytes < 8) {
            // Rows this short are stored unpacked, one 32-bit pixel each.
            for (int x = 0; x < w; ++x) {
                out.push_back(0);
                for (int c = 0; c < 3; ++c) {
                    out.push_back(planes[static_cast<std::size_t>(c) * w + x]);
                }
            }
            continue;
        }
        packed.clear();
        pack_bits(planes.data(), planes.size(), packed);
        if (row_bytes > 250) {
            put16(out, static_cast<unsigned>(packed.size()));
        } else {
            out.push_back(static_cast<std::uint8_t>(packed.size()));
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    if ((out.size() - 512) % 2 != 0) {
        out.push_back(0);  // opcodes start on even offsets
    }
    put16(out, 0x00FF);  // end of picture
    std::size_t size = out.size() - 512;
    out[512] = static_cast<std::uint8_t>(size >> 8);
    out[513] = static_cast<std::uint8_t>(size);
    return true;
}
