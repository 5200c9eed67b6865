#pragma once
// ImageFileAccess: rasterkit's one door to OpenImageIO.
//
// Reading goes through one process-wide image cache. A file is only handed
// to the reader of the format its first bytes announce (from a fixed list of
// still image formats; Targa, which has no magic number, when none does),
// never to every reader OpenImageIO has, and its header is
// checked against size limits before any pixel is decoded, so a damaged or
// hostile file ends in a message, not in a crash or a huge allocation.
// Everything here is thread-safe.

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
};

class ImageFileAccess {
  public:
    // Largest side and largest decoded level-0 size a file may claim.
    static constexpr int max_side = 131072;
    static constexpr std::uint64_t max_decoded_bytes = 4ull << 30;
    static constexpr int max_channels = 16;

    // Reads the header of path through the cache. False, with a message for
    // the user in message, when the file is missing, of no readable format,
    // damaged or beyond the limits above.
    static bool open_image(const std::string& path, ImageFileInfo& info, std::string& message);

    // Reads the rectangle [x0, x1) x [y0, y1) (rows from the top) of one
    // level into dest, as the first spp samples of 8 or 16 bits per sample,
    // premultiplied, with dest_row_bytes between rows. Areas outside the
    // level come back transparent. False, with a message, when the pixels
    // cannot be decoded. open_image must have succeeded first.
    static bool read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1,
                            int spp, int bits, void* dest, std::size_t dest_row_bytes,
                            std::string& message);

    // Forgets everything cached about path (or every file), so the next
    // read sees the file as it is now on disk.
    static void invalidate(const std::string& path);
    static void invalidate_all();

    // Bounds the cache's memory (megabytes; at least 16).
    static void set_cache_megabytes(double mb);

    // The extensions, lower case without dots, of the still-image formats
    // rasterkit reads.
    static KRVStringSet readable_extensions();

    // Writes buffer through OpenImageIO's writer of format ("tiff" or
    // "targa") to path exactly (no extension added, no temporary name).
    // compression: OpenImageIO's name ("none", "lzw", "jpeg", "rle"), and
    // quality for jpeg; dpi > 0 records the resolution in the file. False,
    // with a message, on failure.
    struct WriteOptions {
        std::string compression = "none";
        int quality = 90;
        double dpi_x = 0;
        double dpi_y = 0;
    };
    static bool write_image(const std::string& format, const std::string& path,
                            const RasterBuffer& buffer, const WriteOptions& options,
                            std::string& message);

    // Writes a tiled, mipmapped TIFF whose levels and tiles come from
    // fetch(level, x0, y0, x1, y1, dest, dest_row_bytes) -> bool. Level 0 is
    // width x height; each further level halves (rounding up) down to 1 x 1.
    // progress(level, levels) may stop the write by answering false.
    using TileFetch = std::function<bool(int level, int x0, int y0, int x1, int y1,
                                         std::uint8_t* dest, std::size_t dest_row_bytes)>;
    using LevelProgress = std::function<bool(int level, int levels)>;
    static bool write_tiled_tiff(const std::string& path, int width, int height, int spp, int bits,
                                 int tile_edge, const WriteOptions& options, const TileFetch& fetch,
                                 const LevelProgress& progress, std::string& message);

    // The number of levels of a width x height image halved down to 1 x 1.
    static int level_count(int width, int height);
    // The size of level n of a width x height image.
    static int level_size(int size, int level);
};
