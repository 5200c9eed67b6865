// The "KRV Palette" clipboard payload: encoder and whole-payload parser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/PalettePayload.h"
#include "platform/drawstore/ztstore/tests/PaletteFixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The lowest byte goes out first whatever the byte order of the machine, so the hand-made payloads
// have one fixed layout: 300, which is 0x012C, becomes 2C 01 00 00.
void put_u32(Bytes& b, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

// The double is copied bit for bit and not converted, so a NaN reaches the payload as a NaN; the
// case with a NaN component depends on that.
void put_f64(Bytes& b, double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    for (int k = 0; k < 8; ++k) {
        b.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
}

// The length in front counts bytes, not characters, and no terminating zero is written: a two-byte
// UTF-8 letter adds 2.
void put_string(Bytes& b, const std::string& s) {
    put_u32(b, static_cast<std::uint32_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// Eight magic bytes are followed by the whole-palette flag at offset 8, the palette name and the
// colour count. With the default name that makes 9 + 4 + 1 + 4 = 18 bytes. The count is written as
// given and need not agree with the colours appended later, which several cases use.
Bytes header(std::uint32_t count, const std::string& name = "P") {
    Bytes b = {'C', 'V', 'P', 'A', 'L', '0', '0', '1', 1};
    put_string(b, name);
    put_u32(b, count);
    return b;
}

// One colour takes 40 bytes plus its name: index 1, name length 4, three flag and kind bytes, four
// doubles of 8 bytes. Nothing is checked, so callers can build values that the parser must refuse,
// such as a paint flag of 2 or kind 9.
void put_colour(Bytes& b, int index, const std::string& name, int kind,
                std::initializer_list<double> rgba = {0.5, 0.5, 0.5, 1.0}, int paint = 1,
                int ink = 0) {
    b.push_back(static_cast<std::uint8_t>(index));
    put_string(b, name);
    b.push_back(static_cast<std::uint8_t>(paint));
    b.push_back(static_cast<std::uint8_t>(ink));
    b.push_back(static_cast<std::uint8_t>(kind));
    for (double v : rgba) {
        put_f64(b, v);
    }
}

}  // namespace

TEST(PalettePayload, RoundTripOfPaletteAndSelection) {
    MemoryModel m = make_model({{0, "Haut", true, false, kRed},
                                {7, "Ciel bleu \xC3\xA9t\xC3\xA9", true, true, kBlue},
                                {255, "Default Ink", false, true, kBlack}});
    m.palette->set_name_no_undo_redo("Painters'");
    m.palette->set_mapping_no_undo(
        7, VisualAttribute(VisualAttribute::reg_under, KRVColour(0.25, 0.5, 0.75, 0.5)));
    m.palette->set_mapping_no_undo(9, VisualAttribute());  // mapped, but not in the template

    // A null selection asks for the whole palette. Three colours are expected back although four
    // are mapped, because index 9 has no entry in the template to supply a name and ability.
    Bytes bytes = make_palette_payload(*m.palette, nullptr);
    PalettePayload back;
    KRVString why;
    ASSERT_TRUE(parse_palette_payload(bytes.data(), bytes.size(), back, &why)) << why.str();
    EXPECT_TRUE(back.whole);
    EXPECT_EQ(back.name, KRVString("Painters'"));
    ASSERT_EQ(back.colours.size(), 3u);
    EXPECT_EQ(back.colours[1].index, 7);
    EXPECT_EQ(back.colours[1].name, KRVString("Ciel bleu \xC3\xA9t\xC3\xA9"));
    EXPECT_EQ(back.colours[1].ability, VisAttAbility(true, true));
    EXPECT_EQ(back.colours[1].attribute,
              VisualAttribute(VisualAttribute::reg_under, KRVColour(0.25, 0.5, 0.75, 0.5)));
    EXPECT_EQ(back.colours[2].ability, VisAttAbility(false, true));
    // Encoding the parsed result must give the same bytes, which also covers the fields not
    // compared one by one above.
    EXPECT_EQ(back.encode(), bytes);

    PalLColSet pick(m.tmpl.get());
    pick.add(255);
    pick.add(3);  // neither mapped nor defined
    bytes = make_palette_payload(*m.palette, &pick);
    // The same object is parsed into again: its three colours must be replaced by the single one
    // of the selection, not added to.
    ASSERT_TRUE(parse_palette_payload(bytes.data(), bytes.size(), back, &why)) << why.str();
    EXPECT_FALSE(back.whole);
    ASSERT_EQ(back.colours.size(), 1u);
    EXPECT_EQ(back.colours[0].index, 255);

    // Over-long names are cut on a character boundary, so the result parses.
    PalettePayload big;
    big.name = std::string(5000, 'n');
    PalettePayload::Colour long_name;
    long_name.index = 1;
    // The two-byte letter fills bytes 255 and 256. A cut after 255 bytes would leave its first
    // byte alone, which is not UTF-8, so 254 bytes are expected to remain.
    long_name.name = std::string(254, 'a').append("\xC3\xA9");
    big.colours.push_back(long_name);
    bytes = big.encode();
    ASSERT_TRUE(parse_palette_payload(bytes.data(), bytes.size(), back, &why)) << why.str();
    EXPECT_EQ(back.name.length(), PalettePayload::max_palette_name);
    EXPECT_EQ(back.colours[0].name.length(), 254u);
}

TEST(PalettePayload, MalformedPayloadsAreRefusedWhole) {
    Bytes good = header(1);
    put_colour(good, 4, "Coat", 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();

    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    {
        // The header takes 18 bytes, so 300 colours are announced with just two zero bytes behind
        // it.
        Bytes b = header(300);
        b.resize(20, 0);
        cases.push_back({"count 300 in 20 bytes", b});
    }
    {
        Bytes b = header(300);
        // An index is one byte, so 300 colours cannot all differ: i = 256 writes index 0 a second
        // time. The payload is complete in length and must still be refused.
        for (int i = 0; i < 300; ++i) {
            put_colour(b, i % 256, "c", 0);
        }
        cases.push_back({"count 300 with the bytes for it", b});
    }
    {
        Bytes b = header(2);
        put_colour(b, 4, "Coat", 0);
        cases.push_back({"count larger than the colours", b});
    }
    {
        Bytes b = header(1);
        b.push_back(4);
        b.push_back(9);  // two bytes of the name length, then nothing
        b.push_back(0);
        cases.push_back({"a name without its length", b});
    }
    {
        Bytes b = header(1);
        b.push_back(4);
        put_u32(b, 100);
        b.insert(b.end(), {'C', 'o'});
        cases.push_back({"a name longer than the payload", b});
    }
    {
        Bytes b = header(1);
        put_colour(b, 4, std::string(256, 'x'), 0);
        cases.push_back({"a name of 256 bytes", b});
    }
    {
        Bytes b = header(1);
        // C3 opens a two-byte character and needs a byte from 80 to BF after it; the bracket is
        // 28.
        put_colour(b, 4, "\xC3(", 0);
        cases.push_back({"a name that is not UTF-8", b});
    }
    {
        Bytes b = header(1);
        put_colour(b, 4, "Coat", 9);
        cases.push_back({"kind 9", b});
    }
    {
        Bytes b = header(1);
        put_colour(b, 4, "Coat", 0, {0.5, nan, 0.5, 1.0});
        cases.push_back({"a NaN component", b});
    }
    {
        Bytes b = header(1);
        put_colour(b, 4, "Coat", 0, {0.5, 0.5, 1.5, 1.0});
        cases.push_back({"a component above 1", b});
    }
    {
        Bytes b = header(1);
        put_colour(b, 4, "Coat", 0, {0.5, 0.5, 0.5, -0.1});
        cases.push_back({"a negative alpha", b});
    }
    {
        Bytes b = header(1);
        put_colour(b, 4, "Coat", 0, {0.5, 0.5, 0.5, 1.0}, 2, 0);
        cases.push_back({"a paint flag of 2", b});
    }
    {
        Bytes b = header(2);
        put_colour(b, 4, "Coat", 0);
        put_colour(b, 4, "Again", 0);
        cases.push_back({"an index twice", b});
    }
    {
        Bytes b = good;
        b.push_back(0);
        cases.push_back({"trailing bytes", b});
    }
    {
        Bytes b = good;
        b[8] = 2;
        cases.push_back({"a whole-palette flag of 2", b});
    }
    {
        Bytes b = good;
        b[3] = 'X';
        cases.push_back({"a wrong magic", b});
    }
    cases.push_back({"nothing", {}});
    // The good payload has 18 + 44 = 62 bytes. Cutting it at each length from 1 to 61 ends it
    // inside every field in turn, so a missing bounds check on one field shows up here.
    for (size_t n = 1; n < good.size(); ++n) {
        cases.push_back(
            {"a cut payload", Bytes(good.begin(), good.begin() + static_cast<long>(n))});
    }

    // A refusal must give a reason and leave the output alone. The name set beforehand reveals a
    // parser that writes fields into the output before it has checked the whole payload.
    for (const Case& c : cases) {
        PalettePayload out;
        out.name = "untouched";
        KRVString why;
        EXPECT_FALSE(parse_palette_payload(c.bytes.data(), c.bytes.size(), out, &why))
            << c.what << " (" << c.bytes.size() << " bytes)";
        EXPECT_FALSE(why.is_null()) << c.what;
        EXPECT_EQ(out.name, KRVString("untouched")) << c.what;
        EXPECT_TRUE(out.colours.empty()) << c.what;
    }
    // The payload from which the altered copies were made does parse, so their refusals come from
    // the alteration and not from a mistake in the helpers.
    PalettePayload out;
    KRVString why;
    EXPECT_TRUE(parse_palette_payload(good.data(), good.size(), out, &why)) << why.str();
    EXPECT_FALSE(parse_palette_payload(nullptr, 10, out, &why));
}
