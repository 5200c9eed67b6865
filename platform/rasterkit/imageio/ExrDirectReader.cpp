#include "platform/rasterkit/imageio/ExrDirectReader.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfPartType.h>
#include <ImfStandardAttributes.h>
#include <ImfTestFile.h>
#include <ImfTiledInputFile.h>
#include <half.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/rasterkit/imageio/DecodeProgress.h"

namespace {

constexpr const char* k_colour[] = {"R", "G", "B", "A"};
constexpr const char* k_grey[] = {"Y", "A"};

// Header attributes the library reads as facts of its own (a profile, a
// resolution, an environment map) beside those this reader reads: a file
// naming any of them is left to it. (A unit of resolution, which the
// library's own writer adds, it overrides with inches where the file gives
// pixels an inch and never reads where it does not.)
constexpr const char* k_left_to_the_library[] = {"ICCProfile", "XResolution", "YResolution",
                                                 "PixelAspectRatio", "envmap"};

std::size_t sample_bytes(int type) {
    return type == Imf::HALF ? 2 : 4;
}

// The resolution the library gives for a stored number of pixels an inch.
double library_dpi(float v) {
    if (!(v > 0.0f) || !std::isfinite(v)) {
        return 0;
    }
    double dpi = v;
    const double whole = std::round(dpi);
    if (std::fabs(dpi - whole) < 0.05) {
        dpi = whole;
    }
    return dpi;
}

// The channels of a file, in the order the library presents them (colour
// before alpha), as this reader serves them: 0 when it does not.
int served_channels(const Imf::ChannelList& list, int& type) {
    std::vector<std::string> names;
    type = -1;
    for (auto c = list.begin(); c != list.end(); ++c) {
        const Imf::Channel& ch = c.channel();
        if (ch.xSampling != 1 || ch.ySampling != 1 || (type >= 0 && ch.type != type) ||
            (ch.type != Imf::UINT && ch.type != Imf::HALF && ch.type != Imf::FLOAT)) {
            return 0;
        }
        type = ch.type;
        names.emplace_back(c.name());
    }
    std::sort(names.begin(), names.end());
    if (names == std::vector<std::string>{"Y"} || names == std::vector<std::string>{"A", "Y"}) {
        return static_cast<int>(names.size());
    }
    if (names == std::vector<std::string>{"B", "G", "R"} ||
        names == std::vector<std::string>{"A", "B", "G", "R"}) {
        return static_cast<int>(names.size());
    }
    return 0;
}

const char* channel_name(int channels, int c) {
    return channels <= 2 ? k_grey[c] : k_colour[c];
}

// The facts of a header this reader serves; false for any other. Only the
// OpenEXR library's own checks have been made of it.
bool read_header(const Imf::Header& header, bool tiled, ExrDirectReader::Header& h,
                 ImageFileInfo& info) {
    for (auto a = header.begin(); a != header.end(); ++a) {
        // (The library knows its facts by name whatever their case; the
        // pixels' aspect it reads from the file's own attribute as below.)
        if (std::strcmp(a.name(), "pixelAspectRatio") == 0) {
            continue;
        }
        for (const char* name : k_left_to_the_library) {
            if (::strcasecmp(a.name(), name) == 0) {
                return false;
            }
        }
    }
    if (header.hasType() && header.type() != (tiled ? Imf::TILEDIMAGE : Imf::SCANLINEIMAGE)) {
        return false;
    }
    if (header.hasTileDescription() != tiled) {
        return false;
    }
    const Imath::Box2i& window = header.dataWindow();
    const std::int64_t width = std::int64_t{window.max.x} - window.min.x + 1;
    const std::int64_t height = std::int64_t{window.max.y} - window.min.y + 1;
    constexpr int side = ImageFileAccess::max_side;
    if (width < 1 || height < 1 || width > side || height > side ||
        std::abs(std::int64_t{window.min.x}) > side ||
        std::abs(std::int64_t{window.min.y}) > side) {
        return false;
    }
    h.width = static_cast<int>(width);
    h.height = static_cast<int>(height);
    h.x = window.min.x;
    h.y = window.min.y;
    h.channels = served_channels(header.channels(), h.sample_type);
    if (h.channels == 0) {
        return false;
    }
    h.levels = 1;
    if (tiled) {
        const Imf::TileDescription& tiles = header.tileDescription();
        if (tiles.xSize < 1 || tiles.ySize < 1 || tiles.xSize > unsigned{side} ||
            tiles.ySize > unsigned{side} ||
            (tiles.mode != Imf::ONE_LEVEL && tiles.mode != Imf::MIPMAP_LEVELS) ||
            (tiles.roundingMode != Imf::ROUND_DOWN && tiles.roundingMode != Imf::ROUND_UP)) {
            return false;
        }
        h.tile_width = static_cast<int>(tiles.xSize);
        h.tile_height = static_cast<int>(tiles.ySize);
        if (tiles.mode == Imf::MIPMAP_LEVELS) {
            // The levels the file stores that halve as the program's do
            // (rounding down): the rest the program makes itself.
            int w = h.width, ht = h.height;
            for (int level = 1; std::max(w, ht) > 1; ++level) {
                const bool up = tiles.roundingMode == Imf::ROUND_UP;
                w = std::max(1, up ? (w + 1) / 2 : w / 2);
                ht = std::max(1, up ? (ht + 1) / 2 : ht / 2);
                if (w != ImageFileAccess::level_size(h.width, level) ||
                    ht != ImageFileAccess::level_size(h.height, level) || h.levels != level) {
                    break;
                }
                h.levels = level + 1;
            }
        }
    }
    info = ImageFileInfo();
    info.format = "openexr";
    info.width = h.width;
    info.height = h.height;
    info.samples_per_pixel = h.channels;
    info.file_bits_per_sample = static_cast<int>(sample_bytes(h.sample_type) * 8);
    info.levels = h.levels;
    info.tiled = tiled;
    info.x_offset = h.x;
    info.y_offset = h.y;
    // Pixels an inch across; down, by the pixels' aspect.
    const auto* density = header.findTypedAttribute<Imf::FloatAttribute>("xDensity");
    if (density == nullptr && header.find("xDensity") != header.end()) {
        return false;
    }
    const float across = density != nullptr ? density->value() : 0.0f;
    if (across != 0.0f) {
        const float aspect = header.pixelAspectRatio();
        info.dpi_x = library_dpi(across);
        info.dpi_y = library_dpi(across * (aspect != 0.0f ? aspect : 1.0f));
    }
    if (info.dpi_y == 0) {
        info.dpi_y = info.dpi_x;
    }
    if (info.dpi_x == 0) {
        info.dpi_x = info.dpi_y;
    }
    return true;
}

// --- Conversion -------------------------------------------------------------
//
// The library converts a run of samples to integers through float: the
// first of every four in the run (all but the last run % 4) scaled and
// rounded to the nearest, halves away from zero, the rest one at a time,
// scaled, a half added and the fraction cut off; both clamped, not-a-number
// to 0. The two agree on every float but one (0x1.0101p-9 to 8 bits, which
// the first reads 0 and the second 1), so runs are cut where the library
// cuts them: a row of the level, a row of a tile, a pixel.

template <typename T>
T rounded(float v) {
    constexpr float top = static_cast<float>(std::numeric_limits<T>::max());
    const float r = std::round(v * top);
    return r >= 0.0f ? static_cast<T>(r <= top ? r : top) : T{0};
}

template <typename T>
T halved_up(float v) {
    constexpr float top = static_cast<float>(std::numeric_limits<T>::max());
    float s = v * top;
    s += s < 0.0f ? -0.5f : 0.5f;
    if (!(0.0f <= s)) {
        s = 0.0f;
    }
    return static_cast<T>(s > top ? top : s);
}

// Every half as the library converts it (the same in any place of a run:
// no half is the float the two ways disagree on).
template <typename T>
const T* half_table() {
    static const std::vector<T> table = [] {
        std::vector<T> t(1u << 16);
        for (std::size_t i = 0; i < t.size(); ++i) {
            half h;
            h.setBits(static_cast<unsigned short>(i));
            t[i] = rounded<T>(static_cast<float>(h));
        }
        return t;
    }();
    return table.data();
}

// An unsigned integer sample as the library makes it a float.
float from_uint(std::uint32_t v) {
    return static_cast<float>(v) * 0x1p-32f;
}

template <typename T>
void convert_run(const std::uint8_t* in, int type, std::size_t n, T* out) {
    if (type == Imf::HALF) {
        const T* table = half_table<T>();
        for (std::size_t i = 0; i < n; ++i, in += 2) {
            std::uint16_t bits = 0;
            std::memcpy(&bits, in, 2);
            out[i] = table[bits];
        }
        return;
    }
    const std::size_t fours = n & ~std::size_t{3};
    for (std::size_t i = 0; i < n; ++i, in += 4) {
        float v = 0;
        if (type == Imf::FLOAT) {
            std::memcpy(&v, in, 4);
        } else {
            std::uint32_t u = 0;
            std::memcpy(&u, in, 4);
            v = from_uint(u);
        }
        out[i] = i < fours ? rounded<T>(v) : halved_up<T>(v);
    }
}

// Converts count pixels of spp samples (in, the file's samples) into out,
// in runs of run pixels.
void convert_pixels(const std::uint8_t* in, int type, int count, int spp, int run, int bits,
                    std::uint8_t* out) {
    const std::size_t in_pixel = static_cast<std::size_t>(spp) * sample_bytes(type);
    const std::size_t out_pixel = static_cast<std::size_t>(spp) * (bits / 8);
    for (int done = 0; done < count; done += run) {
        const int n = std::min(run, count - done);
        const std::size_t samples = static_cast<std::size_t>(n) * spp;
        if (bits == 16) {
            convert_run(in, type, samples, reinterpret_cast<std::uint16_t*>(out));
        } else {
            convert_run(in, type, samples, out);
        }
        in += in_pixel * n;
        out += out_pixel * n;
    }
}

// How the library cuts the samples of a read into runs.
enum Runs { whole_rows, tile_rows, pixels };

// Zeroes what lies outside a level of lw x lh in the read [x0, x1) x
// [y0, y1); false when nothing lies inside.
bool clear_outside(int lw, int lh, int x0, int y0, int x1, int y1, std::size_t out_pixel,
                   std::uint8_t* out, std::size_t dest_row_bytes) {
    const int cx0 = std::clamp(x0, 0, lw);
    const int cx1 = std::clamp(x1, cx0, lw);
    for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y - y0) * dest_row_bytes;
        if (y < 0 || y >= lh || cx0 >= cx1) {
            std::memset(row, 0, static_cast<std::size_t>(x1 - x0) * out_pixel);
            continue;
        }
        std::memset(row, 0, static_cast<std::size_t>(cx0 - x0) * out_pixel);
        std::memset(row + static_cast<std::size_t>(cx1 - x0) * out_pixel, 0,
                    static_cast<std::size_t>(x1 - cx1) * out_pixel);
    }
    return cx0 < cx1 && std::max(y0, 0) < std::min(y1, lh);
}

// The most bytes of the file's samples decoded at once (a few rows, or a
// tile): nothing like a whole image.
constexpr std::size_t k_block_bytes = 1u << 20;

}  // namespace

// The file under way, open; kept between requests.
struct ExrDirectReader::Source {
    std::string path;
    Header header;
    std::unique_ptr<Imf::InputFile> scanlines;
    std::unique_ptr<Imf::TiledInputFile> tiles;
    std::vector<std::uint8_t> block;  // samples decoded, before conversion
    int spp = 0;                      // of the frame buffer last set
    const std::uint8_t* base = nullptr;
    int block_x = 0, block_y = 0;  // where that frame buffer's block starts
    int block_width = 0;           // and the pixels of its rows

    // Opens path and reads its header; false for a file not served here,
    // or one the OpenEXR library fails on.
    bool open(const std::string& file, ImageFileInfo& info) {
        bool tiled = false, deep = false, multipart = false;
        if (!Imf::isOpenExrFile(file.c_str(), tiled, deep, multipart) || deep || multipart) {
            return false;
        }
        path = file;
        // No decoding threads: the program reads files in readers side by side.
        if (tiled) {
            tiles = std::make_unique<Imf::TiledInputFile>(file.c_str(), 0);
            return read_header(tiles->header(), true, header, info);
        }
        scanlines = std::make_unique<Imf::InputFile>(file.c_str(), 0);
        return read_header(scanlines->header(), false, header, info);
    }

    // Sets the frame buffer to spp channels of samples laid out in block,
    // rows of width pixels, whose first pixel is the file's (x, y).
    void set_frame_buffer(int spp_, int x, int y, int width, std::size_t bytes) {
        if (block.size() < bytes) {
            block.resize(bytes);
        }
        const std::size_t size = sample_bytes(header.sample_type);
        const std::size_t xs = static_cast<std::size_t>(spp_) * size;
        const std::size_t ys = xs * static_cast<std::size_t>(width);
        if (spp_ == spp && base == block.data() && x == block_x && y == block_y &&
            width == block_width) {
            return;
        }
        // The OpenEXR library finds pixel (x, y) at base + x * xs + y * ys.
        char* origin = reinterpret_cast<char*>(block.data()) -
                       static_cast<std::ptrdiff_t>(x) * static_cast<std::ptrdiff_t>(xs) -
                       static_cast<std::ptrdiff_t>(y) * static_cast<std::ptrdiff_t>(ys);
        Imf::FrameBuffer frame;
        for (int c = 0; c < spp_; ++c) {
            frame.insert(channel_name(header.channels, c),
                         Imf::Slice(static_cast<Imf::PixelType>(header.sample_type),
                                    origin + static_cast<std::size_t>(c) * size, xs, ys));
        }
        if (tiles) {
            tiles->setFrameBuffer(frame);
        } else {
            scanlines->setFrameBuffer(frame);
        }
        spp = spp_;
        base = block.data();
        block_x = x;
        block_y = y;
        block_width = width;
    }
};

ExrDirectReader::ExrDirectReader() = default;
ExrDirectReader::~ExrDirectReader() = default;

bool ExrDirectReader::open(const std::string& path, std::uint64_t budget, ImageFileInfo& info) {
    forget(path);
    auto source = std::make_unique<Source>();
    ImageFileInfo facts;
    try {
        if (!source->open(path, facts)) {
            return false;
        }
    } catch (...) {
        // Whatever the OpenEXR library makes of it, the image library
        // will make again, and say.
        return false;
    }
    const Header& h = source->header;
    // Held to the budget as 16-bit samples, as the library holds it, and
    // to the library's limit of a whole image in its file's samples.
    const std::uint64_t pixels = static_cast<std::uint64_t>(h.width) * h.height;
    const std::uint64_t bytes = pixels * h.channels * 2;
    if (bytes > budget || bytes > ImageFileAccess::max_decoded_bytes ||
        pixels * h.channels * sample_bytes(h.sample_type) > ImageFileAccess::max_decoded_bytes) {
        return false;
    }
    m_images.push_front(Image{path, h});
    m_index[path] = m_images.begin();
    if (m_images.size() > k_most_files) {
        forget(m_images.back().path);
    }
    m_source = std::move(source);
    info = std::move(facts);
    return true;
}

bool ExrDirectReader::is_open(const std::string& path) const {
    return m_index.count(path) != 0;
}

ExrDirectReader::Image* ExrDirectReader::find(const std::string& path) {
    const auto found = m_index.find(path);
    if (found == m_index.end()) {
        return nullptr;
    }
    m_images.splice(m_images.begin(), m_images, found->second);
    return &m_images.front();
}

ExrDirectReader::Source* ExrDirectReader::source_of(const Image& image) {
    if (m_source && m_source->path == image.path) {
        return m_source.get();
    }
    m_source.reset();
    auto source = std::make_unique<Source>();
    ImageFileInfo info;
    // A file changed since it was opened is not read: its size may be
    // other than the request was weighed by.
    if (!source->open(image.path, info) || !(source->header == image.header)) {
        return nullptr;
    }
    m_source = std::move(source);
    return m_source.get();
}

ExrDirectReader::Read ExrDirectReader::read(const std::string& path, int level, int x0, int y0,
                                            int x1, int y1, int spp, int bits, void* dest,
                                            std::size_t dest_row_bytes) {
    Image* image = find(path);
    if (image == nullptr) {
        return Read::handed_on;
    }
    const Header h = image->header;
    // Grey with alpha is the only two-sample pixel the library reads.
    if (level < 0 || level >= h.levels || x1 <= x0 || y1 <= y0 || spp < 1 || spp > h.channels ||
        (spp == 2 && h.channels != 2) || (bits != 8 && bits != 16)) {
        forget(path);
        return Read::handed_on;
    }
    auto* out = static_cast<std::uint8_t*>(dest);
    const int lw = ImageFileAccess::level_size(h.width, level);
    const int lh = ImageFileAccess::level_size(h.height, level);
    const std::size_t out_pixel = static_cast<std::size_t>(spp) * (bits / 8);
    if (!clear_outside(lw, lh, x0, y0, x1, y1, out_pixel, out, dest_row_bytes)) {
        return Read::done;
    }
    const int cx0 = std::max(x0, 0), cx1 = std::min(x1, lw);
    const int cy0 = std::max(y0, 0), cy1 = std::min(y1, lh);
    std::uint8_t* first = out + static_cast<std::size_t>(cy0 - y0) * dest_row_bytes +
                          static_cast<std::size_t>(cx0 - x0) * out_pixel;
    // The library reads a whole image of scanlines row by row past its
    // cache; other reads it answers from its cache, a tile's row (or an
    // image's row) at a time, or a pixel at a time when fewer channels are
    // read than the file has.
    const bool whole =
        level == 0 && h.tile_width == 0 && x0 == 0 && y0 == 0 && x1 == lw && y1 == lh;
    const int runs = whole || (spp == h.channels && h.tile_width == 0) ? whole_rows
                     : spp == h.channels                               ? tile_rows
                                                                       : pixels;
    try {
        Source* source = source_of(*image);
        if (source == nullptr) {
            forget(path);
            return Read::handed_on;
        }
        if (h.tile_width == 0) {
            read_scanlines(*source, cx0, cx1, cy0, cy1, runs, spp, bits, first, dest_row_bytes);
        } else {
            read_tiles(*source, level, cx0, cx1, cy0, cy1, runs, spp, bits, first, dest_row_bytes);
        }
    } catch (...) {
        // A chunk that does not decode, memory refused: the library may
        // judge it otherwise, and says so if not.
        forget(path);
        return Read::handed_on;
    }
    return Read::done;
}

void ExrDirectReader::read_scanlines(Source& source, int x0, int x1, int y0, int y1, int runs,
                                     int spp, int bits, std::uint8_t* out,
                                     std::size_t dest_row_bytes) {
    const Header& h = source.header;
    const std::size_t in_pixel = static_cast<std::size_t>(spp) * sample_bytes(h.sample_type);
    const std::size_t in_row = in_pixel * static_cast<std::size_t>(h.width);
    const int rows = static_cast<int>(std::clamp<std::size_t>(k_block_bytes / in_row, 1, 64));
    const int run = runs == pixels ? 1 : x1 - x0;
    for (int y = y0; y < y1; y += rows) {
        const int n = std::min(rows, y1 - y);
        source.set_frame_buffer(spp, h.x, h.y + y, h.width, in_row * static_cast<std::size_t>(n));
        source.scanlines->readPixels(h.y + y, h.y + y + n - 1);
        DecodeProgress::tick();
        for (int i = 0; i < n; ++i) {
            convert_pixels(source.block.data() + in_row * i + in_pixel * x0, h.sample_type, x1 - x0,
                           spp, run, bits,
                           out + static_cast<std::size_t>(y - y0 + i) * dest_row_bytes);
        }
    }
}

void ExrDirectReader::read_tiles(Source& source, int level, int x0, int x1, int y0, int y1,
                                 int runs, int spp, int bits, std::uint8_t* out,
                                 std::size_t dest_row_bytes) {
    const Header& h = source.header;
    const int tw = h.tile_width, th = h.tile_height;
    const std::size_t in_pixel = static_cast<std::size_t>(spp) * sample_bytes(h.sample_type);
    const std::size_t out_pixel = static_cast<std::size_t>(spp) * (bits / 8);
    const int lw = ImageFileAccess::level_size(h.width, level);
    const int lh = ImageFileAccess::level_size(h.height, level);
    for (int ty = y0 / th; ty <= (y1 - 1) / th; ++ty) {
        for (int tx = x0 / tw; tx <= (x1 - 1) / tw; ++tx) {
            // The tile as the OpenEXR library decodes it, within the level
            // (a tile may be far larger than the image), and its pixels
            // that the read wants.
            const int width = std::min(tw, lw - tx * tw), height = std::min(th, lh - ty * th);
            const std::size_t in_row = in_pixel * static_cast<std::size_t>(width);
            const int left = std::max(x0, tx * tw), right = std::min(x1, (tx + 1) * tw);
            const int top = std::max(y0, ty * th), bottom = std::min(y1, (ty + 1) * th);
            source.set_frame_buffer(spp, h.x + tx * tw, h.y + ty * th, width,
                                    in_row * static_cast<std::size_t>(height));
            source.tiles->readTile(tx, ty, level);
            DecodeProgress::tick();
            const int run = runs == pixels ? 1 : right - left;
            for (int y = top; y < bottom; ++y) {
                convert_pixels(source.block.data() +
                                   in_row * static_cast<std::size_t>(y - ty * th) +
                                   in_pixel * static_cast<std::size_t>(left - tx * tw),
                               h.sample_type, right - left, spp, run, bits,
                               out + static_cast<std::size_t>(y - y0) * dest_row_bytes +
                                   static_cast<std::size_t>(left - x0) * out_pixel);
            }
        }
    }
}

void ExrDirectReader::forget(const std::string& path) {
    const auto found = m_index.find(path);
    if (m_source && m_source->path == path) {
        m_source.reset();
    }
    if (found == m_index.end()) {
        return;
    }
    m_images.erase(found->second);
    m_index.erase(found);
}

void ExrDirectReader::forget_all() {
    m_source.reset();
    m_images.clear();
    m_index.clear();
}
