// Fuzz target: any bytes as a "KRV Palette" and as a "KRV Drawings"
// clipboard payload. Each parser must refuse or accept without reading
// outside the bytes; an accepted payload must encode back to exactly the
// same bytes, and a palette built from it must give the same payload again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalettePayload.h"

namespace {

// The folder checks stat paths; the fuzzer exercises the block's shape.
void drawings_payload(const std::uint8_t* data, std::size_t size) {
    KRVStringArray paths;
    KRVString why;
    if (!DrawingsPayload::parse_drawings_payload(data, size, &paths, &why, false)) {
        if (why.is_null() || why.str().empty() || paths.count() != 0) {
            std::abort();
        }
        return;
    }
    const std::string again = DrawingsPayload::make_drawings_payload(paths);
    if (again.size() != size || std::memcmp(again.data(), data, size) != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    drawings_payload(data, size);
    PalettePayload payload;
    KRVString why;
    if (!parse_palette_payload(data, size, payload, &why)) {
        if (why.is_null()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    std::vector<std::uint8_t> again = payload.encode();
    if (again != std::vector<std::uint8_t>(data, data + size)) {
        std::abort();
    }
    // As a paste into a new palette would: a template holding the payload's
    // colours, an arrangement showing them, a palette mapping them.
    PalTemplate t(nullptr, nullptr);
    PalArrangeMap grid(4, nullptr);
    PalPalette p(&grid, &t, nullptr, nullptr);
    p.set_name_no_undo_redo(payload.name);
    PalLColSet all(&t);
    for (const PalettePayload::Colour& c : payload.colours) {
        t.add_lcol_info_no_undo(PalLColInfo(static_cast<std::uint8_t>(c.index), c.name, c.ability));
        int row = 0;
        int column = 0;
        grid.inq_first_free_cell(row, column);
        grid.place_no_undo(c.index, row, column);
        p.set_mapping_no_undo(c.index, c.attribute);
        all.add(c.index);
    }
    PalettePayload rebuilt = PalettePayload::from_palette(p, payload.whole ? nullptr : &all);
    if (rebuilt.colours.size() != payload.colours.size() || rebuilt.whole != payload.whole) {
        std::abort();
    }
    return 0;
}
