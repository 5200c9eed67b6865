#include "platform/rasterkit/ImageFileAccess.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_set>

#include "platform/krvlib/KRVDefaults.h"
#include "platform/rasterkit/ImageFileBackend.h"
#include "platform/rasterkit/ImageHeaderCheck.h"
#include "platform/rasterkit/ImageReaderProcess.h"
#include "platform/rasterkit/TiffFiles.h"

namespace {

// Where the build and an install both put the plug-in: beside the folder
// holding this library, as the other plug-ins are.
std::string backend_path() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ImageFileAccess::open_image), &info) == 0 ||
        info.dli_fname == nullptr) {
        return {};
    }
    std::error_code ec;
    std::filesystem::path lib = std::filesystem::canonical(info.dli_fname, ec);
    if (ec) {
        return {};
    }
    return (lib.parent_path() / "celvan" / "imageio" / "oiioimagefiles.so").string();
}

struct Backend {
    const ImageFileBackend* calls = nullptr;
    std::string failure;  // why the plug-in could not be opened
};

// The plug-in in this process writes files through the library; reading
// through it is done by ImageReaderProcess, where a fault of the library's
// decoders cannot end the program.
const Backend& backend() {
    // Opened once and never closed: the library's threads live to the end
    // of the process.
    static const Backend b = [] {
        Backend r;
        const std::string path = backend_path();
        if (path.empty()) {
            r.failure = "the image library's plug-in cannot be found";
            return r;
        }
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            r.failure = "the image library's plug-in cannot be opened (" +
                        std::string(why ? why : path) + ")";
            return r;
        }
        using Entry = const ImageFileBackend* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, CELVAN_IMAGE_FILE_BACKEND_ENTRY));
        const ImageFileBackend* calls = entry ? entry() : nullptr;
        if (calls == nullptr || calls->version != ImageFileBackend::k_version) {
            r.failure = "the image library's plug-in " + path + " belongs to another build";
            return r;
        }
        r.calls = calls;
        return r;
    }();
    return b;
}

// The files last opened through TiffFiles: their pixels are read there too.
std::mutex g_direct_mutex;
std::unordered_set<std::string>& direct_files() {
    static std::unordered_set<std::string>* files = new std::unordered_set<std::string>();
    return *files;
}

void note_direct(const std::string& path, bool direct) {
    std::lock_guard<std::mutex> lock(g_direct_mutex);
    if (direct) {
        direct_files().insert(path);
    } else {
        direct_files().erase(path);
    }
}

bool is_direct(const std::string& path) {
    std::lock_guard<std::mutex> lock(g_direct_mutex);
    return direct_files().count(path) != 0;
}

// The decoded bytes of level 0 (16-bit samples, the widest a pixmap holds)
// that an image may need: the image memory setting, at most the hard limit.
std::uint64_t decoded_budget() {
    const int mb = std::clamp(KRVDefaults::inq_default("ImageCacheMB", 1024), 64, 1 << 20);
    return std::min<std::uint64_t>(ImageFileAccess::max_decoded_bytes,
                                   static_cast<std::uint64_t>(mb) << 20);
}

// PNG records a resolution as whole pixels per metre, so one chosen in dots
// per inch comes back a little off: 2048 pixels over the camera's 12 inches
// (512/3 dpi) are stored as 6719 pixels per metre and read as 170.6626 dpi,
// which draws the picture a twentieth of a pixel wider than the same pixels
// from a TIFF, and so resamples all of it in every frame instead of laying
// its pixels down as they are. Writers round to the stored number or cut
// the fraction off (the image library's own writer does: 64/3 dpi is
// stored as 839), so the number stands for any resolution from half a
// pixel per metre below it to a whole one above; of those, the fraction of
// whole dots per inch with the smallest denominator is taken (512/3 for
// 6719, 64/3 for 839, 300 for 11811): the resolution the file gives, to
// the precision it gives it.
double resolution_from_whole_per_metre(double dpi) {
    constexpr double inch = 0.0254;
    const double per_metre = dpi / inch;
    const double whole = std::round(per_metre);
    // Not from a whole number per metre (already a whole dpi, say): as read.
    if (!(whole >= 1) || std::fabs(per_metre - whole) > 0.01) {
        return dpi;
    }
    const double low = (whole - 0.5) * inch;
    const double high = (whole + 1) * inch;
    // The range is 0.0381 dpi wide: a denominator up to 27 always lands in it.
    for (int q = 1; q <= 27; ++q) {
        const double p = std::ceil(low * q);
        if (p < high * q) {
            return p / q;
        }
    }
    return dpi;
}

}  // namespace

namespace {

// Whether this thread's last open or read was given up while it waited for
// the image library, and whether it failed for a reason not the file's own.
thread_local bool t_read_abandoned = false;
thread_local bool t_read_passing = false;

}  // namespace

bool ImageFileAccess::open_image(const std::string& path, ImageFileInfo& info, std::string& message,
                                 bool whole) {
    t_read_abandoned = false;
    t_read_passing = false;
    auto refuse = [&](const std::string& reason) {
        message = "Could not read '" + path + "': " + reason;
        return false;
    };
    // Nothing but a regular file is opened: a FIFO or a device would block
    // the reader or never end.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return refuse(std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) {
        return refuse("it is not a regular file");
    }
    const std::uint64_t budget = whole ? decoded_budget() : max_decoded_bytes;
    switch (TiffFiles::open_image(path, info, message, budget)) {
        case TiffFiles::Read::done:
            note_direct(path, true);
            return true;
        case TiffFiles::Read::failed:
            note_direct(path, false);
            return false;
        case TiffFiles::Read::not_handled:
            note_direct(path, false);
            break;
    }
    // The first bytes alone choose the reader, and its header is checked
    // here before the library sees the file: its readers allocate what a
    // header claims.
    const std::string format = ImageHeaderCheck::format_of(path);
    if (format.empty()) {
        return refuse("it is not an image file of a readable type");
    }
    // Only files stored in tiles can be decoded a tile at a time; the
    // readers of the other formats decode a whole image at once.
    const std::uint64_t limit =
        (format == "tiff" || format == "openexr") ? budget : decoded_budget();
    const std::string problem = ImageHeaderCheck::problem(path, format, limit);
    if (!problem.empty()) {
        return refuse(problem);
    }
    if (!ImageReaderProcess::open_image(path, format, limit, decoded_budget(), info, message)) {
        t_read_abandoned = ImageReaderProcess::inq_last_abandoned();
        t_read_passing = ImageReaderProcess::inq_last_failure_passing();
        return false;
    }
    if (format == "png") {
        info.dpi_x = resolution_from_whole_per_metre(info.dpi_x);
        info.dpi_y = resolution_from_whole_per_metre(info.dpi_y);
    }
    return true;
}

bool ImageFileAccess::read_pixels(const std::string& path, int level, int x0, int y0, int x1,
                                  int y1, int spp, int bits, void* dest, std::size_t dest_row_bytes,
                                  std::string& message) {
    t_read_abandoned = false;
    t_read_passing = false;
    if (is_direct(path)) {
        return TiffFiles::read_pixels(path, level, x0, y0, x1, y1, spp, bits, dest, dest_row_bytes,
                                      message);
    }
    if (!ImageReaderProcess::read_pixels(path, level, x0, y0, x1, y1, spp, bits, dest,
                                         dest_row_bytes, message)) {
        t_read_abandoned = ImageReaderProcess::inq_last_abandoned();
        t_read_passing = ImageReaderProcess::inq_last_failure_passing();
        return false;
    }
    return true;
}

bool ImageFileAccess::inq_last_read_abandoned() {
    return t_read_abandoned;
}

bool ImageFileAccess::inq_last_failure_passing() {
    return t_read_passing;
}

void ImageFileAccess::invalidate(const std::string& path) {
    note_direct(path, false);
    ImageReaderProcess::invalidate(path);
}

void ImageFileAccess::invalidate_all() {
    {
        std::lock_guard<std::mutex> lock(g_direct_mutex);
        direct_files().clear();
    }
    ImageReaderProcess::invalidate_all();
}

void ImageFileAccess::set_cache_megabytes(double mb) {
    ImageReaderProcess::set_cache_megabytes(mb);
}

KRVStringSet ImageFileAccess::readable_extensions() {
    // The file-name extensions the image library gives the formats we read
    // (texture-map extensions left out: they are not image files a user
    // picks). Kept here so that listing them opens nothing.
    static const char* const k_extensions[] = {
        "tif",  "tiff",                                 // tiff
        "png",                                          // png
        "jpg",  "jpe",  "jpeg", "jif", "jfif", "jfi",   // jpeg
        "exr",  "sxr",  "mxr",                          // openexr
        "dpx",                                          // dpx
        "cin",                                          // cineon
        "bmp",  "dib",                                  // bmp
        "sgi",  "rgb",  "rgba", "bw",  "int",  "inta",  // sgi
        "ppm",  "pgm",  "pbm",  "pnm", "pfm",           // pnm
        "psd",  "pdd",  "psb",                          // psd
        "gif",                                          // gif
        "webp",                                         // webp
        "hdr",  "rgbe",                                 // hdr
        "jp2",  "j2k",  "j2c",                          // jpeg2000
        "tga",  "tpic",                                 // targa
    };
    KRVStringSet result;
    for (const char* ext : k_extensions) {
        result.add(KRVString(ext));
    }
    return result;
}

bool ImageFileAccess::write_image(const std::string& format, const std::string& path,
                                  const RasterBuffer& buffer, const WriteOptions& options,
                                  std::string& message, WriteResult* result) {
    if (result != nullptr) {
        *result = WriteResult();
    }
    if (!buffer.is_valid() || buffer.inq_straight_alpha()) {
        message = "its pixel layout is not supported";
        return false;
    }
    if (TiffFiles::writes(format, options)) {
        return TiffFiles::write_image(path, buffer, options, message, result);
    }
    const Backend& b = backend();
    if (b.calls == nullptr) {
        message = b.failure;
        return false;
    }
    return b.calls->write_image(format, path, buffer, options, message, result);
}

bool ImageFileAccess::write_tiled_tiff(const std::string& path, int width, int height, int spp,
                                       int bits, int tile_edge, const WriteOptions& options,
                                       const TileFetch& fetch, const LevelProgress& progress,
                                       std::string& message, WriteResult* result) {
    if (result != nullptr) {
        *result = WriteResult();
    }
    if (TiffFiles::writes("tiff", options)) {
        return TiffFiles::write_tiled(path, width, height, spp, bits, tile_edge, options, fetch,
                                      progress, message, result);
    }
    const Backend& b = backend();
    if (b.calls == nullptr) {
        message = "Cannot write '" + path + "': " + b.failure;
        return false;
    }
    return b.calls->write_tiled_tiff(path, width, height, spp, bits, tile_edge, options, fetch,
                                     progress, message, result);
}
