// The image library's side of ImageFileAccess, built as a plug-in that
// rasterkit opens on first use (see ImageFileBackend.h).
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagecache.h>
#include <OpenImageIO/imageio.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/rasterkit/ImageFileBackend.h"

using OIIO::ImageCache;
using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;
using OIIO::ustring;

namespace {

// What set_progress was given: called for every piece of pixels decoded.
std::atomic<void (*)()> g_tick{nullptr};

// A reader that fails when it could not decode what it was asked for. The
// library's readers record some failures as errors yet answer true (a
// TIFF strip that does not decode, a JPEG cut short), and the cache then
// hands back memory nothing was decoded into. Wrapped, every read that
// records an error fails with it, so the cache refuses those pixels and
// says why. The wrapped reader works in the calling thread only: errors
// are kept per thread, and one recorded on a helper thread would be lost.
// The WebP reader is the exception: it notes an error on every first
// decode and then decodes again, and it does answer false when it fails;
// so for it (lenient) only a false answer fails a read.
class CheckedInput final : public ImageInput {
  public:
    CheckedInput(std::unique_ptr<ImageInput> inner, bool lenient)
        : m_inner(std::move(inner)), m_lenient(lenient) {
        m_inner->threads(1);
    }

    const char* format_name() const override { return m_inner->format_name(); }
    int supports(OIIO::string_view feature) const override { return m_inner->supports(feature); }
    bool valid_file(const std::string& name) const override { return m_inner->valid_file(name); }
    bool open(const std::string& name, ImageSpec& newspec) override {
        return opened(m_inner->open(name, newspec));
    }
    bool open(const std::string& name, ImageSpec& newspec, const ImageSpec& config) override {
        return opened(m_inner->open(name, newspec, config));
    }
    const ImageSpec& spec() const override { return m_inner->spec(); }
    ImageSpec spec(int subimage, int miplevel) override {
        return m_inner->spec(subimage, miplevel);
    }
    ImageSpec spec_dimensions(int subimage, int miplevel) override {
        return m_inner->spec_dimensions(subimage, miplevel);
    }
    bool close() override { return m_inner->close(); }
    int current_subimage() const override { return m_inner->current_subimage(); }
    int current_miplevel() const override { return m_inner->current_miplevel(); }
    bool seek_subimage(int subimage, int miplevel) override {
        return settled(m_inner->seek_subimage(subimage, miplevel));
    }
    bool read_scanline(int y, int z, TypeDesc format, void* data, OIIO::stride_t xstride) override {
        return checked(m_inner->read_scanline(y, z, format, data, xstride));
    }
    bool read_scanlines(int subimage, int miplevel, int ybegin, int yend, int z, int chbegin,
                        int chend, TypeDesc format, void* data, OIIO::stride_t xstride,
                        OIIO::stride_t ystride) override {
        return checked(m_inner->read_scanlines(subimage, miplevel, ybegin, yend, z, chbegin, chend,
                                               format, data, xstride, ystride));
    }
    bool read_tile(int x, int y, int z, TypeDesc format, void* data, OIIO::stride_t xstride,
                   OIIO::stride_t ystride, OIIO::stride_t zstride) override {
        return checked(m_inner->read_tile(x, y, z, format, data, xstride, ystride, zstride));
    }
    bool read_tiles(int subimage, int miplevel, int xbegin, int xend, int ybegin, int yend,
                    int zbegin, int zend, int chbegin, int chend, TypeDesc format, void* data,
                    OIIO::stride_t xstride, OIIO::stride_t ystride,
                    OIIO::stride_t zstride) override {
        return checked(m_inner->read_tiles(subimage, miplevel, xbegin, xend, ybegin, yend, zbegin,
                                           zend, chbegin, chend, format, data, xstride, ystride,
                                           zstride));
    }
    bool read_image(int subimage, int miplevel, int chbegin, int chend, TypeDesc format, void* data,
                    OIIO::stride_t xstride, OIIO::stride_t ystride, OIIO::stride_t zstride,
                    OIIO::ProgressCallback progress, void* progress_data) override {
        return checked(m_inner->read_image(subimage, miplevel, chbegin, chend, format, data,
                                           xstride, ystride, zstride, progress, progress_data));
    }
    bool read_image(TypeDesc format, void* data, OIIO::stride_t xstride, OIIO::stride_t ystride,
                    OIIO::stride_t zstride, OIIO::ProgressCallback progress,
                    void* progress_data) override {
        return checked(m_inner->read_image(current_subimage(), current_miplevel(), 0,
                                           spec().nchannels, format, data, xstride, ystride,
                                           zstride, progress, progress_data));
    }
    bool read_image(int chbegin, int chend, TypeDesc format, void* data, OIIO::stride_t xstride,
                    OIIO::stride_t ystride, OIIO::stride_t zstride, OIIO::ProgressCallback progress,
                    void* progress_data) override {
        return checked(m_inner->read_image(current_subimage(), current_miplevel(), chbegin, chend,
                                           format, data, xstride, ystride, zstride, progress,
                                           progress_data));
    }
    bool read_native_scanline(int subimage, int miplevel, int y, int z, void* data) override {
        return checked(m_inner->read_native_scanline(subimage, miplevel, y, z, data));
    }
    bool read_native_scanlines(int subimage, int miplevel, int ybegin, int yend, int z,
                               void* data) override {
        return checked(m_inner->read_native_scanlines(subimage, miplevel, ybegin, yend, z, data));
    }
    bool read_native_scanlines(int subimage, int miplevel, int ybegin, int yend, int z, int chbegin,
                               int chend, void* data) override {
        return checked(m_inner->read_native_scanlines(subimage, miplevel, ybegin, yend, z, chbegin,
                                                      chend, data));
    }
    bool read_native_tile(int subimage, int miplevel, int x, int y, int z, void* data) override {
        return checked(m_inner->read_native_tile(subimage, miplevel, x, y, z, data));
    }
    bool read_native_tiles(int subimage, int miplevel, int xbegin, int xend, int ybegin, int yend,
                           int zbegin, int zend, void* data) override {
        return checked(m_inner->read_native_tiles(subimage, miplevel, xbegin, xend, ybegin, yend,
                                                  zbegin, zend, data));
    }
    bool read_native_tiles(int subimage, int miplevel, int xbegin, int xend, int ybegin, int yend,
                           int zbegin, int zend, int chbegin, int chend, void* data) override {
        return checked(m_inner->read_native_tiles(subimage, miplevel, xbegin, xend, ybegin, yend,
                                                  zbegin, zend, chbegin, chend, data));
    }
    // Deep images are never read here.
    bool read_native_deep_scanlines(int, int, int, int, int, int, int, OIIO::DeepData&) override {
        errorfmt("deep images are not read");
        return false;
    }
    bool read_native_deep_tiles(int, int, int, int, int, int, int, int, int, int,
                                OIIO::DeepData&) override {
        errorfmt("deep images are not read");
        return false;
    }
    bool read_native_deep_image(int, int, OIIO::DeepData&) override {
        errorfmt("deep images are not read");
        return false;
    }

  private:
    // After opening: only a failure counts, and passes its reason on; what
    // the reader noted on the way is dropped.
    bool opened(bool ok) const {
        std::string e = m_inner->geterror();
        if (!ok) {
            errorfmt("{}", e.empty() ? std::string("its header cannot be read") : e);
        }
        return ok;
    }
    // After moving to another image: asking for one past the last is how
    // images are counted, so a failure passes on only what the reader said.
    bool settled(bool ok) const {
        std::string e = m_inner->geterror();
        if (!ok && !e.empty()) {
            errorfmt("{}", e);
        }
        return ok;
    }
    // After reading pixels: any error the reader noted fails the read.
    // Every read is a piece decoded: progress (see set_progress).
    bool checked(bool ok) const {
        if (void (*tick)() = g_tick.load(std::memory_order_relaxed)) {
            tick();
        }
        std::string e = m_inner->geterror();
        if (!ok || (!e.empty() && !m_lenient)) {
            errorfmt("{}", e.empty() ? std::string("its pixels cannot be decoded") : e);
            return false;
        }
        return true;
    }

    std::unique_ptr<ImageInput> m_inner;
    bool m_lenient;
};

// The still-image formats we read, each with a creator the cache calls, so
// a file never reaches a reader other than the one its first bytes
// announce, and always through a CheckedInput.
template <const char* Name>
ImageInput* make_reader() {
    std::unique_ptr<ImageInput> in = ImageInput::create(Name);
    return in ? new CheckedInput(std::move(in), std::strcmp(Name, "webp") == 0) : nullptr;
}

constexpr char k_tiff[] = "tiff";
constexpr char k_png[] = "png";
constexpr char k_jpeg[] = "jpeg";
constexpr char k_openexr[] = "openexr";
constexpr char k_dpx[] = "dpx";
constexpr char k_cineon[] = "cineon";
constexpr char k_bmp[] = "bmp";
constexpr char k_sgi[] = "sgi";
constexpr char k_pnm[] = "pnm";
constexpr char k_psd[] = "psd";
constexpr char k_gif[] = "gif";
constexpr char k_webp[] = "webp";
constexpr char k_hdr[] = "hdr";
constexpr char k_jpeg2000[] = "jpeg2000";
constexpr char k_targa[] = "targa";

struct ReadFormat {
    const char* name;
    ImageInput::Creator creator;
};

const ReadFormat k_read_formats[] = {
    {k_tiff, &make_reader<k_tiff>},   {k_png, &make_reader<k_png>},
    {k_jpeg, &make_reader<k_jpeg>},   {k_openexr, &make_reader<k_openexr>},
    {k_dpx, &make_reader<k_dpx>},     {k_cineon, &make_reader<k_cineon>},
    {k_bmp, &make_reader<k_bmp>},     {k_sgi, &make_reader<k_sgi>},
    {k_pnm, &make_reader<k_pnm>},     {k_psd, &make_reader<k_psd>},
    {k_gif, &make_reader<k_gif>},     {k_webp, &make_reader<k_webp>},
    {k_hdr, &make_reader<k_hdr>},     {k_jpeg2000, &make_reader<k_jpeg2000>},
    {k_targa, &make_reader<k_targa>},
};

std::once_flag g_setup_once;

void setup_library() {
    std::call_once(g_setup_once, [] {
        OIIO::attribute("limits:imagesize_MB",
                        static_cast<int>(ImageFileAccess::max_decoded_bytes >> 20));
        OIIO::attribute("limits:channels", ImageFileAccess::max_channels);
    });
}

ImageCache* cache() {
    // Made once and kept to the end of the process: images may be read from
    // any thread until exit, and a static destructor could run too early.
    static ImageCache* ic = [] {
        setup_library();
        ImageCache* c = ImageCache::create(false);
        // Lower levels of files that store none are made by MipMap from
        // the level above, once, rather than by the cache per tile.
        c->attribute("automip", 0);
        c->attribute("autotile", 256);
        // Whole rows: small images then take small tiles, and scanline files
        // are read in the order they are stored.
        c->attribute("autoscanline", 1);
        c->attribute("max_memory_MB", 256.0f);
        c->attribute("max_open_files", 64);
        c->attribute("max_errors_per_file", 4);
        return c;
    }();
    return ic;
}

const ReadFormat* find_read_format(const std::string& name) {
    for (const ReadFormat& f : k_read_formats) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

// The first thing the cache says went wrong: its later lines only say
// where it was reading.
std::string cache_error() {
    std::string e = cache()->geterror();
    e = e.substr(0, e.find('\n'));
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) {
        e.pop_back();
    }
    return e.empty() ? std::string("unknown error") : e;
}

// What the library threw, for a message: none of it ever leaves here.
std::string thrown(const std::exception* e) {
    return std::string("the image library failed (") + (e != nullptr ? e->what() : "unknown") + ")";
}

// A TIFF without a ResolutionUnit tag counts in inches, the format's default
// (the library leaves the attribute out), as TiffFiles reads it.
double read_dpi(const ImageSpec& spec, const char* name, const char* format) {
    float v = spec.get_float_attribute(name, 0.0f);
    if (!(v > 0.0f) || !std::isfinite(v)) {
        return 0;
    }
    const char* missing = std::strcmp(format, k_tiff) == 0 ? "in" : "";
    std::string unit = spec.get_string_attribute("ResolutionUnit", missing);
    double dpi = v;
    if (unit == "cm") {
        dpi = v * 2.54;
    } else if (unit != "in" && unit != "inch") {
        // "none" or nothing: the numbers give only the pixel aspect.
        return 0;
    }
    // Formats that store pixels per metre give 299.9994 for 300.
    double whole = std::round(dpi);
    if (std::fabs(dpi - whole) < 0.05) {
        dpi = whole;
    }
    return dpi;
}

// The number of samples a pixmap keeps of a file's channels.
int kept_samples(const ImageSpec& spec) {
    int n = spec.nchannels;
    if (n <= 1) {
        return 1;
    }
    if (n == 2) {
        return spec.alpha_channel == 1 ? 2 : 1;
    }
    return spec.alpha_channel == 3 ? 4 : 3;
}

// Whether one subimage or level, as a reader describes it, is a flat
// image within the limits; otherwise why not.
std::string spec_problem(const ImageSpec& spec) {
    if (spec.width <= 0 || spec.height <= 0 || spec.depth != 1 || spec.nchannels <= 0 ||
        spec.format.basetype == TypeDesc::UNKNOWN || spec.format.size() > 8) {
        return "it holds no flat image";
    }
    if (spec.width > ImageFileAccess::max_side || spec.height > ImageFileAccess::max_side) {
        return "its size of " + std::to_string(spec.width) + " x " + std::to_string(spec.height) +
               " pixels is beyond the limit of " + std::to_string(ImageFileAccess::max_side) +
               " pixels a side";
    }
    if (spec.nchannels > ImageFileAccess::max_channels) {
        return "it has " + std::to_string(spec.nchannels) + " channels, more than " +
               std::to_string(ImageFileAccess::max_channels);
    }
    // Placements far outside the image overflow the cache's tile arithmetic.
    if (std::abs(static_cast<long long>(spec.x)) > ImageFileAccess::max_side ||
        std::abs(static_cast<long long>(spec.y)) > ImageFileAccess::max_side) {
        return "its pixel window lies outside the limits";
    }
    if (spec.tile_width < 0 || spec.tile_height < 0 ||
        spec.tile_width > ImageFileAccess::max_side ||
        spec.tile_height > ImageFileAccess::max_side ||
        (spec.tile_width > 0 && (spec.tile_height <= 0 || spec.tile_depth > 1))) {
        return "its tiles are damaged";
    }
    return {};
}

// Most subimages and levels a file may hold: the cache reads the header of
// every one of them when it first sees the file.
constexpr int k_max_subimages = 64;
constexpr int k_max_levels = 32;

// Reads and checks the header of path with a reader of its own, before the
// cache ever sees the file: the cache asserts on some damaged headers and
// spends without bound on others. Empty when the file may go on.
// The first image's pixel offset (its data window's origin) is kept in
// info on the way.
std::string header_problem(const std::string& path, const ReadFormat& fmt, std::uint64_t budget,
                           ImageFileInfo& info) {
    std::unique_ptr<ImageInput> in(fmt.creator());
    ImageSpec spec;
    if (!in || !in->open(path, spec)) {
        std::string e = in ? in->geterror() : std::string();
        while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) {
            e.pop_back();
        }
        return e.empty() ? std::string("its header cannot be read") : e;
    }
    for (int sub = 0; sub < k_max_subimages + 1; ++sub) {
        if (sub > 0 && !in->seek_subimage(sub, 0)) {
            break;
        }
        if (sub == k_max_subimages) {
            return "it holds more than " + std::to_string(k_max_subimages) + " images";
        }
        for (int level = 0; level < k_max_levels + 1; ++level) {
            if (level > 0 && !in->seek_subimage(sub, level)) {
                break;
            }
            if (level == k_max_levels) {
                return "it holds more than " + std::to_string(k_max_levels) + " levels";
            }
            std::string problem = spec_problem(in->spec());
            if (!problem.empty()) {
                return problem;
            }
        }
    }
    if (!in->seek_subimage(0, 0)) {
        return "its header cannot be read";
    }
    const ImageSpec& first = in->spec();
    info.x_offset = first.x;
    info.y_offset = first.y;
    const std::uint64_t bytes =
        static_cast<std::uint64_t>(first.width) * first.height * kept_samples(first) * 2;
    if (bytes > budget) {
        return "its " + std::to_string(first.width) + " x " + std::to_string(first.height) +
               " pixels need " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
               " MB, beyond the limits of the image memory setting ImageCacheMB (" +
               std::to_string(budget >> 20) + " MB)";
    }
    return {};
}

bool open_checked_image(const std::string& path, const std::string& format, ImageFileInfo& info,
                        std::string& message, std::uint64_t budget) {
    auto refuse = [&](const std::string& reason) {
        message = "Could not read '" + path + "': " + reason;
        return false;
    };
    ImageCache* ic = cache();
    const ReadFormat* fmt = find_read_format(format);
    if (fmt == nullptr) {
        return refuse("it is not an image file of a readable type");
    }
    const std::string problem = header_problem(path, *fmt, budget, info);
    if (!problem.empty()) {
        return refuse(problem);
    }
    ustring name(path);
    ic->add_file(name, fmt->creator);
    ImageSpec spec;
    if (!ic->get_imagespec(name, spec, 0, 0)) {
        return refuse(cache_error());
    }
    // The file may have changed since its header was checked.
    const std::string cached = spec_problem(spec);
    if (!cached.empty()) {
        return refuse(cached);
    }
    int spp = kept_samples(spec);
    std::uint64_t bytes = static_cast<std::uint64_t>(spec.width) * spec.height * spp * 2;
    if (bytes > budget) {
        return refuse("its size is beyond the limits");
    }
    info.format = fmt->name;
    info.width = spec.width;
    info.height = spec.height;
    info.samples_per_pixel = spp;
    info.file_bits_per_sample = static_cast<int>(spec.format.size()) * 8;
    int bps_attr = spec.get_int_attribute("oiio:BitsPerSample", 0);
    if (bps_attr > 0) {
        info.file_bits_per_sample = bps_attr;
    }
    ImageSpec native;
    ic->get_imagespec(name, native, 0, 0, true);
    info.tiled = native.tile_width > 0;
    int levels = 1;
    ic->get_image_info(name, 0, 0, ustring("miplevels"), TypeDesc::INT, &levels);
    // Only the levels that halve as ours do (rounding down) are used; the
    // rest are made from the level above.
    info.levels = 1;
    for (int level = 1; level < levels; ++level) {
        ImageSpec ls;
        if (!ic->get_imagespec(name, ls, 0, level) ||
            ls.width != ImageFileAccess::level_size(spec.width, level) ||
            ls.height != ImageFileAccess::level_size(spec.height, level) ||
            ls.nchannels != spec.nchannels) {
            break;
        }
        info.levels = level + 1;
    }
    info.dpi_x = read_dpi(spec, "XResolution", fmt->name);
    info.dpi_y = read_dpi(spec, "YResolution", fmt->name);
    if (info.dpi_y == 0) {
        info.dpi_y = info.dpi_x;
    }
    if (info.dpi_x == 0) {
        info.dpi_x = info.dpi_y;
    }
    info.icc_profile.clear();
    if (const OIIO::ParamValue* p = spec.find_attribute("ICCProfile")) {
        if (p->type().basetype == TypeDesc::UINT8 && p->type().size() > 0) {
            const auto* data = static_cast<const std::uint8_t*>(p->data());
            info.icc_profile.assign(data, data + p->type().size());
        }
    }
    return true;
}

bool open_image(const std::string& path, const std::string& format, ImageFileInfo& info,
                std::string& message, std::uint64_t budget) {
    try {
        return open_checked_image(path, format, info, message, budget);
    } catch (const std::exception& e) {
        message = "Could not read '" + path + "': " + thrown(&e);
    } catch (...) {
        message = "Could not read '" + path + "': " + thrown(nullptr);
    }
    return false;
}

// How a whole image went when read past the cache.
enum class Whole { read, failed, not_read };

// Every half-float sample as the library converts it to 8 or 16 bits,
// made by the library's own conversion, so that looking a sample up gives
// what converting it gives, at a fraction of the time.
template <typename T>
const std::vector<T>& half_samples_as() {
    static const std::vector<T> table = [] {
        std::vector<std::uint16_t> halves(1u << 16);
        for (std::size_t i = 0; i < halves.size(); ++i) {
            halves[i] = static_cast<std::uint16_t>(i);
        }
        std::vector<T> as(halves.size());
        OIIO::convert_pixel_values(TypeDesc::HALF, halves.data(),
                                   sizeof(T) == 1 ? TypeDesc::UINT8 : TypeDesc::UINT16, as.data(),
                                   static_cast<int>(as.size()));
        return as;
    }();
    return table;
}

template <typename T>
void convert_halves(const std::uint8_t* in, void* out, std::size_t count) {
    const std::vector<T>& table = half_samples_as<T>();
    auto* o = static_cast<T*>(out);
    for (std::size_t i = 0; i < count; ++i, in += 2) {
        std::uint16_t h = 0;
        std::memcpy(&h, in, 2);
        o[i] = table[h];
    }
}

// Reads all of level 0 of an OpenEXR file not stored in tiles (the
// cache's spec of it cached) straight into dest through a reader of its
// own, converted as the cache converts: the program holds what it reads
// whole, so the cache would keep a second copy, and copy the pixels twice
// more on the way in and out of it. (OpenEXR stores alpha associated, as
// the program reads it; readers of straight alpha associate it otherwise
// than the cache does.) not_read, for the cache to read it, when the file
// is of another format or not as the cache opened it.
Whole read_whole(const std::string& path, const ImageSpec& cached, int spp, TypeDesc type,
                 void* dest, OIIO::stride_t row_bytes, std::string& message) {
    ustring format;
    if (!cache()->get_image_info(ustring(path), 0, 0, ustring("fileformat"), TypeDesc::STRING,
                                 &format)) {
        return Whole::not_read;
    }
    const ReadFormat* fmt = find_read_format(format.string());
    if (fmt == nullptr || std::strcmp(fmt->name, k_openexr) != 0) {
        return Whole::not_read;
    }
    std::unique_ptr<ImageInput> in(fmt->creator());
    ImageSpec spec;
    if (!in || !in->open(path, spec)) {
        return Whole::not_read;
    }
    // Channels of one sample type only: each row is converted as a whole.
    if (!spec_problem(spec).empty() || spec.tile_width != 0 || !spec.channelformats.empty() ||
        spec.width != cached.width || spec.height != cached.height ||
        spec.nchannels != cached.nchannels || spec.format != cached.format || spec.x != cached.x ||
        spec.y != cached.y) {
        return Whole::not_read;
    }
    // A few rows at a time in the file's own samples, each row converted
    // into dest as the cache converts what it holds.
    constexpr int k_rows = 64;
    const std::size_t row_samples = static_cast<std::size_t>(spec.width) * spp;
    const std::size_t native_row = row_samples * spec.format.size();
    std::vector<std::uint8_t> native(native_row * k_rows);
    auto* out = static_cast<std::uint8_t*>(dest);
    for (int y = 0; y < spec.height; y += k_rows) {
        const int rows = std::min(k_rows, spec.height - y);
        bool ok = in->read_native_scanlines(0, 0, spec.y + y, spec.y + y + rows, 0, 0, spp,
                                            native.data());
        for (int i = 0; i < rows && ok; ++i) {
            const std::uint8_t* from = native.data() + native_row * i;
            std::uint8_t* to = out + static_cast<std::size_t>(row_bytes) * (y + i);
            if (spec.format == TypeDesc::HALF && type == TypeDesc::UINT8) {
                convert_halves<std::uint8_t>(from, to, row_samples);
            } else if (spec.format == TypeDesc::HALF) {
                convert_halves<std::uint16_t>(from, to, row_samples);
            } else {
                ok = OIIO::convert_pixel_values(spec.format, from, type, to,
                                                static_cast<int>(row_samples));
            }
        }
        if (!ok) {
            std::string e = in->geterror();
            e = e.substr(0, e.find('\n'));
            message = "Could not read '" + path + "': its pixels are damaged: " +
                      (e.empty() ? std::string("unknown error") : e);
            return Whole::failed;
        }
    }
    return Whole::read;
}

bool read_cached_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1, int spp,
                        int bits, void* dest, std::size_t dest_row_bytes, std::string& message) {
    ImageCache* ic = cache();
    ustring name(path);
    ImageSpec spec;
    if (!ic->get_imagespec(name, spec, 0, level)) {
        message = "Could not read '" + path + "': " + cache_error();
        return false;
    }
    auto* out = static_cast<std::uint8_t*>(dest);
    std::size_t pixel_bytes = static_cast<std::size_t>(spp) * (bits / 8);
    // Zero what lies outside the level, then read what lies inside.
    int cx0 = std::max(x0, 0);
    int cy0 = std::max(y0, 0);
    int cx1 = std::min(x1, spec.width);
    int cy1 = std::min(y1, spec.height);
    if (cx0 >= cx1 || cy0 >= cy1 || cx0 != x0 || cy0 != y0 || cx1 != x1 || cy1 != y1) {
        for (int y = y0; y < y1; ++y) {
            std::memset(out + static_cast<std::size_t>(y - y0) * dest_row_bytes, 0,
                        static_cast<std::size_t>(x1 - x0) * pixel_bytes);
        }
    }
    if (cx0 >= cx1 || cy0 >= cy1) {
        return true;
    }
    std::uint8_t* first = out + static_cast<std::size_t>(cy0 - y0) * dest_row_bytes +
                          static_cast<std::size_t>(cx0 - x0) * pixel_bytes;
    TypeDesc type = bits == 16 ? TypeDesc::UINT16 : TypeDesc::UINT8;
    int chend = spp;
    bool ok;
    ImageSpec native;
    if (spp == 2 && spec.nchannels > 2) {
        // Grey with alpha stored elsewhere than channel 1 does not occur:
        // kept_samples only answers 2 for two-channel files.
        ok = false;
    } else {
        if (level == 0 && x0 == 0 && y0 == 0 && x1 == spec.width && y1 == spec.height &&
            ic->get_imagespec(name, native, 0, 0, true) && native.tile_width == 0) {
            const Whole whole = read_whole(path, spec, spp, type, first,
                                           static_cast<OIIO::stride_t>(dest_row_bytes), message);
            if (whole != Whole::not_read) {
                return whole == Whole::read;
            }
        }
        ok = ic->get_pixels(name, 0, level, cx0 + spec.x, cx1 + spec.x, cy0 + spec.y, cy1 + spec.y,
                            0, 1, 0, chend, type, first, static_cast<OIIO::stride_t>(pixel_bytes),
                            static_cast<OIIO::stride_t>(dest_row_bytes), OIIO::AutoStride);
    }
    if (!ok) {
        message = "Could not read '" + path + "': its pixels are damaged: " + cache_error();
        // The cache would answer the next read of those pixels from what it
        // kept of this one, as if it had succeeded: it forgets the file, so
        // every read decodes it again and fails again.
        ic->invalidate(name, true);
        return false;
    }
    return true;
}

bool read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1, int spp,
                 int bits, void* dest, std::size_t dest_row_bytes, std::string& message) {
    try {
        return read_cached_pixels(path, level, x0, y0, x1, y1, spp, bits, dest, dest_row_bytes,
                                  message);
    } catch (const std::exception& e) {
        message = "Could not read '" + path + "': " + thrown(&e);
    } catch (...) {
        message = "Could not read '" + path + "': " + thrown(nullptr);
    }
    return false;
}

void invalidate(const std::string& path) {
    cache()->invalidate(ustring(path), true);
}

void invalidate_all() {
    cache()->invalidate_all(true);
}

void set_cache_megabytes(double mb) {
    cache()->attribute("max_memory_MB", static_cast<float>(std::max(16.0, mb)));
}

// The file an image library writes, seen through every write it makes. The
// libraries do not all check their own writes (a TIFF or Targa file cut
// short by a full disk or a size limit could come back as written), so the
// first failed write is kept here and decides the result, and the length
// written is kept to compare with the file afterwards.
class CheckedFileProxy final : public OIIO::Filesystem::IOProxy {
  public:
    CheckedFileProxy(const std::string& name, int fd) : IOProxy(name, Write), m_fd(fd) {}

    const char* proxytype() const override { return "checkedfile"; }
    // The descriptor belongs to the caller, who checks its close.
    void close() override {}
    bool seek(int64_t offset) override {
        if (offset < 0) {
            note_error(EINVAL);
            return false;
        }
        m_pos = offset;
        return true;
    }
    size_t read(void* buf, size_t size) override {
        size_t n = pread(buf, size, m_pos);
        m_pos += static_cast<int64_t>(n);
        return n;
    }
    size_t write(const void* buf, size_t size) override {
        size_t n = pwrite(buf, size, m_pos);
        m_pos += static_cast<int64_t>(n);
        return n;
    }
    size_t pread(void* buf, size_t size, int64_t offset) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::pread(m_fd, static_cast<char*>(buf) + done, size - done,
                                static_cast<off_t>(offset + static_cast<int64_t>(done)));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        return done;
    }
    size_t pwrite(const void* buf, size_t size, int64_t offset) override {
        size_t done = 0;
        while (done < size) {
            ssize_t n = ::pwrite(m_fd, static_cast<const char*>(buf) + done, size - done,
                                 static_cast<off_t>(offset + static_cast<int64_t>(done)));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                note_error(n < 0 ? errno : ENOSPC);
                break;
            }
            done += static_cast<size_t>(n);
        }
        m_end = std::max(m_end, offset + static_cast<int64_t>(done));
        return done;
    }
    size_t size() const override { return static_cast<size_t>(m_end); }

    int inq_errno() const { return m_errno; }
    int64_t inq_end() const { return m_end; }

  private:
    void note_error(int e) {
        if (m_errno == 0) {
            m_errno = e;
        }
    }

    int m_fd;
    int m_errno = 0;
    int64_t m_end = 0;
};

// A file opened for a library to write, checked when it is finished.
class CheckedFile {
  public:
    explicit CheckedFile(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666)),
          m_open_errno(errno),
          m_proxy(path, m_fd) {}
    ~CheckedFile() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    bool is_open(std::string& message, ImageFileAccess::WriteResult* result) const {
        if (m_fd >= 0) {
            return true;
        }
        message = std::strerror(m_open_errno);
        if (result != nullptr) {
            result->io_failure = true;
        }
        return false;
    }
    OIIO::Filesystem::IOProxy* proxy() { return &m_proxy; }

    // After the library has closed its output: whether every write reached
    // the file and the file has the length written. library_ok is what the
    // library itself said.
    bool finish(bool library_ok, std::string& message, ImageFileAccess::WriteResult* result) {
        int error = m_proxy.inq_errno();
        struct stat st {};
        if (error == 0 && ::fstat(m_fd, &st) != 0) {
            error = errno;
        }
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0 && error == 0) {
            error = errno;
        }
        if (error != 0) {
            message = std::strerror(error);
        } else if (library_ok && st.st_size != m_proxy.inq_end()) {
            message = "only " + std::to_string(st.st_size) + " of " +
                      std::to_string(m_proxy.inq_end()) + " bytes reached the file";
            error = EIO;
        }
        if (result != nullptr) {
            result->io_failure = error != 0;
            result->bytes = static_cast<std::uint64_t>(m_proxy.inq_end());
        }
        return library_ok && error == 0;
    }

  private:
    int m_fd;
    int m_open_errno;
    CheckedFileProxy m_proxy;
};

ImageSpec spec_for(int width, int height, int spp, int bits,
                   const ImageFileAccess::WriteOptions& options) {
    ImageSpec spec(width, height, spp, bits == 16 ? TypeDesc::UINT16 : TypeDesc::UINT8);
    spec.alpha_channel = (spp == 2 || spp == 4) ? spp - 1 : -1;
    if (spp <= 2) {
        spec.channelnames =
            spp == 1 ? std::vector<std::string>{"Y"} : std::vector<std::string>{"Y", "A"};
    }
    spec.attribute("compression", options.compression);
    if (options.compression == "jpeg") {
        spec.attribute("CompressionQuality", std::clamp(options.quality, 1, 100));
    }
    if (options.dpi_x > 0) {
        double dpi_y = options.dpi_y > 0 ? options.dpi_y : options.dpi_x;
        spec.attribute("XResolution", static_cast<float>(options.dpi_x));
        spec.attribute("YResolution", static_cast<float>(dpi_y));
        spec.attribute("ResolutionUnit", "in");
        // The writer derives one resolution from the other through this.
        spec.attribute("PixelAspectRatio", static_cast<float>(dpi_y / options.dpi_x));
    }
    spec.attribute("Software", "Celvan");
    return spec;
}

std::string output_error(ImageOutput* out) {
    std::string e = out ? out->geterror() : OIIO::geterror();
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) {
        e.pop_back();
    }
    return e.empty() ? std::string("unknown error") : e;
}

// Why the tiled file at path, just written with `levels` levels of a
// width x height image, is not whole; empty when it is.
std::string tiled_levels_problem(const std::string& path, int width, int height, int spp,
                                 int levels) {
    std::unique_ptr<ImageInput> in = ImageInput::create("tiff");
    ImageSpec spec;
    if (!in || !in->open(path, spec)) {
        return "the written file does not read back";
    }
    for (int level = 0; level < levels; ++level) {
        if (!in->seek_subimage(0, level)) {
            return "level " + std::to_string(level + 1) + " of " + std::to_string(levels) +
                   " is missing from the written file";
        }
        const ImageSpec& ls = in->spec();
        if (ls.width != ImageFileAccess::level_size(width, level) ||
            ls.height != ImageFileAccess::level_size(height, level) || ls.nchannels != spp) {
            return "level " + std::to_string(level + 1) + " of the written file is damaged";
        }
    }
    return {};
}

bool write_library_image(const std::string& format, const std::string& path,
                         const RasterBuffer& buffer, const ImageFileAccess::WriteOptions& options,
                         std::string& message, ImageFileAccess::WriteResult* result) {
    setup_library();
    if (result != nullptr) {
        *result = ImageFileAccess::WriteResult();
    }
    std::unique_ptr<ImageOutput> out = ImageOutput::create(format);
    if (!out) {
        message = "no " + format + " writer is available: " + output_error(nullptr);
        return false;
    }
    CheckedFile file(path);
    if (!file.is_open(message, result)) {
        return false;
    }
    if (!out->set_ioproxy(file.proxy())) {
        message = "the " + format + " writer cannot write through a checked file";
        return false;
    }
    ImageSpec spec =
        spec_for(buffer.inq_width(), buffer.inq_height(), buffer.inq_samples_per_pixel(),
                 buffer.inq_bits_per_sample(), options);
    bool ok = out->open(path, spec);
    if (ok) {
        TypeDesc type = buffer.inq_bits_per_sample() == 16 ? TypeDesc::UINT16 : TypeDesc::UINT8;
        ok = out->write_image(type, buffer.inq_data(), OIIO::AutoStride,
                              static_cast<OIIO::stride_t>(buffer.inq_bytes_per_row()));
        if (!out->close()) {
            ok = false;
        }
    }
    // A failed write of the file says more than what the library made of it.
    std::string file_message;
    if (!file.finish(ok, file_message, result) && !file_message.empty()) {
        message = file_message;
        return false;
    }
    if (!ok) {
        message = output_error(out.get());
    }
    return ok;
}

bool write_image(const std::string& format, const std::string& path, const RasterBuffer& buffer,
                 const ImageFileAccess::WriteOptions& options, std::string& message,
                 ImageFileAccess::WriteResult* result) {
    try {
        return write_library_image(format, path, buffer, options, message, result);
    } catch (const std::exception& e) {
        message = thrown(&e);
    } catch (...) {
        message = thrown(nullptr);
    }
    return false;
}

bool write_library_tiled_tiff(const std::string& path, int width, int height, int spp, int bits,
                              int tile_edge, const ImageFileAccess::WriteOptions& options,
                              const ImageFileAccess::TileFetch& fetch,
                              const ImageFileAccess::LevelProgress& progress, std::string& message,
                              ImageFileAccess::WriteResult* result) {
    setup_library();
    if (result != nullptr) {
        *result = ImageFileAccess::WriteResult();
    }
    std::unique_ptr<ImageOutput> out = ImageOutput::create("tiff");
    if (!out) {
        message = "No tiff writer is available: " + output_error(nullptr);
        return false;
    }
    int levels = ImageFileAccess::level_count(width, height);
    std::size_t pixel_bytes = static_cast<std::size_t>(spp) * (bits / 8);
    std::size_t row_bytes = static_cast<std::size_t>(tile_edge) * pixel_bytes;
    std::vector<std::uint8_t> tile(row_bytes * tile_edge);
    TypeDesc type = bits == 16 ? TypeDesc::UINT16 : TypeDesc::UINT8;
    bool ok = true;
    for (int level = 0; level < levels && ok; ++level) {
        if (progress && !progress(level, levels)) {
            message = "The write was stopped before its end";
            ok = false;
            break;
        }
        int lw = ImageFileAccess::level_size(width, level);
        int lh = ImageFileAccess::level_size(height, level);
        ImageSpec spec = spec_for(lw, lh, spp, bits, options);
        spec.tile_width = tile_edge;
        spec.tile_height = tile_edge;
        spec.attribute("tiff:write_exif", 0);
        // The levels are reduced-resolution subfiles after the full image, as
        // TIFF readers expect; the texture marking makes OpenImageIO read
        // them back as mipmap levels.
        spec.attribute("textureformat", "Plain Texture");
        if (level > 0) {
            spec.attribute("tiff:subfiletype", 1);
        }
        bool opened = level == 0 ? out->open(path, spec, ImageOutput::Create)
                                 : out->open(path, spec, ImageOutput::AppendSubimage);
        if (!opened) {
            message = "Cannot write '" + path + "': " + output_error(out.get());
            ok = false;
            break;
        }
        for (int ty = 0; ty < lh && ok; ty += tile_edge) {
            for (int tx = 0; tx < lw && ok; tx += tile_edge) {
                int x1 = std::min(tx + tile_edge, lw);
                int y1 = std::min(ty + tile_edge, lh);
                std::fill(tile.begin(), tile.end(), 0);
                if (!fetch(level, tx, ty, x1, y1, tile.data(), row_bytes)) {
                    message = "Cannot make the pixels of '" + path + "'";
                    ok = false;
                    break;
                }
                if (!out->write_tile(tx, ty, 0, type, tile.data(),
                                     static_cast<OIIO::stride_t>(pixel_bytes),
                                     static_cast<OIIO::stride_t>(row_bytes))) {
                    message = "Cannot write '" + path + "': " + output_error(out.get());
                    ok = false;
                }
            }
        }
    }
    if (!out->close() && ok) {
        message = "Cannot write '" + path + "': " + output_error(out.get());
        ok = false;
    }
    // The TIFF library appends each level by reopening the file by name,
    // so no checked file can stand between it and the disk here. Tile
    // writes it checks itself; the directories it writes on closing it does
    // not, so the file is read back: every level must be there, whole.
    struct stat st {};
    if (ok && (::stat(path.c_str(), &st) != 0 || st.st_size <= 0)) {
        message = "Cannot write '" + path + "': the file came out empty";
        ok = false;
    }
    if (ok) {
        std::string problem = tiled_levels_problem(path, width, height, spp, levels);
        if (!problem.empty()) {
            message = "Cannot write '" + path + "': " + problem;
            ok = false;
            if (result != nullptr) {
                result->io_failure = true;
            }
        }
    }
    if (result != nullptr && ok) {
        result->bytes = static_cast<std::uint64_t>(st.st_size);
    }
    return ok;
}

bool write_tiled_tiff(const std::string& path, int width, int height, int spp, int bits,
                      int tile_edge, const ImageFileAccess::WriteOptions& options,
                      const ImageFileAccess::TileFetch& fetch,
                      const ImageFileAccess::LevelProgress& progress, std::string& message,
                      ImageFileAccess::WriteResult* result) {
    try {
        return write_library_tiled_tiff(path, width, height, spp, bits, tile_edge, options, fetch,
                                        progress, message, result);
    } catch (const std::exception& e) {
        message = "Cannot write '" + path + "': " + thrown(&e);
    } catch (...) {
        message = "Cannot write '" + path + "': " + thrown(nullptr);
    }
    return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const ImageFileBackend*
celvan_image_file_backend() {
    static const ImageFileBackend backend = [] {
        ImageFileBackend b;
        b.open_image = &open_image;
        b.read_pixels = &read_pixels;
        b.invalidate = &invalidate;
        b.invalidate_all = &invalidate_all;
        b.set_cache_megabytes = &set_cache_megabytes;
        b.set_progress = [](void (*tick)()) { g_tick.store(tick, std::memory_order_relaxed); };
        b.write_image = &write_image;
        b.write_tiled_tiff = &write_tiled_tiff;
        return b;
    }();
    return &backend;
}
