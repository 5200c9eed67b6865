// Fuzz target: any bytes as a drawing's layers file. The parser must refuse
// (saying why) or accept without reading outside the bytes or allocating
// beyond what they justify; an accepted file's layers must build, hold
// what the file said, and write back to runs that parse to the same rows.
// Last, the check a load makes before it takes the layers (every region
// whole) must answer, and say why when it refuses.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/DrawingLayersFile.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DrawingLayersFile header;
    std::string why;
    const bool head_ok = DrawingLayersFile::parse(data, size, &header, &why, true);
    DrawingLayersFile file;
    if (!DrawingLayersFile::parse(data, size, &file, &why)) {
        if (why.empty()) {
            std::abort();  // a refusal always says why
        }
        return 0;
    }
    // What the whole parse accepts, the header-only one does too, with the
    // same header.
    if (!head_ok || header.head.width != file.head.width ||
        header.head.height != file.head.height || header.notes.size() != file.notes.size()) {
        std::abort();
    }
    if (file.layers.empty()) {
        return 0;
    }
    const int w = static_cast<int>(file.head.width);
    const int h = static_cast<int>(file.head.height);
    RegionLayerSet set(w, h, static_cast<int>(file.layers.size()) - 2);
    std::string out = DrawingLayersFile::file_header(static_cast<uint32_t>(file.layers.size()) + 1);
    DrawingLayersFile::put_head(out, file.head);
    for (size_t i = 0; i < file.layers.size(); ++i) {
        const DrawingLayersFile::Layer& l = file.layers[i];
        RegionLayer* layer = set.inq_layer4readwrite(static_cast<int>(i));
        layer->build(l.rows, l.colour_table());
        std::string fault;
        if (!layer->validate(&fault) ||
            layer->inq_num_regions() != static_cast<int>(l.regions.size())) {
            std::abort();
        }
        DrawingLayersFile::put_layer_chunk(out, *layer, static_cast<uint32_t>(i), l.flags);
    }
    DrawingLayersFile again;
    if (!DrawingLayersFile::parse(reinterpret_cast<const uint8_t*>(out.data()), out.size(), &again,
                                  &why) ||
        again.layers.size() != file.layers.size()) {
        std::abort();
    }
    for (size_t i = 0; i < file.layers.size(); ++i) {
        // Adjacent runs of one id may be written as one: compare pixels.
        for (int y = 0; y < h; ++y) {
            const auto& a = file.layers[i].rows[static_cast<size_t>(y)];
            const auto& b = again.layers[i].rows[static_cast<size_t>(y)];
            size_t ia = 0;
            size_t ib = 0;
            int xa = a.empty() ? w : a[0].x0;
            int xb = b.empty() ? w : b[0].x0;
            while (ia < a.size() || ib < b.size()) {
                if (ia >= a.size() || ib >= b.size() || xa != xb || a[ia].id != b[ib].id) {
                    std::abort();
                }
                const int end = std::min(a[ia].x1, b[ib].x1);
                xa = xb = end;
                if (a[ia].x1 == end && ++ia < a.size()) {
                    xa = a[ia].x0;
                }
                if (b[ib].x1 == end && ++ib < b.size()) {
                    xb = b[ib].x0;
                }
            }
        }
    }
    std::string fault;
    if (!file.build_layer_set(&fault) && fault.empty()) {
        std::abort();
    }
    return 0;
}
