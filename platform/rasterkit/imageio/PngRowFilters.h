#pragma once
// PngRowFilters: undoes the filter a PNG encoder put on a row of bytes
// (none, sub, up, average, Paeth), exactly as every PNG decoder must. The
// PNG library the reader links was built without its vector forms, and its
// byte-at-a-time Paeth filter was the largest part of decoding the layers
// of a scene: this one works a pixel at a time, and writes each row once,
// from the inflated data into the caller's memory.

#include <cstddef>
#include <cstdint>

namespace PngRowFilters {

// Writes row (bytes long, pixels of bpp bytes, 1 to 8) from filtered, the
// row as inflated, undoing filter type (0 to 4), given the row above as
// decoded (prior, null for the first row). False for an unknown filter
// type; row is then left as it was.
bool unfilter(int type, const std::uint8_t* filtered, std::uint8_t* row, const std::uint8_t* prior,
              std::size_t bytes, int bpp);

// Undoes the Paeth filter on two rows one after the other at once (first
// over prior, second over first), the second a pixel behind the first, so
// that a pass over the pair takes about as long as one over a row. False,
// with nothing written, where it cannot (pixels of other than 3 or 4
// bytes, no row above, no vector instructions): unfilter each row then.
bool unpaeth_two(const std::uint8_t* filtered_first, const std::uint8_t* filtered_second,
                 std::uint8_t* first, std::uint8_t* second, const std::uint8_t* prior,
                 std::size_t bytes, int bpp);

// The same over four rows one after the other (each over the one before,
// the first over prior), each a pixel behind the one above it, where the
// processor has 256-bit vectors; false, with nothing written, where it
// cannot: unpaeth_two then.
bool unpaeth_four(const std::uint8_t* const filtered[4], std::uint8_t* const rows[4],
                  const std::uint8_t* prior, std::size_t bytes, int bpp);

}  // namespace PngRowFilters
