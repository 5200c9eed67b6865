/*
 * Turns a palette into a self-contained byte payload and back. from_palette gathers the colours,
 * encode writes them byte by byte in little-endian order, and parse reads them through a Reader
 * that remembers its first failure. Because later reads then return zero or empty values, parse
 * can chain reads and test for failure at chosen points. It fills a local payload and moves it to
 * the caller's object as the last step.
 */
#include "platform/drawstore/ztstore/PalettePayload.h"

#include <bitset>
#include <cstring>
#include <string>

#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"

namespace {

constexpr char magic[8] = {'C', 'V', 'P', 'A', 'L', '0', '0', '1'};
// index, name length, paint, ink, kind, four components.
constexpr std::size_t min_colour_bytes = 1 + 4 + 1 + 1 + 1 + 4 * 8;

// Takes the sequence length from the lead byte, then shifts in six bits per continuation byte. C3
// A9 gives 3, then (3 << 6) | 0x29 = 0xE9, which is accepted; C0 80 gives 0, which is below 0x80
// and refused as overlong. The empty string is valid.
bool valid_utf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t n = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            n = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + n is the last byte of the character, so a two-byte lead standing at the end of the
        // string is refused before anything is read past it.
        if (i + n >= s.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF.
        if ((n == 1 && cp < 0x80) || (n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
        i += n + 1;
    }
    return true;
}

// The longest prefix of s within limit bytes that ends on a character.
std::string cut_utf8(const std::string& s, std::size_t limit) {
    if (s.size() <= limit) {
        return s;
    }
    std::size_t n = limit;
    // s[n] is the first byte to be dropped. While it is a continuation byte the cut would split a
    // character, so n moves back to the lead byte, which is dropped as well. With limit 255 and a
    // two-byte character at 254 and 255, n becomes 254.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) {
        --n;
    }
    return s.substr(0, n);
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

// The bits are copied to an integer and shifted out, so the byte order does not depend on the
// machine.
void put_f64(std::vector<std::uint8_t>& out, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 8; ++k) {
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
}

void put_string(std::vector<std::uint8_t>& out, const std::string& s) {
    put_u32(out, static_cast<std::uint32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// Bounds-checked reading; the first failure sticks with its message.
class Reader {
  public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    std::size_t left() const { return m_size - m_pos; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }
    void fail(const std::string& why) {
        if (m_error.empty()) {
            m_error = why;
        }
    }
    // Checks that n bytes remain but does not advance; the callers move m_pos themselves.
    // Comparing n with left() avoids a sum that could overflow.
    bool take(std::size_t n, const char* what) {
        if (failed()) {
            return false;
        }
        if (n > left()) {
            fail(std::string("the payload ends inside ") + what + ".");
            return false;
        }
        return true;
    }
    std::uint8_t u8(const char* what) {
        if (!take(1, what)) {
            return 0;
        }
        return m_data[m_pos++];
    }
    std::uint32_t u32(const char* what) {
        if (!take(4, what)) {
            return 0;
        }
        std::uint32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            v |= static_cast<std::uint32_t>(m_data[m_pos++]) << (8 * k);
        }
        return v;
    }
    double f64(const char* what) {
        if (!take(8, what)) {
            return 0;
        }
        std::uint64_t bits = 0;
        for (int k = 0; k < 8; ++k) {
            bits |= static_cast<std::uint64_t>(m_data[m_pos++]) << (8 * k);
        }
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string string(std::size_t limit, const char* what) {
        std::uint32_t n = u32(what);
        if (failed()) {
            return {};
        }
        // The declared length is held against the limit and then against the bytes left before a
        // string of that size is built.
        if (n > limit) {
            fail(std::string(what) + " is longer than " + std::to_string(limit) + " bytes.");
            return {};
        }
        if (!take(n, what)) {
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        if (!valid_utf8(s)) {
            fail(std::string(what) + " is not valid UTF-8.");
            return {};
        }
        return s;
    }
    bool flag(const char* what) {
        std::uint8_t v = u8(what);
        // The failed() test comes first because u8 returns 0 for a missing byte, and that earlier
        // error has to stand.
        if (!failed() && v > 1) {
            fail(std::string(what) + " is neither 0 nor 1.");
        }
        return v == 1;
    }

  private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_error;
};

bool unit(double v) {
    return v >= 0.0 && v <= 1.0;  // false for NaN
}

}  // namespace

PalettePayload PalettePayload::from_palette(const PalPalette& p, const PalLColSet* selection) {
    PalettePayload out;
    out.whole = selection == nullptr;
    out.name = p.get_name();
    const PalTemplate* t = p.inq_template();
    for (int i = 0; i < 256; ++i) {
        const VisualAttribute* att = p.inq_mapping(i);
        const PalLColInfo* info = t ? t->inq_lcol_info(i) : nullptr;
        // Leaves out an index that has no valid attribute, no template entry, or no place in the
        // selection. A palette without a template therefore gives a payload with no colours.
        if (att == nullptr || info == nullptr || !att->inq_is_valid() ||
            (selection && !selection->includes(i))) {
            continue;
        }
        out.colours.push_back(Colour{i, info->inq_name(), info->inq_ability(), *att});
    }
    return out;
}

std::vector<std::uint8_t> PalettePayload::encode() const {
    std::vector<std::uint8_t> out(magic, magic + sizeof magic);
    out.push_back(whole ? 1 : 0);
    put_string(out, cut_utf8(name.str(), max_palette_name));
    // Entries past the limit are dropped, and the count written is the clamped one, so it matches
    // the number of colours that follow.
    std::size_t n = colours.size() < max_colours ? colours.size() : max_colours;
    put_u32(out, static_cast<std::uint32_t>(n));
    for (std::size_t k = 0; k < n; ++k) {
        const Colour& c = colours[k];
        // One byte holds the index, so it must be in 0 to 255, as from_palette produces.
        out.push_back(static_cast<std::uint8_t>(c.index));
        put_string(out, cut_utf8(c.name.str(), max_colour_name));
        out.push_back(c.ability.inq_can_paint() ? 1 : 0);
        out.push_back(c.ability.inq_can_ink() ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(c.attribute.inq_kind()));
        double r = 0;
        double g = 0;
        double b = 0;
        double a = 0;
        c.attribute.getOldColour().inq_rgba(r, g, b, a);
        for (double v : {r, g, b, a}) {
            put_f64(out, v);
        }
    }
    return out;
}

bool PalettePayload::parse(const std::uint8_t* data, std::size_t size, PalettePayload& out,
                           KRVString* message) {
    // Null data is treated as zero bytes, so the length test below fails first and memcmp is not
    // reached.
    Reader in(data, data ? size : 0);
    PalettePayload p;
    if (in.left() < sizeof magic || std::memcmp(data, magic, sizeof magic) != 0) {
        in.fail("it does not start with the palette magic.");
    } else {
        // The comparison above did not move the reader, so the magic is consumed here.
        for (std::size_t k = 0; k < sizeof magic; ++k) {
            in.u8("the magic");
        }
    }
    p.whole = in.flag("the whole-palette flag");
    p.name = KRVString(in.string(max_palette_name, "the palette name"));
    std::uint32_t n = in.u32("the colour count");
    if (!in.failed() && n > max_colours) {
        in.fail("it holds " + std::to_string(n) + " colours, more than " +
                std::to_string(max_colours) + ".");
    }
    // Refuses a count that cannot fit before the colours are read. A colour takes at least 40
    // bytes, so with 100 bytes left 100 / 40 = 2 and a count of 3 fails.
    if (!in.failed() && n > in.left() / min_colour_bytes) {
        in.fail("it claims " + std::to_string(n) + " colours in " + std::to_string(in.left()) +
                " bytes.");
    }
    std::bitset<256> seen;
    for (std::uint32_t k = 0; k < n && !in.failed(); ++k) {
        Colour c;
        c.index = in.u8("a colour index");
        c.name = KRVString(in.string(max_colour_name, "a colour name"));
        bool paint = in.flag("a paint flag");
        bool ink = in.flag("an ink flag");
        c.ability = VisAttAbility(paint, ink);
        int kind = in.u8("a colour kind");
        double rgba[4] = {};
        for (double& v : rgba) {
            v = in.f64("a colour component");
        }
        // The values read so far may be placeholder zeros after a failure, so they must not reach
        // the checks below, which would judge a colour that was not there.
        if (in.failed()) {
            break;
        }
        if (seen.test(static_cast<std::size_t>(c.index))) {
            in.fail("colour " + std::to_string(c.index) + " is listed twice.");
        } else if (kind > VisualAttribute::reg_off) {
            in.fail("colour " + std::to_string(c.index) + " has an unknown kind " +
                    std::to_string(kind) + ".");
        } else if (!unit(rgba[0]) || !unit(rgba[1]) || !unit(rgba[2]) || !unit(rgba[3])) {
            in.fail("colour " + std::to_string(c.index) + " has a component outside [0, 1].");
        }
        // This is also reached when a check above has just failed. The loop then ends on failed(),
        // and p is discarded with the colour in it.
        seen.set(static_cast<std::size_t>(c.index));
        c.attribute = VisualAttribute(kind, KRVColour(rgba[0], rgba[1], rgba[2], rgba[3]));
        p.colours.push_back(std::move(c));
    }
    // Leftover bytes are an error, so a payload with a wrong, too small count is refused instead
    // of being read in part.
    if (!in.failed() && in.left() != 0) {
        in.fail(std::to_string(in.left()) + " bytes follow the last colour.");
    }
    if (in.failed()) {
        if (message) {
            *message = KRVString("The pasted palette is not valid: " + in.error());
        }
        return false;
    }
    out = std::move(p);
    return true;
}

std::vector<std::uint8_t> make_palette_payload(const PalPalette& p, const PalLColSet* selection) {
    return PalettePayload::from_palette(p, selection).encode();
}

bool parse_palette_payload(const std::uint8_t* data, std::size_t size, PalettePayload& out,
                           KRVString* message) {
    return PalettePayload::parse(data, size, out, message);
}
