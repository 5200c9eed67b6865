#pragma once
// LzwTiffEncoder: writes an image as a striped TIFF file, LZW-compressed
// with horizontal differencing, the way the TIFF writer of the image library
// would, but with its strips compressed side by side.
//
// A frame of a few megapixels takes far longer to compress than to render;
// compressed on one thread it holds up a run whenever fewer frames are under
// way than there are cores. TIFF compresses each strip on its own, so the
// strips are compressed on the pixel kernels' threads (PixelParallel), a few
// at a time so that little memory is held, and written in order.
//
// The file: little-endian, one image of 32-row strips, contiguous samples,
// RGB (three or four samples) or minimum-is-black grey (one or two), alpha
// recorded as associated, unsigned samples, top-left orientation, the
// resolution in dots per inch when given, software "Celvan" and the time of
// writing. Readers see the same pixels and resolution as in the library's
// file.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/rasterkit/RasterBuffer.h"

class LzwTiffEncoder {
  public:
    // Rows in every strip but the last.
    static constexpr int k_rows_per_strip = 32;

    struct Outcome {
        // Bytes in the file written.
        std::uint64_t bytes = 0;
        // Whether the failure was a write to the file that did not take (a
        // full disk, a file-size limit): message is then that error's text.
        bool io_failure = false;
        std::string message;
    };

    // Whether write takes image: a valid view with associated alpha (when it
    // has alpha), small enough that the file stays within a classic TIFF's
    // 4 GB even when nothing compresses.
    static bool can_write(const RasterBuffer& image);

    // Writes image to path (created, or emptied when it is there; a link
    // there is not followed), recording dpi_x and dpi_y when both are
    // positive. False, with outcome->message, when the image is not one
    // can_write takes, memory cannot be had or the file cannot be opened,
    // written or closed whole. Every write is checked: a file cut short is a
    // failure, never a success.
    static bool write(const std::string& path, const RasterBuffer& image, double dpi_x,
                      double dpi_y, Outcome* outcome);

    // The LZW code of one strip's bytes, as TIFF has it: 9- to 12-bit codes,
    // high bit first, starting with a clear code and ending with the end
    // code; the table is cleared when it is full. Replaces out's contents.
    static void compress(const std::uint8_t* data, std::size_t size,
                         std::vector<std::uint8_t>& out);
};
