#pragma once
// PalettePayload: the "KRV Palette" clipboard payload (a whole palette, or a
// selection of its colours), its encoder and its whole-payload parser.
//
// Layout, little-endian (docs/drawing-formats.md): magic "CVPAL001"; u8
// whole-palette flag (1 a palette, 0 a colour selection); the palette name
// (u32 length + UTF-8, at most 4096 bytes); u32 colour count (at most 256);
// per colour u8 index, name (u32 length + UTF-8, at most 255 bytes), u8
// paint, u8 ink (each 0 or 1), u8 kind (0-4), and red, green, blue, alpha
// as f64 in [0, 1]. Indices are distinct. Nothing may follow.
//
// The clipboard is shared with every program of the user, so parse checks
// every bound and range before it builds anything, and refuses the whole
// payload on the first error.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVString.h"

class PalPalette;
class PalLColSet;

class PalettePayload {
  public:
    static constexpr std::size_t max_colours = 256;
    static constexpr std::size_t max_colour_name = 255;
    static constexpr std::size_t max_palette_name = 4096;

    struct Colour {
        int index = 0;
        KRVString name;
        VisAttAbility ability;
        VisualAttribute attribute;
    };

    bool whole = true;
    KRVString name;
    std::vector<Colour> colours;

    // The payload of p: every colour p maps that its template defines, or
    // only those of selection (a colour selection, flag 0) when given.
    static PalettePayload from_palette(const PalPalette& p, const PalLColSet* selection);
    // The bytes of this payload. Names longer than their bound are cut (at
    // a character boundary), so what is made can always be parsed.
    std::vector<std::uint8_t> encode() const;
    // Parses a whole payload into out. False with *message (and out
    // untouched) on any bound or range error.
    static bool parse(const std::uint8_t* data, std::size_t size, PalettePayload& out,
                      KRVString* message);
};

// The encoder and parser under the names the palette canvas uses.
std::vector<std::uint8_t> make_palette_payload(const PalPalette& p, const PalLColSet* selection);
bool parse_palette_payload(const std::uint8_t* data, std::size_t size, PalettePayload& out,
                           KRVString* message);
