#pragma once
// DrawingLayersFile: the bytes of a drawing's "layers.<g>" file, read into
// plain data and written from it (docs/drawing-formats.md).
//
// Layout: magic "CVZTLAY1", u32 format version 1, u32 chunk count, then
// chunks of a 4-byte tag, a u64 payload length and the payload; unknown tags
// are skipped. HEAD holds size, status, alignment and information; LAYR one
// region layer (region table, free list, runs per row); CMAP the colour-
// model map; NOTE the notes; SPLT (only when there are any) the layers that
// may hold a region in pieces, left so by an edit that ran out of region ids.
// Everything derived (bounds, counts, tiles,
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
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/RegionLayer.h"

class RegionLayerSet;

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
    // Indices of layers that may hold a region in pieces (distinct, below
    // the layer count).
    std::vector<uint32_t> in_pieces;

    // Reads a whole file. With header_only the LAYR chunks are skipped
    // (still walked for their lengths). False with *why on any fault; out
    // is then left partly filled and must not be used.
    static bool parse(const uint8_t* data, size_t size, DrawingLayersFile* out, std::string* why,
                      bool header_only = false);

    // The region layers of a parsed processed file, built and checked as
    // Drawing::validate checks a drawing (every region whole: a paint
    // region's free pixels 4-connected, a line or reg region's pixels
    // 8-connected, except on the in_pieces layers; ids, colours and line
    // pixels consistent). The rows are freed as each layer is built. Null,
    // with *why, when the layers are not sound: a file with one flipped bit
    // may still parse, but painting its broken region would colour two
    // separate areas. Null without a reason for a file with no layers.
    std::unique_ptr<RegionLayerSet> build_layer_set(std::string* why);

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
    // Written only when indices is not empty (count it as a chunk then).
    static void put_in_pieces(std::string& out, const std::vector<uint32_t>& indices);
    // The file header for n chunks.
    static std::string file_header(uint32_t chunks);
};
