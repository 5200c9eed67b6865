#pragma once
// TiffFiles: the TIFF files the suite reads and writes most, read and
// written through libtiff itself rather than the image library's plug-in,
// so that a program whose files are all TIFFs never loads that library and
// its many dependencies. ImageFileAccess sends files here first.
//
// Written here: striped images of 1 to 4 samples of 8 or 16 bits,
// uncompressed or LZW (with horizontal differencing), and the tiled,
// mipmapped files of write_tiled_tiff, with the same tags as the library
// writes: RGB or minimum-is-black grey, alpha recorded as associated,
// unsigned samples, top-left orientation, 32-row strips or the tiles asked
// for, the resolution in inches when given, software "Celvan" and the time
// of writing; levels after the first are reduced-resolution images and
// every one is marked a plain texture, so both readers find the levels.
// JPEG-compressed files are left to the library.
//
// Read here: TIFF files whose first image is 1 (grey), 2 (grey and
// alpha), 3 (RGB) or 4 (RGB and alpha) contiguous unsigned samples of 8 or
// 16 bits, top-left, without placement, in any compression libtiff decodes
// but JPEG; alpha marked associated, or straight (unassociated, as many
// programs write it), which is premultiplied as it is read, to the same
// values as the library gives. Other TIFFs (unmarked extra samples, a
// palette, float samples, ...) and other formats are left to the library.
// Every TIFF, whichever reader takes it, is checked here first: every
// image in it within the limits, in a compression libtiff can decode, with
// every strip or tile inside the file, and tiles no larger than their
// image (each side rounded up to 16, or 1024 pixels when that is larger)
// nor than the budget. A hostile or damaged TIFF ends in a message, never
// in a crash, a huge allocation or pixels never decoded.
// Nothing is cached: each read decodes the strips or tiles it needs.
// Everything here is thread-safe.

#include <cstdint>
#include <string>

#include "platform/rasterkit/ImageFileAccess.h"

class TiffFiles {
  public:
    enum class Read {
        done,         // the file was read here
        failed,       // the file is a TIFF of a kind read here, but damaged or beyond limits
        not_handled,  // not a TIFF, or a kind left to the image library
    };

    // As ImageFileAccess::open_image for a regular file at path; budget is
    // the most bytes level 0 may take decoded as 16-bit samples. On failed,
    // message is "Could not read '<path>': <reason>". A TIFF of a kind left
    // to the library is still refused here (failed) when a check above fails.
    static Read open_image(const std::string& path, ImageFileInfo& info, std::string& message,
                           std::uint64_t budget);

    // As ImageFileAccess::read_pixels, for a file open_image answered done
    // for. Samples past those the file has come back 0; 16-bit samples
    // read as 8 bits round to the nearest, 8-bit ones read as 16 are
    // multiplied by 257, as the library converts them.
    static bool read_pixels(const std::string& path, int level, int x0, int y0, int x1, int y1,
                            int spp, int bits, void* dest, std::size_t dest_row_bytes,
                            std::string& message);

    // Whether write_image and write_tiled take files of this format and
    // compression.
    static bool writes(const std::string& format, const ImageFileAccess::WriteOptions& options);

    // As ImageFileAccess::write_image and write_tiled_tiff, for options
    // writes() takes and a buffer the caller has checked.
    static bool write_image(const std::string& path, const RasterBuffer& buffer,
                            const ImageFileAccess::WriteOptions& options, std::string& message,
                            ImageFileAccess::WriteResult* result);
    static bool write_tiled(const std::string& path, int width, int height, int spp, int bits,
                            int tile_edge, const ImageFileAccess::WriteOptions& options,
                            const ImageFileAccess::TileFetch& fetch,
                            const ImageFileAccess::LevelProgress& progress, std::string& message,
                            ImageFileAccess::WriteResult* result);

    // The text of the DateTime tag the suite's TIFF writers record: now,
    // in local time ("YYYY:MM:DD HH:MM:SS"); empty when the local time
    // cannot be had.
    static std::string time_of_writing();
};
