/*
 * Reads and writes the layers format: a magic, a version and a chunk count, then chunks of a
 * four-letter tag, a 64-bit payload length and the payload, with numbers little-endian. parse
 * checks each chunk as it fills the struct and leaves tests that span chunks to the end.
 * build_layer_set then turns the parsed runs into a RegionLayerSet and uses them up. Writing goes
 * through encode, or through file_header and the put functions called one by one, which can take a
 * live RegionLayer directly. The header chunk must precede the layers, and layers must come in
 * index order.
 */
#include "platform/drawstore/ztstore/DrawingLayersFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/drawstore/ztstore/RegionLayerSet.h"

namespace {

// Eight characters without a terminating zero, so every use has to give the length 8 itself.
constexpr char k_magic[8] = {'C', 'V', 'Z', 'T', 'L', 'A', 'Y', '1'};
// Needed besides the side limit: 65535 x 65535 is about twice this count. 46340 x 46340 still
// passes, 46341 x 46341 does not.
constexpr uint64_t k_max_pixels = uint64_t(1) << 31;
constexpr uint32_t k_max_side = 65535;
// Bytes of one run in the file: u32 x0, u32 length, u16 id.
constexpr size_t k_run_bytes = 10;

void put_u8(std::string& o, uint8_t v) {
    o.push_back(static_cast<char>(v));
}
void put_u16(std::string& o, uint16_t v) {
    char b[2] = {static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
    o.append(b, 2);
}
// Bytes are shifted out lowest first, so the file does not depend on the byte order of the
// machine.
void put_u32(std::string& o, uint32_t v) {
    char b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    o.append(b, 4);
}
void put_u64(std::string& o, uint64_t v) {
    char b[8];
    for (int i = 0; i < 8; ++i) {
        b[i] = static_cast<char>((v >> (8 * i)) & 0xff);
    }
    o.append(b, 8);
}
void put_f64(std::string& o, double d) {
    uint64_t v;
    // Stores the bit pattern of the double, so Reader::f64 gets back exactly the same value.
    std::memcpy(&v, &d, 8);
    put_u64(o, v);
}
void put_str(std::string& o, const std::string& s) {
    put_u32(o, static_cast<uint32_t>(s.size()));
    o += s;
}

// A chunk whose length is patched in once its payload is written.
size_t begin_chunk(std::string& o, const char tag[4]) {
    o.append(tag, 4);
    // Eight zero bytes hold the place of the length. The position returned is the start of the
    // payload, which end_chunk needs to find them again.
    put_u64(o, 0);
    return o.size();
}
void end_chunk(std::string& o, size_t start) {
    // The length counts the payload only, not the tag or itself. For the first chunk after the
    // 16-byte file header the tag is at 16, the length at 20 and start is 28, so bytes 20 to 27
    // are patched.
    uint64_t len = o.size() - start;
    for (int i = 0; i < 8; ++i) {
        o[start - 8 + static_cast<size_t>(i)] = static_cast<char>((len >> (8 * i)) & 0xff);
    }
}

// Bounds-checked reading of one span of bytes.
class Reader {
  public:
    // Does not own the bytes; they must outlive the reader. An integer read that fails neither
    // moves the position nor changes its argument.
    Reader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    // Cannot wrap below zero, because each read checks its size before moving m_pos. Sizes are
    // compared with this value rather than added to m_pos, so a huge size cannot overflow.
    size_t left() const { return m_n - m_pos; }
    bool u8(uint8_t& v) {
        if (left() < 1) {
            return false;
        }
        v = m_p[m_pos++];
        return true;
    }
    bool u16(uint16_t& v) {
        if (left() < 2) {
            return false;
        }
        v = static_cast<uint16_t>(m_p[m_pos] | (m_p[m_pos + 1] << 8));
        m_pos += 2;
        return true;
    }
    bool u32(uint32_t& v) {
        if (left() < 4) {
            return false;
        }
        v = 0;
        for (int i = 3; i >= 0; --i) {
            // Runs from the highest byte down, the reverse of put_u32: bytes 34 12 00 00 (hex)
            // give 0x1234.
            v = (v << 8) | m_p[m_pos + static_cast<size_t>(i)];
        }
        m_pos += 4;
        return true;
    }
    bool u64(uint64_t& v) {
        if (left() < 8) {
            return false;
        }
        v = 0;
        for (int i = 7; i >= 0; --i) {
            v = (v << 8) | m_p[m_pos + static_cast<size_t>(i)];
        }
        m_pos += 8;
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) {
            return false;
        }
        // Keeps the bits, so ffffffff (hex) comes back as -1, the status of a drawing that may
        // have no pixels.
        std::memcpy(&v, &u, 4);
        return true;
    }
    // A finite double.
    bool f64(double& d) {
        uint64_t v;
        if (!u64(v)) {
            return false;
        }
        std::memcpy(&d, &v, 8);
        return std::isfinite(d);
    }
    bool str(std::string& s) {
        uint32_t n;
        // The length is tested before the text is copied, so a false length cannot cause a large
        // allocation.
        if (!u32(n) || n > left()) {
            return false;
        }
        s.assign(reinterpret_cast<const char*>(m_p + m_pos), n);
        m_pos += n;
        return true;
    }
    bool bytes(const uint8_t*& p, size_t n) {
        if (n > left()) {
            return false;
        }
        // Points into the reader's own span without copying, so it is good only as long as that
        // buffer.
        p = m_p + m_pos;
        m_pos += n;
        return true;
    }

  private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

// Returns false in every case so that callers can report and leave in one statement; why may be
// null.
bool fail(std::string* why, const std::string& text) {
    if (why) {
        *why = text;
    }
    return false;
}

// Fields are read in the order put_head writes them; a change to one needs the same change in the
// other.
bool parse_head(Reader& r, DrawingLayersFile::Head& h, std::string* why) {
    if (!r.u32(h.width) || !r.u32(h.height) || !r.i32(h.status)) {
        return fail(why, "its header is truncated");
    }
    // The product is taken in 64 bits, as two sides near 65535 could overflow a signed 32-bit one.
    // Later casts of coordinates to int rely on these limits.
    if (h.width > k_max_side || h.height > k_max_side ||
        uint64_t(h.width) * h.height > k_max_pixels) {
        return fail(why, "its size " + std::to_string(h.width) + " x " + std::to_string(h.height) +
                             " is too large");
    }
    if (h.status < -1 || h.status > 2) {
        return fail(why, "its process status " + std::to_string(h.status) + " is unknown");
    }
    if (h.status >= 0 && (h.width == 0 || h.height == 0)) {
        return fail(why, "a scanned drawing has no pixels");
    }
    // The short-circuit chain is also the read order, so its terms cannot be rearranged. f64
    // refuses infinities and NaN as well as missing bytes.
    if (!r.f64(h.dpi) || !r.f64(h.origin_x) || !r.f64(h.origin_y) || !r.f64(h.rotation) ||
        !r.f64(h.peg_x) || !r.f64(h.peg_y) || !r.str(h.alignment_name) || !r.u8(h.orientation) ||
        !r.f64(h.pegbar) || !r.f64(h.brightness) || !r.f64(h.contrast)) {
        return fail(why, "its header is truncated or holds a value that is not a number");
    }
    if (h.orientation > 4) {
        return fail(why, "its orientation " + std::to_string(h.orientation) + " is unknown");
    }
    if (h.status >= 0 && !(h.dpi > 0)) {
        return fail(why, "its resolution is not positive");
    }
    return true;
}

// Reads the region table, the free ids and then one list of runs per row, checking them against
// each other through one state byte per id. On failure the layer is left partly filled.
bool parse_layer(Reader& r, const DrawingLayersFile::Head& h, uint32_t expected_index,
                 DrawingLayersFile::Layer& l, std::string* why) {
    const std::string name = "layer " + std::to_string(expected_index);
    if (!r.u32(l.index) || !r.u8(l.kind)) {
        return fail(why, name + " is truncated");
    }
    if (l.index != expected_index) {
        return fail(why, "layer " + std::to_string(l.index) + " is out of order");
    }
    // The kind follows from the position: index 0 is kind 0, index 1 is kind 1 and the rest are
    // kind 2.
    const uint8_t kind = expected_index == 0 ? 0 : expected_index == 1 ? 1 : 2;
    if (l.kind != kind) {
        return fail(why, name + " has kind " + std::to_string(l.kind));
    }
    // Only reg layers carry a flags byte, as in put_table; reading one for the others would shift
    // everything after it.
    if (kind == 2 && !r.u8(l.flags)) {
        return fail(why, name + " is truncated");
    }
    if (l.flags > 3) {
        return fail(why, name + " has unknown flags");
    }
    uint32_t n;
    // Each region takes 4 bytes, so the resize below cannot exceed what the chunk holds, and the
    // two reads per region need no check of their own. Ids run from 0 to 65534, hence at most
    // 65535 of them.
    if (!r.u32(n) || n > r.left() / 4 || n > 65535) {
        return fail(why, name + " lists more regions than it holds");
    }
    // Per id: 1 listed, 2 free, 4 holds a pixel.
    std::vector<uint8_t> state(65536, 0);
    l.regions.resize(n);
    for (uint32_t i = 0; i < n; ++i) {
        DrawingLayersFile::Region& g = l.regions[i];
        r.u16(g.id);
        r.u16(g.colour);
        // 65535 is not usable as an id, and a state already set means the id was listed before.
        if (g.id == 65535 || state[g.id]) {
            return fail(why, name + " lists region " + std::to_string(g.id) + " wrongly");
        }
        state[g.id] = 1;
    }
    uint32_t nf;
    if (!r.u32(nf) || nf > r.left() / 2 || nf > 65535) {
        return fail(why, name + " lists more free ids than it holds");
    }
    l.free_ids.resize(nf);
    for (uint32_t i = 0; i < nf; ++i) {
        uint16_t id = 0;
        r.u16(id);
        // Any earlier mark refuses the id, so it cannot be free twice or both free and in use.
        if (id == 65535 || state[id]) {
            return fail(why, name + " lists free id " + std::to_string(id) + " wrongly");
        }
        state[id] = 2;
        l.free_ids[i] = id;
    }
    // Even an empty row stores a 4-byte run count, so this bounds the height before the rows are
    // allocated.
    if (uint64_t(h.height) * 4 > r.left()) {
        return fail(why, name + " has fewer rows than the drawing");
    }
    l.rows.resize(h.height);
    for (uint32_t y = 0; y < h.height; ++y) {
        uint32_t runs;
        if (!r.u32(runs) || runs > r.left() / k_run_bytes) {
            return fail(why, name + " row " + std::to_string(y) + " has more runs than bytes");
        }
        std::vector<RegionLayer::LabelRun>& row = l.rows[y];
        row.resize(runs);
        // One past the last pixel covered so far in this row; runs must go from left to right.
        uint64_t end = 0;
        for (uint32_t k = 0; k < runs; ++k) {
            uint32_t x0 = 0;
            uint32_t len = 0;
            uint16_t id = 0;
            r.u32(x0);
            r.u32(len);
            r.u16(id);
            // With width 100 and a previous run ending at 40, a run at 40 of length 60 fits
            // exactly. A start of 39 overlaps, and a length of 61 goes outside. The sum is 64-bit,
            // so a huge length cannot wrap round and pass.
            if (len == 0 || x0 < end || uint64_t(x0) + len > h.width) {
                return fail(why, name + " row " + std::to_string(y) +
                                     " has a run that is empty, overlapping or outside");
            }
            // Kind 0 has to cover the whole row, so each run starts where the last one ended, the
            // first at 0. The other kinds may leave pixels without a region.
            if (kind == 0 && x0 != end) {
                return fail(why, name + " row " + std::to_string(y) + " has a gap");
            }
            // Passes only ids from the region table; a free id has state 2 and an unlisted one 0.
            // The pixel mark added below keeps bit 1, so later runs of the same region still pass.
            if (!(state[id] & 1)) {
                return fail(why, name + " row " + std::to_string(y) + " holds unknown region " +
                                     std::to_string(id));
            }
            state[id] |= 4;
            end = uint64_t(x0) + len;
            row[k] = RegionLayer::LabelRun{static_cast<int>(x0), static_cast<int>(end), id};
        }
        // Catches a kind 0 row that stops short, including one with no runs at all.
        if (kind == 0 && end != h.width) {
            return fail(why, name + " row " + std::to_string(y) + " has a gap");
        }
    }
    // A region in the table must own at least one pixel; an id without pixels belongs in the free
    // list.
    for (const DrawingLayersFile::Region& g : l.regions) {
        if (!(state[g.id] & 4)) {
            return fail(why, name + " lists region " + std::to_string(g.id) + " without pixels");
        }
    }
    return true;
}

}  // namespace

// Needs a freshly made out for each call, since layers are appended and has_head is tested. When
// it returns false, out may be partly filled. With header_only, layers are counted and their place
// checked, but their contents are not read and out->layers stays empty.
bool DrawingLayersFile::parse(const uint8_t* data, size_t size, DrawingLayersFile* out,
                              std::string* why, bool header_only) {
    Reader r(data, size);
    const uint8_t* magic = nullptr;
    if (!r.bytes(magic, 8) || std::memcmp(magic, k_magic, 8) != 0) {
        return fail(why, "it is not a layers file");
    }
    uint32_t version;
    uint32_t chunks;
    if (!r.u32(version) || !r.u32(chunks)) {
        return fail(why, "it is truncated");
    }
    if (version != format_version) {
        return fail(why, "its format " + std::to_string(version) +
                             (version > format_version ? " is newer than this version reads"
                                                       : " is unknown"));
    }
    // The smallest chunk is 12 bytes: a 4-byte tag and an 8-byte length.
    if (chunks > r.left() / 12) {
        return fail(why, "it counts more chunks than it holds");
    }
    bool seen_cmap = false;
    bool seen_notes = false;
    bool seen_pieces = false;
    uint32_t layer_count = 0;
    for (uint32_t c = 0; c < chunks; ++c) {
        const uint8_t* tag = nullptr;
        uint64_t len;
        const uint8_t* payload = nullptr;
        // len is compared while still 64 bits wide, before the cast to size_t could cut it.
        if (!r.bytes(tag, 4) || !r.u64(len) || len > r.left() ||
            !r.bytes(payload, static_cast<size_t>(len))) {
            return fail(why, "chunk " + std::to_string(c) + " is truncated");
        }
        const std::string t(reinterpret_cast<const char*>(tag), 4);
        // A reader of its own confines each chunk to its payload, so a wrong count inside cannot
        // run into the next chunk.
        Reader p(payload, static_cast<size_t>(len));
        if (t == "HEAD") {
            if (out->has_head) {
                return fail(why, "it has two headers");
            }
            if (!parse_head(p, out->head, why)) {
                return false;
            }
            out->has_head = true;
        } else if (t == "LAYR") {
            // The layer parser needs the width and height to check rows and runs, so the header
            // has to be known by now.
            if (!out->has_head) {
                return fail(why, "a layer comes before the header");
            }
            if (out->head.status < 1) {
                return fail(why, "an unprocessed drawing has region layers");
            }
            // The first two layers plus 254 reg layers.
            if (layer_count >= 2 + 254) {
                return fail(why, "it has too many reg layers");
            }
            if (header_only) {
                ++layer_count;
                // Also passes over the leftover test below, which would fail on a payload that was
                // not read.
                continue;
            }
            out->layers.emplace_back();
            if (!parse_layer(p, out->head, layer_count, out->layers.back(), why)) {
                return false;
            }
            ++layer_count;
        } else if (t == "CMAP") {
            if (seen_cmap) {
                return fail(why, "it has two colour-model maps");
            }
            seen_cmap = true;
            uint32_t n;
            // An entry is 4 bytes (key 1, index 2, reference 1), so the reads in the loop cannot
            // run short.
            if (!p.u32(n) || n > p.left() / 4) {
                return fail(why, "its colour-model map counts more entries than it holds");
            }
            out->cmap.resize(n);
            for (CMapEntry& e : out->cmap) {
                p.u8(e.key);
                p.u16(e.index);
                p.u8(e.reference);
                if (e.reference > 1) {
                    return fail(why, "its colour-model map has a bad reference flag");
                }
            }
        } else if (t == "NOTE") {
            if (seen_notes) {
                return fail(why, "it has two note lists");
            }
            seen_notes = true;
            uint32_t n;
            // The smallest note is 24 bytes: two doubles, a text length and an arrow count. Text
            // and arrows add to that, so the reads inside the loop are still checked.
            if (!p.u32(n) || n > p.left() / 24) {
                return fail(why, "it counts more notes than it holds");
            }
            out->notes.resize(n);
            for (NoteData& note : out->notes) {
                uint32_t arrows;
                if (!p.f64(note.x) || !p.f64(note.y) || !p.str(note.text) || !p.u32(arrows) ||
                    arrows > p.left() / 16) {
                    return fail(why, "a note is truncated or holds a value that is not a number");
                }
                note.arrows.resize(arrows);
                for (auto& a : note.arrows) {
                    // The bytes are known to be there from the count test, so this fails only on a
                    // value that is not finite.
                    if (!p.f64(a.first) || !p.f64(a.second)) {
                        return fail(why, "an arrow holds a value that is not a number");
                    }
                }
            }
        } else if (t == "SPLT") {
            if (seen_pieces) {
                return fail(why, "it has two lists of layers in pieces");
            }
            seen_pieces = true;
            uint32_t n;
            if (!p.u32(n) || n > p.left() / 4) {
                return fail(why, "it counts more layers in pieces than it holds");
            }
            out->in_pieces.resize(n);
            for (uint32_t& index : out->in_pieces) {
                p.u32(index);
            }
        } else {
            continue;  // a newer version's chunk: skipped
        }
        // A known chunk must be used up exactly; bytes left over mean its counts and its length
        // disagree.
        if (p.left() != 0) {
            return fail(why, "chunk " + t + " has bytes after its content");
        }
    }
    if (r.left() != 0) {
        return fail(why, "bytes follow its last chunk");
    }
    if (!out->has_head) {
        return fail(why, "it has no header");
    }
    if (out->head.status >= 1 && layer_count < 2) {
        return fail(why, "a processed drawing lacks its paint or line layer");
    }
    // Checked only now because the list may stand before the layers it names. It uses layer_count
    // rather than out->layers, so it also works with header_only.
    std::vector<bool> listed(layer_count, false);
    for (uint32_t index : out->in_pieces) {
        if (index >= layer_count || listed[index]) {
            return fail(why, "its list of layers in pieces names a layer twice or one it lacks");
        }
        listed[index] = true;
    }
    return true;
}

// A null result has two meanings, told apart by why: empty text means there are no layers to
// build, other text says the layers are damaged. The rows are used up, so the same object cannot
// build a second set.
std::unique_ptr<RegionLayerSet> DrawingLayersFile::build_layer_set(std::string* why) {
    if (layers.size() < 2) {
        if (why) {
            why->clear();
        }
        return nullptr;
    }
    const int w = static_cast<int>(head.width);
    const int h = static_cast<int>(head.height);
    // The set is told the number of reg layers only: 5 layers in the file give 3.
    auto set = std::make_unique<RegionLayerSet>(w, h, static_cast<int>(layers.size()) - 2);
    for (size_t i = 0; i < layers.size(); ++i) {
        Layer& l = layers[i];
        set->inq_layer4readwrite(static_cast<int>(i))->build(l.rows, l.colour_table());
        // The rows are large; free them as soon as the layer has its tiles.
        std::vector<std::vector<RegionLayer::LabelRun>>().swap(l.rows);
    }
    // Set before validate runs, so that it judges the set in its final state.
    for (uint32_t index : in_pieces) {
        set->set_may_be_disconnected(static_cast<int>(index), true);
    }
    std::string fault;
    if (!set->validate(&fault)) {
        if (why) {
            *why = "its region layers are damaged (" + fault + ")";
        }
        return nullptr;
    }
    return set;
}

// The chunk count has to be known before any chunk is written, and must match the number that
// follows: parse reads exactly that many and refuses further bytes.
std::string DrawingLayersFile::file_header(uint32_t chunks) {
    std::string o(k_magic, 8);
    put_u32(o, format_version);
    put_u32(o, chunks);
    return o;
}

void DrawingLayersFile::put_head(std::string& o, const Head& h) {
    size_t s = begin_chunk(o, "HEAD");
    put_u32(o, h.width);
    put_u32(o, h.height);
    put_u32(o, static_cast<uint32_t>(h.status));
    put_f64(o, h.dpi);
    put_f64(o, h.origin_x);
    put_f64(o, h.origin_y);
    put_f64(o, h.rotation);
    put_f64(o, h.peg_x);
    put_f64(o, h.peg_y);
    put_str(o, h.alignment_name);
    put_u8(o, h.orientation);
    put_f64(o, h.pegbar);
    put_f64(o, h.brightness);
    put_f64(o, h.contrast);
    end_chunk(o, s);
}

namespace {

void put_table(std::string& o, uint32_t index, uint8_t kind, uint8_t flags,
               const std::vector<DrawingLayersFile::Region>& regions,
               const std::vector<uint16_t>& free_ids) {
    put_u32(o, index);
    put_u8(o, kind);
    // Must agree with parse_layer, which expects the flags byte for kind 2 alone.
    if (kind == RegionLayer::reg_kind) {
        put_u8(o, flags);
    }
    put_u32(o, static_cast<uint32_t>(regions.size()));
    for (const auto& g : regions) {
        put_u16(o, g.id);
        put_u16(o, g.colour);
    }
    put_u32(o, static_cast<uint32_t>(free_ids.size()));
    for (uint16_t id : free_ids) {
        put_u16(o, id);
    }
}

void put_run(std::string& o, int x0, int x1, uint16_t id) {
    put_u32(o, static_cast<uint32_t>(x0));
    // The file holds a length where LabelRun holds an exclusive end: a run from 40 to 100 is
    // written as 40 and 60.
    put_u32(o, static_cast<uint32_t>(x1 - x0));
    put_u16(o, id);
}

}  // namespace

// Writes the rows just as they are, without merging or checking runs. The last parameter is not
// used.
void DrawingLayersFile::put_layer_chunk(std::string& o, const Layer& l, uint32_t) {
    size_t s = begin_chunk(o, "LAYR");
    put_table(o, l.index, l.kind, l.flags, l.regions, l.free_ids);
    for (const auto& row : l.rows) {
        put_u32(o, static_cast<uint32_t>(row.size()));
        for (const RegionLayer::LabelRun& run : row) {
            put_run(o, run.x0, run.x1, run.id);
        }
    }
    end_chunk(o, s);
}

// Writes a live layer without building a Layer first; only one row of runs is held in memory at a
// time.
void DrawingLayersFile::put_layer_chunk(std::string& o, const RegionLayer& layer, uint32_t index,
                                        uint8_t flags) {
    size_t s = begin_chunk(o, "LAYR");
    std::vector<Region> regions;
    for (zt_region id : layer.inq_regions()) {
        regions.push_back(Region{id, layer.inq_entry(id)->colour});
    }
    std::vector<uint16_t> free_ids(layer.inq_free_list().begin(), layer.inq_free_list().end());
    put_table(o, index, static_cast<uint8_t>(layer.inq_kind()), flags, regions, free_ids);
    // Rows are walked tile by tile, so uniform tiles cost one run each.
    const int w = layer.inq_width();
    const int h = layer.inq_height();
    const int tiles_x = layer.inq_tiles_x();
    std::vector<RegionLayer::LabelRun> row;
    for (int y = 0; y < h; ++y) {
        row.clear();
        // Joins a piece to the previous run when both have the same id and touch, so a region
        // crossing tile borders still makes one run. Pixels without a region are left out and show
        // up as a gap between runs.
        auto add = [&row](int x0, int x1, zt_region id) {
            if (id == ZT_NO_REGION) {
                return;
            }
            if (!row.empty() && row.back().id == id && row.back().x1 == x0) {
                row.back().x1 = x1;
            } else {
                row.push_back(RegionLayer::LabelRun{x0, x1, id});
            }
        };
        // Splits y into the row of tiles and the line inside the tile, which relies on tile_size
        // being 2 to the power tile_shift.
        const int ty = y >> RegionLayer::tile_shift;
        const int ry = y & (RegionLayer::tile_size - 1);
        for (int tx = 0; tx < tiles_x; ++tx) {
            const int t = ty * tiles_x + tx;
            const int bx = tx * RegionLayer::tile_size;
            // The last tile may reach beyond the layer; cutting it at the width keeps runs inside,
            // as parse_layer demands.
            const int ex = std::min(w, bx + RegionLayer::tile_size);
            const zt_region* px = layer.tile_pixels(t);
            // A tile without pixels of its own has one value throughout, so its part of the row is
            // a single piece.
            if (!px) {
                add(bx, ex, layer.tile_uniform_value(t));
                continue;
            }
            const zt_region* line = px + (ry << RegionLayer::tile_shift);
            int x = bx;
            while (x < ex) {
                const zt_region id = line[x - bx];
                // Finds the end of the stretch with equal ids; e is exclusive and does not pass
                // the end of the tile, and add does the joining beyond it.
                int e = x + 1;
                while (e < ex && line[e - bx] == id) {
                    ++e;
                }
                add(x, e, id);
                x = e;
            }
        }
        put_u32(o, static_cast<uint32_t>(row.size()));
        for (const RegionLayer::LabelRun& run : row) {
            put_run(o, run.x0, run.x1, run.id);
        }
    }
    end_chunk(o, s);
}

void DrawingLayersFile::put_cmap(std::string& o, const std::vector<CMapEntry>& cmap) {
    size_t s = begin_chunk(o, "CMAP");
    put_u32(o, static_cast<uint32_t>(cmap.size()));
    for (const CMapEntry& e : cmap) {
        put_u8(o, e.key);
        put_u16(o, e.index);
        put_u8(o, e.reference);
    }
    end_chunk(o, s);
}

void DrawingLayersFile::put_notes(std::string& o, const std::vector<NoteData>& notes) {
    size_t s = begin_chunk(o, "NOTE");
    put_u32(o, static_cast<uint32_t>(notes.size()));
    for (const NoteData& n : notes) {
        put_f64(o, n.x);
        put_f64(o, n.y);
        put_str(o, n.text);
        put_u32(o, static_cast<uint32_t>(n.arrows.size()));
        for (const auto& a : n.arrows) {
            put_f64(o, a.first);
            put_f64(o, a.second);
        }
    }
    end_chunk(o, s);
}

void DrawingLayersFile::put_in_pieces(std::string& o, const std::vector<uint32_t>& indices) {
    // No chunk at all for an empty list. encode leaves it out of its count under the same
    // condition, and other callers must do so too.
    if (indices.empty()) {
        return;
    }
    size_t s = begin_chunk(o, "SPLT");
    put_u32(o, static_cast<uint32_t>(indices.size()));
    for (uint32_t index : indices) {
        put_u32(o, index);
    }
    end_chunk(o, s);
}

std::string DrawingLayersFile::encode() const {
    // The 2 stands for the colour-model map and the notes, which are written even when empty. A
    // header, 3 layers and a list of layers in pieces make 3 + 2 + 1 + 1 = 7.
    uint32_t chunks =
        static_cast<uint32_t>(layers.size()) + 2 + (has_head ? 1 : 0) + (in_pieces.empty() ? 0 : 1);
    std::string o = file_header(chunks);
    if (has_head) {
        put_head(o, head);
    }
    for (const Layer& l : layers) {
        put_layer_chunk(o, l, head.width);
    }
    put_cmap(o, cmap);
    put_notes(o, notes);
    put_in_pieces(o, in_pieces);
    return o;
}

// Gives colours indexed by region id, as RegionLayer's build takes them. Regions 0 and 3 with free
// id 5 give six entries, of which 1, 2, 4 and 5 hold ZT_NO_LCOLOUR.
std::vector<zt_lcolour> DrawingLayersFile::Layer::colour_table() const {
    size_t table = 0;
    for (const auto& r : regions) {
        table = std::max<size_t>(table, r.id + 1u);
    }
    // Free ids count towards the size as well, so a free id above the last region in use still has
    // its place in the table.
    for (uint16_t id : free_ids) {
        table = std::max<size_t>(table, id + 1u);
    }
    std::vector<zt_lcolour> colours(table, ZT_NO_LCOLOUR);
    for (const auto& r : regions) {
        colours[r.id] = r.colour;
    }
    return colours;
}
