#include "platform/rasterkit/TiffFiles.h"

#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

#include "platform/rasterkit/CheckedOutputFile.h"

namespace {

// What libtiff says about a file, gathered per handle rather than through
// its process-wide handlers, which would print and could race between
// threads.
struct Messages {
    std::string first_error;
};

int on_error(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<Messages*>(user);
    if (m != nullptr && m->first_error.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, fmt, ap);
        m->first_error = text;
        (void)module;
    }
    return 1;
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Most bytes libtiff may take in one allocation for a file read here: a
// strip or tile, or a directory's arrays. Strips of the largest images read
// whole stay well within it.
constexpr tmsize_t k_max_allocation = tmsize_t{1} << 30;

// Most images and levels a file may hold, as for the image library's reader.
constexpr int k_max_directories = 64;

struct OpenOptions {
    explicit OpenOptions(Messages* messages) : options(TIFFOpenOptionsAlloc()) {
        if (options != nullptr) {
            TIFFOpenOptionsSetMaxSingleMemAlloc(options, k_max_allocation);
            TIFFOpenOptionsSetErrorHandlerExtR(options, &on_error, messages);
            TIFFOpenOptionsSetWarningHandlerExtR(options, &on_warning, nullptr);
        }
    }
    ~OpenOptions() {
        if (options != nullptr) {
            TIFFOpenOptionsFree(options);
        }
    }
    OpenOptions(const OpenOptions&) = delete;
    OpenOptions& operator=(const OpenOptions&) = delete;
    TIFFOpenOptions* options;
};

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

std::string reason_of(const Messages& m, const char* otherwise) {
    std::string e = m.first_error;
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ' || e.back() == '.')) {
        e.pop_back();
    }
    return e.empty() ? std::string(otherwise) : e;
}

bool starts_as_tiff(const std::string& path) {
    unsigned char b[4] = {0, 0, 0, 0};
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    const std::size_t n = std::fread(b, 1, sizeof b, f);
    std::fclose(f);
    if (n < 4) {
        return false;
    }
    return (b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
           (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43));
}

// Opened without mapping the file: a file cut short while mapped would end
// the process.
TiffHandle open_for_reading(const std::string& path, Messages& messages) {
    OpenOptions options(&messages);
    return TiffHandle(TIFFOpenExt(path.c_str(), "rm", options.options));
}

// One directory as read here.
struct Layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int spp = 0;
    int bits = 0;
    bool tiled = false;
    std::uint32_t tile_width = 0;
    std::uint32_t tile_height = 0;
    std::uint32_t rows_per_strip = 0;
    bool straight = false;  // alpha recorded as straight (unassociated)
};

// The largest side a tile may have beyond its image's side (rounded up to
// 16, as tile sides are): small images are written in the tiles of the
// writer's usual size (ours and libtiff's 256, others' up to 1024).
constexpr std::uint32_t k_max_spare_tile_side = 1024;

// Why the current directory is not a flat image within the limits; empty
// when it is. Checked for every directory, as the library's reader checks
// every subimage before its cache sees the file. budget is the most bytes
// a tile may take decoded, measured as an image is.
std::string limits_problem(TIFF* tif, std::uint64_t budget) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t spp = 1;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    if (width < 1 || height < 1) {
        return "its size of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is empty";
    }
    if (width > std::uint32_t(ImageFileAccess::max_side) ||
        height > std::uint32_t(ImageFileAccess::max_side)) {
        return "its size of " + std::to_string(width) + " x " + std::to_string(height) +
               " pixels is beyond the limit of " + std::to_string(ImageFileAccess::max_side) +
               " pixels a side";
    }
    if (spp > ImageFileAccess::max_channels) {
        return "it has " + std::to_string(spp) + " channels, more than " +
               std::to_string(ImageFileAccess::max_channels);
    }
    if (TIFFIsTiled(tif)) {
        std::uint32_t tw = 0, th = 0, td = 1;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tw);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &th);
        TIFFGetFieldDefaulted(tif, TIFFTAG_TILEDEPTH, &td);
        // A tile is decoded whole into memory of its declared size: one far
        // larger than its image would take gigabytes for a few pixels.
        auto tile_limit = [](std::uint32_t side) {
            return std::max<std::uint64_t>((std::uint64_t{side} + 15) / 16 * 16,
                                           k_max_spare_tile_side);
        };
        // Measured as the image is: the samples kept, at 16 bits.
        const std::uint64_t tile_bytes =
            std::uint64_t{tw} * th * static_cast<std::uint64_t>(std::clamp<int>(spp, 1, 4)) * 2;
        if (tw == 0 || th == 0 || td > 1 || tw > tile_limit(width) || th > tile_limit(height) ||
            tile_bytes > budget) {
            return "its tiles are damaged";
        }
    }
    return {};
}

// Why the pixels of the current directory cannot all be decoded: a
// compression libtiff has no decoder for, or strips (tiles) missing or
// reaching past the end of the file. Either reader would otherwise hand
// back whatever memory held where the pixels should be. Empty when every
// block is there.
std::string pixel_data_problem(TIFF* tif, std::uint64_t file_size) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (!TIFFIsCODECConfigured(compression)) {
        return "its pixels are stored with a compression that cannot be read (" +
               std::to_string(compression) + ")";
    }
    const bool tiled = TIFFIsTiled(tif) != 0;
    const std::uint64_t blocks = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
    // Every block takes a byte of the file at least.
    if (blocks == 0 || blocks > file_size) {
        return "it is cut short: its " + std::to_string(blocks) + (tiled ? " tiles" : " strips") +
               " cannot lie in a file of " + std::to_string(file_size) + " bytes";
    }
    for (std::uint64_t i = 0; i < blocks; ++i) {
        int missing = 0;
        const std::uint64_t offset =
            TIFFGetStrileOffsetWithErr(tif, static_cast<std::uint32_t>(i), &missing);
        const std::uint64_t count =
            TIFFGetStrileByteCountWithErr(tif, static_cast<std::uint32_t>(i), &missing);
        if (missing != 0 || count == 0 || offset > file_size || count > file_size - offset) {
            return "it is cut short: " + std::string(tiled ? "tile " : "strip ") +
                   std::to_string(i + 1) + " of " + std::to_string(blocks) +
                   " is missing or lies outside the file";
        }
    }
    return {};
}

// The current directory's layout when it is a kind read here (see the
// header); false when it is left to the image library.
bool layout_read_here(TIFF* tif, Layout& out) {
    std::uint16_t bits = 1, spp = 1, format = SAMPLEFORMAT_UINT, planar = PLANARCONFIG_CONTIG;
    std::uint16_t photometric = 0, compression = COMPRESSION_NONE,
                  orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return false;
    }
    if ((bits != 8 && bits != 16) || format != SAMPLEFORMAT_UINT || planar != PLANARCONFIG_CONTIG ||
        orientation != ORIENTATION_TOPLEFT) {
        return false;
    }
    if (!((photometric == PHOTOMETRIC_MINISBLACK && (spp == 1 || spp == 2)) ||
          (photometric == PHOTOMETRIC_RGB && (spp == 3 || spp == 4)))) {
        return false;
    }
    // Alpha only when marked associated or straight (straight alpha is
    // premultiplied as it is read, as the library does); an unmarked extra
    // sample the library takes its own way.
    std::uint16_t extra_count = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra);
    const bool alpha = spp == 2 || spp == 4;
    if (alpha ? (extra_count != 1 || extra == nullptr ||
                 (extra[0] != EXTRASAMPLE_ASSOCALPHA && extra[0] != EXTRASAMPLE_UNASSALPHA))
              : extra_count != 0) {
        return false;
    }
    out.straight = alpha && extra[0] == EXTRASAMPLE_UNASSALPHA;
    if (compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG ||
        !TIFFIsCODECConfigured(compression)) {
        return false;
    }
    // A placed image keeps its data window through the library.
    float position = 0;
    if (TIFFGetField(tif, TIFFTAG_XPOSITION, &position) ||
        TIFFGetField(tif, TIFFTAG_YPOSITION, &position)) {
        return false;
    }
    out.spp = spp;
    out.bits = bits;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &out.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &out.height);
    out.tiled = TIFFIsTiled(tif) != 0;
    if (out.tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &out.tile_width);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &out.tile_height);
    } else {
        out.rows_per_strip = out.height;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &out.rows_per_strip);
        out.rows_per_strip = std::clamp<std::uint32_t>(out.rows_per_strip, 1, out.height);
    }
    return true;
}

bool same_kind(const Layout& a, const Layout& b) {
    return a.spp == b.spp && a.bits == b.bits && a.straight == b.straight;
}

// A resolution in dots per inch, 0 when the file records none (or only a
// pixel aspect); within 0.05 of a whole number it is taken as that number.
// A file without a ResolutionUnit tag counts in inches, the format's
// default: many scanners write only XResolution and YResolution.
double dpi_of(TIFF* tif, ttag_t tag) {
    float value = 0;
    std::uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tif, tag, &value) || !(value > 0.0f) || !std::isfinite(value)) {
        return 0;
    }
    TIFFGetField(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
    double dpi = value;
    if (unit == RESUNIT_CENTIMETER) {
        dpi = value * 2.54;
    } else if (unit != RESUNIT_INCH) {
        return 0;
    }
    const double whole = std::round(dpi);
    if (std::fabs(dpi - whole) < 0.05) {
        dpi = whole;
    }
    return dpi;
}

bool is_texture(TIFF* tif) {
    const char* texture = nullptr;
    return TIFFGetField(tif, TIFFTAG_PIXAR_TEXTUREFORMAT, &texture) && texture != nullptr &&
           texture[0] != 0;
}

// A sample of `from` bits as one of `to` bits, as the image library
// converts them: 8 to 16 by 257, 16 to 8 rounded to the nearest.
inline std::uint16_t converted(std::uint32_t v, int from, int to) {
    if (from == to) {
        return static_cast<std::uint16_t>(v);
    }
    return static_cast<std::uint16_t>(from == 8 ? v * 257 : (v * 255 + 32767) / 65535);
}

// A colour sample of `bits` bits times its straight alpha, as the image
// library premultiplies: both scaled to 0..1 in single precision, their
// product scaled back and rounded to the nearest.
inline std::uint32_t premultiplied(std::uint32_t v, std::uint32_t alpha, int bits) {
    const float top = bits == 8 ? 255.0f : 65535.0f;
    const float scale = bits == 8 ? 1.0f / 255.0f : 1.0f / 65535.0f;
    const float product = (static_cast<float>(v) * scale) * (static_cast<float>(alpha) * scale);
    const float scaled = product * top;
    return static_cast<std::uint32_t>(std::clamp(scaled + 0.5f, 0.0f, top));
}

// Copies columns [x0, x1) of one decoded row of the file into a row of the
// destination, premultiplying straight alpha.
void copy_row(const std::uint8_t* src, const Layout& file, int x0, int x1, std::uint8_t* dst,
              int spp, int bits) {
    const int n = x1 - x0;
    const int kept = std::min(spp, file.spp);
    if (!file.straight && file.bits == 8 && bits == 8 && spp == file.spp) {
        std::memcpy(dst, src + static_cast<std::size_t>(x0) * spp,
                    static_cast<std::size_t>(n) * spp);
        return;
    }
    if (!file.straight && file.bits == 16 && bits == 16 && spp == file.spp) {
        std::memcpy(dst, src + static_cast<std::size_t>(x0) * spp * 2,
                    static_cast<std::size_t>(n) * spp * 2);
        return;
    }
    auto sample = [&](std::size_t at) -> std::uint32_t {
        if (file.bits == 8) {
            return src[at];
        }
        std::uint16_t w;
        std::memcpy(&w, src + 2 * at, 2);
        return w;
    };
    const int alpha_at = file.spp - 1;
    for (int x = 0; x < n; ++x) {
        const std::size_t from = static_cast<std::size_t>(x0 + x) * file.spp;
        const std::size_t to = static_cast<std::size_t>(x) * spp;
        const std::uint32_t alpha = file.straight ? sample(from + alpha_at) : 0;
        for (int s = 0; s < spp; ++s) {
            std::uint32_t v = 0;
            if (s < kept) {
                v = sample(from + s);
                if (file.straight && s != alpha_at) {
                    v = premultiplied(v, alpha, file.bits);
                }
            }
            const std::uint16_t out = s < kept ? converted(v, file.bits, bits) : 0;
            if (bits == 8) {
                dst[to + s] = static_cast<std::uint8_t>(out);
            } else {
                std::memcpy(dst + 2 * (to + s), &out, 2);
            }
        }
    }
}

// ---- writing ----

// The file libtiff writes, seen through every write it makes: the first
// failed write is kept and decides the result, and the length written is
// compared with the file afterwards (a file cut short by a full disk or a
// size limit must never come back as written).
class CheckedFile {
  public:
    explicit CheckedFile(const std::string& path) : m_file(path) {}

    bool is_open(std::string& message, ImageFileAccess::WriteResult* result) const {
        if (m_file.is_open()) {
            return true;
        }
        message = std::strerror(m_file.inq_error());
        if (result != nullptr) {
            result->io_failure = true;
        }
        return false;
    }

    TIFF* open_tiff(const std::string& name, Messages& messages) {
        OpenOptions options(&messages);
        return TIFFClientOpenExt(name.c_str(), "wl", this, &CheckedFile::read_proc,
                                 &CheckedFile::write_proc, &CheckedFile::seek_proc,
                                 &CheckedFile::close_proc, &CheckedFile::size_proc,
                                 &CheckedFile::map_proc, &CheckedFile::unmap_proc, options.options);
    }

    // After libtiff has closed the file: whether every write reached it and
    // it has the length written. library_ok is what libtiff said.
    bool finish(bool library_ok, std::string& message, ImageFileAccess::WriteResult* result) {
        const bool written = m_file.finish(library_ok);
        if (m_file.inq_cut_short()) {
            message = "only " + std::to_string(m_file.inq_file_size()) + " of " +
                      std::to_string(m_file.inq_end()) + " bytes reached the file";
        } else if (!written) {
            message = std::strerror(m_file.inq_error());
        }
        if (result != nullptr) {
            result->io_failure = !written;
            result->bytes = m_file.inq_end();
        }
        return library_ok && written;
    }

  private:
    static CheckedFile* self(thandle_t h) { return static_cast<CheckedFile*>(h); }

    static tmsize_t read_proc(thandle_t h, void* buf, tmsize_t size) {
        CheckedFile* f = self(h);
        const std::size_t done = f->m_file.read_at(buf, static_cast<std::size_t>(size), f->m_pos);
        f->m_pos += done;
        return static_cast<tmsize_t>(done);
    }
    static tmsize_t write_proc(thandle_t h, void* buf, tmsize_t size) {
        CheckedFile* f = self(h);
        const std::size_t done = f->m_file.write_at(buf, static_cast<std::size_t>(size), f->m_pos);
        f->m_pos += done;
        return static_cast<tmsize_t>(done);
    }
    static toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
        CheckedFile* f = self(h);
        std::uint64_t base = 0;
        if (whence == SEEK_CUR) {
            base = f->m_pos;
        } else if (whence == SEEK_END) {
            base = f->m_file.inq_end();
        }
        f->m_pos = base + offset;
        return f->m_pos;
    }
    // The descriptor belongs to the checked file, which checks its close.
    static int close_proc(thandle_t) { return 0; }
    static toff_t size_proc(thandle_t h) { return self(h)->m_file.inq_end(); }
    static int map_proc(thandle_t, void**, toff_t*) { return 0; }
    static void unmap_proc(thandle_t, void*, toff_t) {}

    CheckedOutputFile m_file;
    std::uint64_t m_pos = 0;
};

// The tags of one image or level, as the image library's writer sets them.
void set_tags(TIFF* tif, int width, int height, int spp, int bits,
              const ImageFileAccess::WriteOptions& options, const std::string& when) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(height));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(bits));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(spp));
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, static_cast<std::uint16_t>(SAMPLEFORMAT_UINT));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                 static_cast<std::uint16_t>(spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK));
    if (spp == 2 || spp == 4) {
        const std::uint16_t extra[1] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(1), extra);
    }
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, static_cast<std::uint16_t>(PLANARCONFIG_CONTIG));
    TIFFSetField(tif, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(ORIENTATION_TOPLEFT));
    if (options.compression == "lzw") {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(COMPRESSION_LZW));
        TIFFSetField(tif, TIFFTAG_PREDICTOR, static_cast<std::uint16_t>(PREDICTOR_HORIZONTAL));
    } else {
        TIFFSetField(tif, TIFFTAG_COMPRESSION, static_cast<std::uint16_t>(COMPRESSION_NONE));
    }
    if (options.dpi_x > 0) {
        const double dpi_y = options.dpi_y > 0 ? options.dpi_y : options.dpi_x;
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(options.dpi_x));
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(dpi_y));
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, static_cast<std::uint16_t>(RESUNIT_INCH));
    }
    TIFFSetField(tif, TIFFTAG_SOFTWARE, "Celvan");
    if (!when.empty()) {
        TIFFSetField(tif, TIFFTAG_DATETIME, when.c_str());
    }
}

// Rows of a striped image.
constexpr int k_rows_per_strip = 32;

bool write_strips(TIFF* tif, const RasterBuffer& buffer) {
    const int height = buffer.inq_height();
    const std::size_t row_bytes = static_cast<std::size_t>(buffer.inq_width()) *
                                  buffer.inq_samples_per_pixel() *
                                  (buffer.inq_bits_per_sample() / 8);
    const int rows = k_rows_per_strip;
    // libtiff differences samples in place, so each strip is copied first.
    std::vector<std::uint8_t> strip(row_bytes * static_cast<std::size_t>(std::min(rows, height)));
    for (int top = 0, index = 0; top < height; top += rows, ++index) {
        const int n = std::min(rows, height - top);
        for (int y = 0; y < n; ++y) {
            std::memcpy(strip.data() + row_bytes * static_cast<std::size_t>(y), buffer.row(top + y),
                        row_bytes);
        }
        if (TIFFWriteEncodedStrip(tif, static_cast<std::uint32_t>(index), strip.data(),
                                  static_cast<tmsize_t>(row_bytes * static_cast<std::size_t>(n))) <
            0) {
            return false;
        }
    }
    return true;
}

}  // namespace

TiffFiles::Read TiffFiles::open_image(const std::string& path, ImageFileInfo& info,
                                      std::string& message, std::uint64_t budget) {
    auto refuse = [&](const std::string& reason) {
        message = "Could not read '" + path + "': " + reason;
        return Read::failed;
    };
    if (!starts_as_tiff(path)) {
        return Read::not_handled;
    }
    Messages messages;
    TiffHandle tif = open_for_reading(path, messages);
    if (!tif) {
        return refuse(reason_of(messages, "its header cannot be read"));
    }
    // Every directory is checked before any pixel is read.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return refuse(std::strerror(errno));
    }
    const auto file_size = static_cast<std::uint64_t>(st.st_size);
    int directories = 0;
    do {
        if (++directories > k_max_directories) {
            return refuse("it holds more than " + std::to_string(k_max_directories) + " images");
        }
        std::string problem = limits_problem(tif.get(), budget);
        if (problem.empty()) {
            problem = pixel_data_problem(tif.get(), file_size);
        }
        if (!problem.empty()) {
            return refuse(problem);
        }
    } while (TIFFReadDirectory(tif.get()));
    if (!messages.first_error.empty() || !TIFFSetDirectory(tif.get(), 0)) {
        return refuse(reason_of(messages, "its header cannot be read"));
    }
    Layout first;
    if (!layout_read_here(tif.get(), first)) {
        return Read::not_handled;
    }
    const int kept = first.spp;
    const std::uint64_t bytes = std::uint64_t{first.width} * first.height * kept * 2;
    if (bytes > budget) {
        return refuse("its " + std::to_string(first.width) + " x " + std::to_string(first.height) +
                      " pixels need " + std::to_string((bytes + (1 << 20) - 1) >> 20) +
                      " MB, beyond the limits of the image memory setting ImageCacheMB (" +
                      std::to_string(budget >> 20) + " MB)");
    }
    ImageFileInfo out;
    out.format = "tiff";
    out.width = static_cast<int>(first.width);
    out.height = static_cast<int>(first.height);
    out.samples_per_pixel = kept;
    out.file_bits_per_sample = first.bits;
    out.tiled = first.tiled;
    out.dpi_x = dpi_of(tif.get(), TIFFTAG_XRESOLUTION);
    out.dpi_y = dpi_of(tif.get(), TIFFTAG_YRESOLUTION);
    if (out.dpi_y == 0) {
        out.dpi_y = out.dpi_x;
    }
    if (out.dpi_x == 0) {
        out.dpi_x = out.dpi_y;
    }
    std::uint32_t icc_size = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &icc_size, &icc) && icc != nullptr) {
        const auto* data = static_cast<const std::uint8_t*>(icc);
        out.icc_profile.assign(data, data + icc_size);
    }
    // The directories after the first are levels only in a file marked as
    // a texture; those that halve as ours do (rounding down) are used, and
    // each must be of the kind read here, as the first is.
    out.levels = 1;
    if (is_texture(tif.get()) && directories > 1) {
        for (int level = 1; level < directories; ++level) {
            if (!TIFFSetDirectory(tif.get(), static_cast<tdir_t>(level))) {
                return refuse(reason_of(messages, "its header cannot be read"));
            }
            Layout l;
            if (!layout_read_here(tif.get(), l) || !same_kind(l, first)) {
                return Read::not_handled;
            }
            if (static_cast<int>(l.width) != ImageFileAccess::level_size(out.width, level) ||
                static_cast<int>(l.height) != ImageFileAccess::level_size(out.height, level)) {
                break;
            }
            out.levels = level + 1;
        }
    }
    info = std::move(out);
    return Read::done;
}

bool TiffFiles::read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1,
                            int spp, int bits, void* dest, std::size_t dest_row_bytes,
                            std::string& message) {
    auto fail = [&](const std::string& reason) {
        message = "Could not read '" + path + "': " + reason;
        return false;
    };
    if (x1 < x0 || y1 < y0 || spp < 1 || spp > 4 || (bits != 8 && bits != 16)) {
        return fail("the area asked for is not an image");
    }
    Messages messages;
    TiffHandle tif = open_for_reading(path, messages);
    if (!tif) {
        return fail(reason_of(messages, "its header cannot be read"));
    }
    // The file may have changed since it was opened.
    Layout file;
    if (level < 0 || level >= k_max_directories ||
        !TIFFSetDirectory(tif.get(), static_cast<tdir_t>(level)) ||
        !limits_problem(tif.get(), ImageFileAccess::max_decoded_bytes).empty() ||
        !layout_read_here(tif.get(), file)) {
        return fail("it has changed since it was opened");
    }
    auto* out = static_cast<std::uint8_t*>(dest);
    const std::size_t pixel_bytes = static_cast<std::size_t>(spp) * (bits / 8);
    const int width = static_cast<int>(file.width), height = static_cast<int>(file.height);
    const int cx0 = std::max(x0, 0), cy0 = std::max(y0, 0);
    const int cx1 = std::min(x1, width), cy1 = std::min(y1, height);
    if (cx0 >= cx1 || cy0 >= cy1 || cx0 != x0 || cy0 != y0 || cx1 != x1 || cy1 != y1) {
        for (int y = y0; y < y1; ++y) {
            std::memset(out + static_cast<std::size_t>(y - y0) * dest_row_bytes, 0,
                        static_cast<std::size_t>(x1 - x0) * pixel_bytes);
        }
    }
    if (cx0 >= cx1 || cy0 >= cy1) {
        return true;
    }
    auto dest_at = [&](int x, int y) {
        return out + static_cast<std::size_t>(y - y0) * dest_row_bytes +
               static_cast<std::size_t>(x - x0) * pixel_bytes;
    };
    const std::size_t file_pixel = static_cast<std::size_t>(file.spp) * (file.bits / 8);
    const auto damaged = [&] {
        return fail("its pixels are damaged: " + reason_of(messages, "a block cannot be decoded"));
    };
    try {
        if (file.tiled) {
            const int tw = static_cast<int>(file.tile_width);
            const int th = static_cast<int>(file.tile_height);
            const tmsize_t tile_bytes = TIFFTileSize(tif.get());
            if (tile_bytes <= 0 || static_cast<std::uint64_t>(tile_bytes) <
                                       std::uint64_t(tw) * std::uint64_t(th) * file_pixel) {
                return damaged();
            }
            std::vector<std::uint8_t> tile(static_cast<std::size_t>(tile_bytes));
            const std::size_t tile_row = static_cast<std::size_t>(tw) * file_pixel;
            for (int ty = cy0 / th * th; ty < cy1; ty += th) {
                for (int tx = cx0 / tw * tw; tx < cx1; tx += tw) {
                    const ttile_t index = TIFFComputeTile(tif.get(), static_cast<std::uint32_t>(tx),
                                                          static_cast<std::uint32_t>(ty), 0, 0);
                    if (TIFFReadEncodedTile(tif.get(), index, tile.data(), tile_bytes) < 0) {
                        return damaged();
                    }
                    const int ax0 = std::max(tx, cx0), ax1 = std::min(tx + tw, cx1);
                    const int ay0 = std::max(ty, cy0), ay1 = std::min(ty + th, cy1);
                    for (int y = ay0; y < ay1; ++y) {
                        copy_row(tile.data() + static_cast<std::size_t>(y - ty) * tile_row, file,
                                 ax0 - tx, ax1 - tx, dest_at(ax0, y), spp, bits);
                    }
                }
            }
            return true;
        }
        const int rps = static_cast<int>(file.rows_per_strip);
        const tmsize_t scanline = TIFFScanlineSize(tif.get());
        if (scanline <= 0 ||
            static_cast<std::uint64_t>(scanline) < std::uint64_t(width) * file_pixel) {
            return damaged();
        }
        std::vector<std::uint8_t> strip;
        for (int top = cy0 / rps * rps; top < cy1; top += rps) {
            // Only the rows needed of the strip are decoded.
            const int last = std::min({top + rps, cy1, height});
            const tmsize_t want = scanline * (last - top);
            strip.resize(static_cast<std::size_t>(want));
            const tstrip_t index = TIFFComputeStrip(tif.get(), static_cast<std::uint32_t>(top), 0);
            if (TIFFReadEncodedStrip(tif.get(), index, strip.data(), want) < want) {
                return damaged();
            }
            for (int y = std::max(top, cy0); y < last; ++y) {
                copy_row(strip.data() + static_cast<std::size_t>(y - top) * scanline, file, cx0,
                         cx1, dest_at(cx0, y), spp, bits);
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        return fail("not enough memory to decode its pixels");
    }
}

bool TiffFiles::writes(const std::string& format, const ImageFileAccess::WriteOptions& options) {
    return format == "tiff" && (options.compression == "none" || options.compression == "lzw");
}

bool TiffFiles::write_image(const std::string& path, const RasterBuffer& buffer,
                            const ImageFileAccess::WriteOptions& options, std::string& message,
                            ImageFileAccess::WriteResult* result) {
    if (result != nullptr) {
        *result = ImageFileAccess::WriteResult();
    }
    CheckedFile file(path);
    if (!file.is_open(message, result)) {
        return false;
    }
    Messages messages;
    bool ok = false;
    try {
        TIFF* tif = file.open_tiff(path, messages);
        if (tif != nullptr) {
            set_tags(tif, buffer.inq_width(), buffer.inq_height(), buffer.inq_samples_per_pixel(),
                     buffer.inq_bits_per_sample(), options, TiffFiles::time_of_writing());
            TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<std::uint32_t>(k_rows_per_strip));
            // The directory goes first, then the strips, as the library
            // lays its files out.
            ok = TIFFCheckpointDirectory(tif) != 0 && write_strips(tif, buffer) &&
                 TIFFWriteDirectory(tif) != 0;
            TIFFClose(tif);
        }
    } catch (const std::bad_alloc&) {
        messages.first_error = "not enough memory to write the image";
    }
    ok = ok && messages.first_error.empty();
    // A failed write of the file says more than what libtiff made of it.
    std::string file_message;
    if (!file.finish(ok, file_message, result) && !file_message.empty()) {
        message = file_message;
        return false;
    }
    if (!ok) {
        message = reason_of(messages, "unknown error");
    }
    return ok;
}

bool TiffFiles::write_tiled(const std::string& path, int width, int height, int spp, int bits,
                            int tile_edge, const ImageFileAccess::WriteOptions& options,
                            const ImageFileAccess::TileFetch& fetch,
                            const ImageFileAccess::LevelProgress& progress, std::string& message,
                            ImageFileAccess::WriteResult* result) {
    if (result != nullptr) {
        *result = ImageFileAccess::WriteResult();
    }
    const std::string cannot = "Cannot write '" + path + "': ";
    if (width < 1 || height < 1 || spp < 1 || spp > 4 || (bits != 8 && bits != 16) ||
        tile_edge < 16 || tile_edge % 16 != 0) {
        message = cannot + "its pixel layout is not supported";
        return false;
    }
    CheckedFile file(path);
    std::string open_message;
    if (!file.is_open(open_message, result)) {
        message = cannot + open_message;
        return false;
    }
    Messages messages;
    bool ok = true;
    try {
        TIFF* tif = file.open_tiff(path, messages);
        if (tif == nullptr) {
            ok = false;
        }
        const int levels = ImageFileAccess::level_count(width, height);
        const std::size_t pixel_bytes = static_cast<std::size_t>(spp) * (bits / 8);
        const std::size_t row_bytes = static_cast<std::size_t>(tile_edge) * pixel_bytes;
        std::vector<std::uint8_t> tile(ok ? row_bytes * static_cast<std::size_t>(tile_edge) : 0);
        const std::string when = TiffFiles::time_of_writing();
        for (int level = 0; level < levels && ok; ++level) {
            if (progress && !progress(level, levels)) {
                message = "The write was stopped before its end";
                ok = false;
                break;
            }
            const int lw = ImageFileAccess::level_size(width, level);
            const int lh = ImageFileAccess::level_size(height, level);
            // The levels are reduced-resolution images after the full one,
            // as TIFF readers expect, marked as a texture so that they read
            // back as levels.
            if (level > 0) {
                TIFFSetField(tif, TIFFTAG_SUBFILETYPE,
                             static_cast<std::uint32_t>(FILETYPE_REDUCEDIMAGE));
            }
            // Text fields are laid out in the order they are set: the
            // time goes last, as in the library's files.
            set_tags(tif, lw, lh, spp, bits, options, {});
            TIFFSetField(tif, TIFFTAG_TILEWIDTH, static_cast<std::uint32_t>(tile_edge));
            TIFFSetField(tif, TIFFTAG_TILELENGTH, static_cast<std::uint32_t>(tile_edge));
            TIFFSetField(tif, TIFFTAG_PIXAR_TEXTUREFORMAT, "Plain Texture");
            TIFFSetField(tif, TIFFTAG_DATETIME, when.c_str());
            if (!TIFFCheckpointDirectory(tif)) {
                ok = false;
                break;
            }
            for (int ty = 0; ty < lh && ok; ty += tile_edge) {
                for (int tx = 0; tx < lw && ok; tx += tile_edge) {
                    const int x1 = std::min(tx + tile_edge, lw);
                    const int y1 = std::min(ty + tile_edge, lh);
                    std::fill(tile.begin(), tile.end(), 0);
                    if (!fetch(level, tx, ty, x1, y1, tile.data(), row_bytes)) {
                        message = "Cannot make the pixels of '" + path + "'";
                        ok = false;
                        break;
                    }
                    const ttile_t index = TIFFComputeTile(tif, static_cast<std::uint32_t>(tx),
                                                          static_cast<std::uint32_t>(ty), 0, 0);
                    if (TIFFWriteEncodedTile(tif, index, tile.data(),
                                             static_cast<tmsize_t>(tile.size())) < 0) {
                        ok = false;
                    }
                }
            }
            // Each level's directory moves after its tiles, as in the
            // library's files.
            if (ok && !TIFFRewriteDirectory(tif)) {
                ok = false;
            }
        }
        if (tif != nullptr) {
            TIFFClose(tif);
        }
    } catch (const std::bad_alloc&) {
        messages.first_error = "not enough memory to write the image";
        ok = false;
    }
    const bool library_ok = ok && messages.first_error.empty();
    std::string file_message;
    if (!file.finish(library_ok, file_message, result) && !file_message.empty()) {
        message = cannot + file_message;
        return false;
    }
    if (!library_ok && message.empty()) {
        message = cannot + reason_of(messages, "unknown error");
    }
    return library_ok;
}

std::string TiffFiles::time_of_writing() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(text, sizeof text, "%Y:%m:%d %H:%M:%S", &local);
    }
    return text;
}
