#pragma once
// DrawingLayersFile: the bytes of a drawing's "layers.<g>" file, read into
// plain data and written from it (docs/drawing-formats.md).
//
// Layout: magic "CVZTLAY1", u32 format version 1, u32 chunk count, then
// chunks of a 4-byte tag, a u64 payload length and the payload; unknown tags
// are skipped. HEAD holds size, status, alignment and information; LAYR one
// region layer (region table, free list, runs per row); CMAP the colour-
// model map; NOTE the notes. Everything derived (bounds, counts, tiles,
// adjacency) is left to the reader's caller to rebuild.
//
// parse checks every count against the bytes left before it allocates,
// W and H <= 65535 and W * H <= 2^31, ids below 65535 and listed, runs
// sorted, disjoint and inside [0, W), every row of a paint layer covered,
// layer indices 0, 1, 2... in order with their kinds; any fault refuses
// the whole file with a reason. A hostile file never crashes the parser or
// makes it allocate more than a small multiple of its own size.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/RegionLayer.h"

class DrawingLayersFile {
  public:
    static constexpr int format_version = 1;

    struct Head {
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t status = -1;  // -1 unscanned, 0 scanned, 1 processed, 2 painted
        double dpi = 0;
        double origin_x = 0;
        double origin_y = 0;
        double rotation = 0;
        double peg_x = 0;
        double peg_y = 0;
        std::string alignment_name;
        uint8_t orientation = 4;
        double pegbar = 0;
        double brightness = 0;
        double contrast = 0;
    };
    struct Region {
        uint16_t id = 0;
        uint16_t colour = 0;
    };
    struct Layer {
        uint32_t index = 0;
        uint8_t kind = 0;   // RegionLayer::Kind
        uint8_t flags = 0;  // reg layers: bit 0 background, bit 1 overlay
        std::vector<Region> regions;
        std::vector<uint16_t> free_ids;
        std::vector<std::vector<RegionLayer::LabelRun>> rows;  // rows[y], y = 0 at the bottom

        // The id -> colour table RegionLayer::build takes: listed regions
        // carry their colour, free ids and gaps ZT_NO_LCOLOUR.
        std::vector<zt_lcolour> colour_table() const;
    };
    struct CMapEntry {
        uint8_t key = 0;
        uint16_t index = 0;
        uint8_t reference = 0;
    };
    struct NoteData {
        double x = 0;
        double y = 0;
        std::string text;
        std::vector<std::pair<double, double>> arrows;
    };

    bool has_head = false;
    Head head;
    std::vector<Layer> layers;
    std::vector<CMapEntry> cmap;
    std::vector<NoteData> notes;

    // Reads a whole file. With header_only the LAYR chunks are skipped
    // (still walked for their lengths). False with *why on any fault; out
    // is then left partly filled and must not be used.
    static bool parse(const uint8_t* data, size_t size, DrawingLayersFile* out, std::string* why,
                      bool header_only = false);

    // The file's bytes. Layers are written from their rows (or, for
    // encode_from, straight from live layers).
    std::string encode() const;

    // Chunk helpers for writers that stream layers without copying them
    // into rows first.
    static void put_head(std::string& out, const Head& h);
    static void put_layer_chunk(std::string& out, const RegionLayer& layer, uint32_t index,
                                uint8_t flags);
    static void put_layer_chunk(std::string& out, const Layer& layer, uint32_t width);
    static void put_cmap(std::string& out, const std::vector<CMapEntry>& cmap);
    static void put_notes(std::string& out, const std::vector<NoteData>& notes);
    // The file header for n chunks.
    static std::string file_header(uint32_t chunks);
};
