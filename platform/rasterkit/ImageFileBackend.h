#pragma once
// ImageFileBackend: the calls into the image library's plug-in
// (lib/celvan/imageio/oiioimagefiles.so, beside the folder holding
// librasterkit.so). ImageFileAccess opens it with dlopen on the first file
// written through the library; the reader process beside it
// (ImageReaderProcess.h) opens it for the first read that needs it (PNG
// files it decodes itself). So programs that never touch such a file never
// load the library and its many dependencies.
//
// Both sides are built from this header in one build; k_version guards
// against a plug-in left over from another one.

#include <cstdint>
#include <string>

#include "platform/rasterkit/ImageFileAccess.h"

struct ImageFileBackend {
    static constexpr int k_version = 3;
    int version = k_version;

    // As ImageFileAccess::open_image, after the caller has made sure path is
    // a regular file, found the reader its first bytes announce (format,
    // as ImageHeaderCheck::format_of names it) and checked its header
    // (ImageHeaderCheck::problem); decoded_budget is the most bytes level 0
    // may take decoded as 16-bit samples. Nothing the library throws
    // leaves any of these calls: it ends in false and a message.
    bool (*open_image)(const std::string& path, const std::string& format, ImageFileInfo& info,
                       std::string& message, std::uint64_t decoded_budget) = nullptr;
    // As ImageFileAccess::read_pixels.
    bool (*read_pixels)(const std::string& path, int level, int x0, int y0, int x1, int y1, int spp,
                        int bits, void* dest, std::size_t dest_row_bytes,
                        std::string& message) = nullptr;
    void (*invalidate)(const std::string& path) = nullptr;
    void (*invalidate_all)() = nullptr;
    void (*set_cache_megabytes)(double mb) = nullptr;
    // Has the plug-in call tick for every piece of pixels the library's
    // readers decode (a run of rows, a tile), from then on; nullptr stops
    // it. The reader counts them as progress (DecodeProgress).
    void (*set_progress)(void (*tick)()) = nullptr;
    // As ImageFileAccess::write_image, for a buffer the caller has checked.
    bool (*write_image)(const std::string& format, const std::string& path,
                        const RasterBuffer& buffer, const ImageFileAccess::WriteOptions& options,
                        std::string& message, ImageFileAccess::WriteResult* result) = nullptr;
    // As ImageFileAccess::write_tiled_tiff.
    bool (*write_tiled_tiff)(const std::string& path, int width, int height, int spp, int bits,
                             int tile_edge, const ImageFileAccess::WriteOptions& options,
                             const ImageFileAccess::TileFetch& fetch,
                             const ImageFileAccess::LevelProgress& progress, std::string& message,
                             ImageFileAccess::WriteResult* result) = nullptr;
};

// The plug-in's one entry point, looked up by this name.
#define CELVAN_IMAGE_FILE_BACKEND_ENTRY "celvan_image_file_backend"
extern "C" const ImageFileBackend* celvan_image_file_backend();
