#pragma once
// Helpers for the palette window tests: raw "KRV Palette" blocks (to build
// damaged ones) and the clipboard filled with them.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/panelkit/KRVClipboard.h"
#include "platform/swatchui/PalCanvas_PBC.h"

namespace swatch_test {

using Bytes = std::vector<unsigned char>;

inline void put_u32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b.push_back(static_cast<unsigned char>(v >> (8 * k)));
    }
}

inline void put_f64(Bytes& b, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 8; ++k) {
        b.push_back(static_cast<unsigned char>(bits >> (8 * k)));
    }
}

inline void put_string(Bytes& b, const std::string& s) {
    put_u32(b, static_cast<std::uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

inline Bytes header(std::uint32_t count, const std::string& name = "P") {
    Bytes b = {'C', 'V', 'P', 'A', 'L', '0', '0', '1', 1};
    put_string(b, name);
    put_u32(b, count);
    return b;
}

inline void put_colour(Bytes& b, int index, const std::string& name, int kind,
                       std::initializer_list<double> rgba = {0.5, 0.5, 0.5, 1.0}) {
    b.push_back(static_cast<unsigned char>(index));
    put_string(b, name);
    b.push_back(1);  // paint
    b.push_back(0);  // ink
    b.push_back(static_cast<unsigned char>(kind));
    for (double v : rgba) {
        put_f64(b, v);
    }
}

// Puts bytes on the clipboard under the palette format.
inline void put_on_clipboard(const Bytes& bytes) {
    KRVClipboard* c = KRVClipboard::inq_copy_paste_clipboard();
    c->open();
    c->declare_type(PalCanvas_PBC::clipboard_format);
    c->insert(bytes);
    c->close();
}

// Empties the clipboard (another format replaces what was there).
inline void clear_clipboard() {
    KRVClipboard* c = KRVClipboard::inq_copy_paste_clipboard();
    c->open();
    c->declare_type("KRV Nothing");
    c->insert(Bytes{0});
    c->close();
}

}  // namespace swatch_test
