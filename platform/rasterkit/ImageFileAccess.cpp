#include "platform/rasterkit/ImageFileAccess.h"

#include <OpenImageIO/imagecache.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

using OIIO::ImageCache;
using OIIO::ImageInput;
using OIIO::ImageOutput;
using OIIO::ImageSpec;
using OIIO::TypeDesc;
using OIIO::ustring;

namespace {

// The still-image formats we read, each with a creator the cache calls, so
// a file never reaches a reader other than the one its content matched.
// Targa has no magic number, so it is tried last.
template <const char* Name>
ImageInput* make_reader() {
    return ImageInput::create(Name).release();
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

bool content_matches(const ReadFormat& f, const std::string& path) {
    std::unique_ptr<ImageInput> in(f.creator());
    return in && in->valid_file(path);
}

// The format a file's first bytes announce; empty when none does (Targa
// has no magic number).
std::string sniff_format(const std::string& path) {
    unsigned char b[16] = {0};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return {};
    }
    std::size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    auto starts = [&](const char* magic, std::size_t len) {
        return n >= len && std::memcmp(b, magic, len) == 0;
    };
    if (starts("II*\0", 4) || starts("MM\0*", 4) || starts("II+\0", 4) || starts("MM\0+", 4)) {
        return "tiff";
    }
    if (starts("\x89PNG", 4)) {
        return "png";
    }
    if (starts("\xFF\xD8\xFF", 3)) {
        return "jpeg";
    }
    if (starts("\x76\x2F\x31\x01", 4)) {
        return "openexr";
    }
    if (starts("SDPX", 4) || starts("XPDS", 4)) {
        return "dpx";
    }
    if (starts("\x80\x2A\x5F\xD7", 4) || starts("\xD7\x5F\x2A\x80", 4)) {
        return "cineon";
    }
    if (starts("BM", 2)) {
        return "bmp";
    }
    if (starts("\x01\xDA", 2)) {
        return "sgi";
    }
    if (n >= 2 && b[0] == 'P' && std::strchr("1234567fF", b[1]) != nullptr && b[1] != 0) {
        return "pnm";
    }
    if (starts("8BPS", 4)) {
        return "psd";
    }
    if (starts("GIF8", 4)) {
        return "gif";
    }
    if (n >= 12 && std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "WEBP", 4) == 0) {
        return "webp";
    }
    if (starts("#?RADIANCE", 10) || starts("#?RGBE", 6)) {
        return "hdr";
    }
    if (starts("\0\0\0\x0CjP  ", 8) || starts("\xFF\x4F\xFF\x51", 4)) {
        return "jpeg2000";
    }
    return {};
}

// The reader for path: the one whose magic number the file starts with
// (when that reader accepts the file), else Targa when it accepts it. Only
// the matching reader ever parses the file.
const ReadFormat* detect_format(const std::string& path) {
    std::string sniffed = sniff_format(path);
    const ReadFormat* f = find_read_format(sniffed.empty() ? std::string("targa") : sniffed);
    return (f != nullptr && content_matches(*f, path)) ? f : nullptr;
}

std::string cache_error() {
    std::string e = cache()->geterror();
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ')) {
        e.pop_back();
    }
    return e.empty() ? std::string("unknown error") : e;
}

double read_dpi(const ImageSpec& spec, const char* name) {
    float v = spec.get_float_attribute(name, 0.0f);
    if (!(v > 0.0f) || !std::isfinite(v)) {
        return 0;
    }
    std::string unit = spec.get_string_attribute("ResolutionUnit", "");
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

}  // namespace

int ImageFileAccess::level_size(int size, int level) {
    return std::max(1, size >> std::min(level, 31));
}

int ImageFileAccess::level_count(int width, int height) {
    int n = 1;
    while (width > 1 || height > 1) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        ++n;
    }
    return n;
}

bool ImageFileAccess::open_image(const std::string& path, ImageFileInfo& info,
                                 std::string& message) {
    ImageCache* ic = cache();
    const ReadFormat* fmt = detect_format(path);
    if (fmt == nullptr) {
        FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) {
            message = "Cannot open image file '" + path + "': " + std::strerror(errno);
        } else {
            std::fclose(f);
            message = "'" + path + "' is not an image file of a readable type";
        }
        return false;
    }
    ustring name(path);
    ic->add_file(name, fmt->creator);
    ImageSpec spec;
    if (!ic->get_imagespec(name, spec, 0, 0)) {
        message = "Cannot read image file '" + path + "': " + cache_error();
        return false;
    }
    if (spec.width <= 0 || spec.height <= 0 || spec.depth != 1 || spec.nchannels <= 0) {
        message = "Cannot read image file '" + path + "': it holds no flat image";
        return false;
    }
    if (spec.width > max_side || spec.height > max_side || spec.nchannels > max_channels) {
        message = "Cannot read image file '" + path + "': its size is beyond the limits";
        return false;
    }
    int spp = kept_samples(spec);
    std::uint64_t bytes = static_cast<std::uint64_t>(spec.width) * spec.height * spp * 2;
    if (bytes > max_decoded_bytes) {
        message = "Cannot read image file '" + path + "': its size is beyond the limits";
        return false;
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
        if (!ic->get_imagespec(name, ls, 0, level) || ls.width != level_size(spec.width, level) ||
            ls.height != level_size(spec.height, level) || ls.nchannels != spec.nchannels) {
            break;
        }
        info.levels = level + 1;
    }
    info.dpi_x = read_dpi(spec, "XResolution");
    info.dpi_y = read_dpi(spec, "YResolution");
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

bool ImageFileAccess::read_pixels(const std::string& path, int level, int x0, int y0, int x1,
                                  int y1, int spp, int bits, void* dest, std::size_t dest_row_bytes,
                                  std::string& message) {
    ImageCache* ic = cache();
    ustring name(path);
    ImageSpec spec;
    if (!ic->get_imagespec(name, spec, 0, level)) {
        message = "Cannot read image file '" + path + "': " + cache_error();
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
    if (spp == 2 && spec.nchannels > 2) {
        // Grey with alpha stored elsewhere than channel 1 does not occur:
        // kept_samples only answers 2 for two-channel files.
        ok = false;
    } else {
        ok = ic->get_pixels(name, 0, level, cx0 + spec.x, cx1 + spec.x, cy0 + spec.y, cy1 + spec.y,
                            0, 1, 0, chend, type, first, static_cast<OIIO::stride_t>(pixel_bytes),
                            static_cast<OIIO::stride_t>(dest_row_bytes), OIIO::AutoStride);
    }
    if (!ok) {
        message = "Cannot read the pixels of image file '" + path + "': " + cache_error();
        return false;
    }
    return true;
}

void ImageFileAccess::invalidate(const std::string& path) {
    cache()->invalidate(ustring(path), true);
}

void ImageFileAccess::invalidate_all() {
    cache()->invalidate_all(true);
}

void ImageFileAccess::set_cache_megabytes(double mb) {
    cache()->attribute("max_memory_MB", static_cast<float>(std::max(16.0, mb)));
}

KRVStringSet ImageFileAccess::readable_extensions() {
    setup_library();
    std::string table;
    OIIO::getattribute("extension_list", table);
    KRVStringSet result;
    for (const ReadFormat& f : k_read_formats) {
        // table: "name:ext,ext;name:ext;..."
        std::size_t pos = 0;
        while (pos < table.size()) {
            std::size_t end = table.find(';', pos);
            if (end == std::string::npos) {
                end = table.size();
            }
            std::string entry = table.substr(pos, end - pos);
            pos = end + 1;
            std::size_t colon = entry.find(':');
            if (colon == std::string::npos || entry.compare(0, colon, f.name) != 0 ||
                colon != std::strlen(f.name)) {
                continue;
            }
            std::size_t start = colon + 1;
            while (start < entry.size()) {
                std::size_t comma = entry.find(',', start);
                if (comma == std::string::npos) {
                    comma = entry.size();
                }
                std::string ext = entry.substr(start, comma - start);
                start = comma + 1;
                // Texture-map extensions, not image files a user picks.
                if (!ext.empty() && ext != "tx" && ext != "env" && ext != "sm" && ext != "vsm") {
                    result.add(KRVString(ext));
                }
            }
        }
    }
    return result;
}

namespace {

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

}  // namespace

bool ImageFileAccess::write_image(const std::string& format, const std::string& path,
                                  const RasterBuffer& buffer, const WriteOptions& options,
                                  std::string& message) {
    setup_library();
    if (!buffer.is_valid() || buffer.inq_straight_alpha()) {
        message = "The image cannot be written: its pixel layout is not supported";
        return false;
    }
    std::unique_ptr<ImageOutput> out = ImageOutput::create(format);
    if (!out) {
        message = "No " + format + " writer is available: " + output_error(nullptr);
        return false;
    }
    ImageSpec spec =
        spec_for(buffer.inq_width(), buffer.inq_height(), buffer.inq_samples_per_pixel(),
                 buffer.inq_bits_per_sample(), options);
    if (!out->open(path, spec)) {
        message = "Cannot write '" + path + "': " + output_error(out.get());
        return false;
    }
    TypeDesc type = buffer.inq_bits_per_sample() == 16 ? TypeDesc::UINT16 : TypeDesc::UINT8;
    bool ok = out->write_image(type, buffer.inq_data(), OIIO::AutoStride,
                               static_cast<OIIO::stride_t>(buffer.inq_bytes_per_row()));
    if (!ok) {
        message = "Cannot write '" + path + "': " + output_error(out.get());
    }
    if (!out->close() && ok) {
        message = "Cannot write '" + path + "': " + output_error(out.get());
        ok = false;
    }
    return ok;
}

bool ImageFileAccess::write_tiled_tiff(const std::string& path, int width, int height, int spp,
                                       int bits, int tile_edge, const WriteOptions& options,
                                       const TileFetch& fetch, const LevelProgress& progress,
                                       std::string& message) {
    setup_library();
    std::unique_ptr<ImageOutput> out = ImageOutput::create("tiff");
    if (!out) {
        message = "No tiff writer is available: " + output_error(nullptr);
        return false;
    }
    int levels = level_count(width, height);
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
        int lw = level_size(width, level);
        int lh = level_size(height, level);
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
    return ok;
}
