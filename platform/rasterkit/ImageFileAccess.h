#pragma once
// ImageFileAccess: rasterkit's one door to image files.
//
// TIFF files of the kinds the suite writes go through libtiff (TiffFiles),
// in the calling process; everything else through OpenImageIO. Files are
// read through that library in a process of its own (ImageReaderProcess),
// started on the first file that needs it, so a fault of its decoders (an
// assertion, a crash, a stall, memory without end) costs that one file,
// never the program: the read fails with "Could not read '<path>': the
// image library stopped while decoding it", and the next file is read in
// a new process. Files are written through the library in this process,
// by its plug-in (see ImageFileBackend.h), opened on the first such write.
// Until a file needs the library, no call here loads it or starts anything.
// When the plug-in or the reader process cannot be opened or started,
// those calls fail with a message saying so.
//
// Reading through the library goes through one image cache in that
// process. A file is only handed to the reader of the format its first
// bytes announce (from a fixed list of still image formats; Targa, which
// has no magic number, when its header reads as one), never to every
// reader OpenImageIO has. Its header is checked first here
// (ImageHeaderCheck, TiffFiles: declared sizes against the limits and the
// file's length) and then by the library's reader before the cache sees
// the file (the cache asserts on some damaged headers), so a damaged or
// hostile file ends in a message, not in a crash, an abort, a stall or a
// huge allocation; nothing the library throws leaves here, and pixels a
// reader could not decode are refused. Writing checks every write the
// library makes. Everything here is thread-safe (reads through the library
// are served one at a time).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/rasterkit/RasterBuffer.h"

// What a file's header says, reduced to what pixmaps hold.
struct ImageFileInfo {
    std::string format;         // OpenImageIO's format name, such as "tiff"
    int width = 0;              // level 0, pixels
    int height = 0;             // level 0, pixels
    int samples_per_pixel = 0;  // 1 grey, 2 grey + alpha, 3 colour, 4 colour + alpha
    int file_bits_per_sample = 0;
    int levels = 1;      // levels the file stores (1 for files without a mipmap)
    bool tiled = false;  // the file is stored in tiles
    double dpi_x = 0;    // 0 when the file records no resolution
    double dpi_y = 0;
    std::vector<std::uint8_t> icc_profile;  // embedded profile, empty when none
    int x_offset = 0;  // the image's pixel offset (its data window's origin), 0 when none
    int y_offset = 0;
};

class ImageFileAccess {
  public:
    // Largest side, largest decoded level-0 size (as 16-bit samples) and
    // most channels a file may claim.
    static constexpr int max_side = 131072;
    static constexpr std::uint64_t max_decoded_bytes = 4ull << 30;
    static constexpr int max_channels = 16;

    // Reads the header of path through the cache. Before the cache sees the
    // file, a reader of its own checks every image and level in it: nothing
    // but a regular file, a flat image within the limits above, tiles and
    // placement that make sense, at most 64 images of 32 levels. With whole
    // (level 0 is to be decoded whole) the decoded level 0 must also fit
    // the image memory setting "ImageCacheMB"; readers that decode tiles on
    // demand pass false. False, with "Could not read '<path>': <reason>" in
    // message, when the file is missing, of no readable format, damaged or
    // beyond the limits, or when the image library stopped while reading
    // it. A hostile file never ends the process. A PNG's resolution, which
    // the file holds in whole pixels per metre, comes back as the simplest
    // dots per inch that the stored number stands for (512/3 for 6719 pixels
    // per metre, not 170.6626): a PNG and a TIFF written at one resolution
    // read back alike.
    static bool open_image(const std::string& path, ImageFileInfo& info, std::string& message,
                           bool whole = true);

    // Reads the rectangle [x0, x1) x [y0, y1) (rows from the top) of one
    // level into dest, as the first spp samples of 8 or 16 bits per sample,
    // premultiplied, with dest_row_bytes between rows. Areas outside the
    // level come back transparent. False, with a message, when any of the
    // pixels cannot be decoded (also on every later call for them) or the
    // image library stopped while decoding them. open_image must have
    // succeeded first.
    static bool read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1,
                            int spp, int bits, void* dest, std::size_t dest_row_bytes,
                            std::string& message);

    // Whether the calling thread's last open_image or read_pixels failed
    // only because the thread gave it up while it waited for the image
    // library (ImageReaderProcess::set_thread_abandon_check): the file is
    // not at fault, and a later call reads it as usual. Callers that
    // remember a file's failure must not remember such a one.
    static bool inq_last_read_abandoned();
    // Whether the calling thread's last open_image or read_pixels failed
    // for a reason that is not the file's own (given up by its thread, the
    // image library's reader lost or not started: see
    // ImageReaderProcess::inq_last_failure_passing). Callers that remember
    // a file's failure keep such a one no longer than the request that met
    // it: the next reads the file again.
    static bool inq_last_failure_passing();

    // Forgets everything cached about path (or every file), so the next
    // read sees the file as it is now on disk.
    static void invalidate(const std::string& path);
    static void invalidate_all();

    // Bounds the cache's memory (megabytes; at least 16).
    static void set_cache_megabytes(double mb);

    // The extensions, lower case without dots, of the still-image formats
    // rasterkit reads.
    static KRVStringSet readable_extensions();

    // Writes buffer as a file of format ("tiff" or "targa") to path exactly
    // (no extension added, no temporary name): TIFFs but JPEG-compressed
    // ones through libtiff, the rest through OpenImageIO's writer.
    // compression: OpenImageIO's name ("none", "lzw", "jpeg", "rle"), and
    // quality for jpeg; dpi > 0 records the resolution in the file. Every
    // write the library makes is checked, and so is the finished file's
    // length. False on failure, with the reason in message (it does not
    // name the file: callers writing a temporary name the final one); the
    // result, when given, says whether writing the file failed (disk full,
    // size limit, I/O error) rather than the library, and how many bytes
    // the file holds.
    struct WriteOptions {
        std::string compression = "none";
        int quality = 90;
        double dpi_x = 0;
        double dpi_y = 0;
    };
    struct WriteResult {
        bool io_failure = false;
        std::uint64_t bytes = 0;
    };
    static bool write_image(const std::string& format, const std::string& path,
                            const RasterBuffer& buffer, const WriteOptions& options,
                            std::string& message, WriteResult* result = nullptr);

    // Writes a tiled, mipmapped TIFF whose levels and tiles come from
    // fetch(level, x0, y0, x1, y1, dest, dest_row_bytes) -> bool. Level 0 is
    // width x height; each further level halves (rounding up) down to 1 x 1.
    // progress(level, levels) may stop the write by answering false.
    using TileFetch = std::function<bool(int level, int x0, int y0, int x1, int y1,
                                         std::uint8_t* dest, std::size_t dest_row_bytes)>;
    using LevelProgress = std::function<bool(int level, int levels)>;
    static bool write_tiled_tiff(const std::string& path, int width, int height, int spp, int bits,
                                 int tile_edge, const WriteOptions& options, const TileFetch& fetch,
                                 const LevelProgress& progress, std::string& message,
                                 WriteResult* result = nullptr);

    // The number of levels of a width x height image halved down to 1 x 1.
    static int level_count(int width, int height) {
        int n = 1;
        while (width > 1 || height > 1) {
            width = width > 1 ? width / 2 : 1;
            height = height > 1 ? height / 2 : 1;
            ++n;
        }
        return n;
    }
    // The size of a side of level n of an image whose side is size.
    static int level_size(int size, int level) {
        const int shifted = size >> (level < 31 ? level : 31);
        return shifted > 1 ? shifted : 1;
    }
};
