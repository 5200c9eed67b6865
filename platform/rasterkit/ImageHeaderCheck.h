#pragma once
// ImageHeaderCheck: what an image file's first bytes announce, and whether
// what its header declares can be read at all, decided by reading the file
// here before any image library sees it.
//
// The image library's readers trust their headers: a 13-byte GIF that
// claims a 65535 x 65535 screen makes one allocate 16 GB, another claims
// user data or a frame no file of its size could hold, a Cineon file cut
// after its header reads as whatever memory held. So every declared size
// is held to the limits (ImageFileAccess::max_side, max_channels, the
// decoded-memory budget) and to the file's own length: pixel data that
// must be stored plainly must lie inside the file, and compressed data
// must be enough to make the pixels it claims. Reading here never
// allocates by what a header claims and never reads a byte past the file.

#include <cstdint>
#include <string>

class ImageHeaderCheck {
  public:
    // The reader a file's first bytes announce: "tiff", "png", "jpeg",
    // "openexr", "dpx", "cineon", "bmp", "sgi", "pnm", "psd", "gif",
    // "webp", "hdr" or "jpeg2000" by their magic numbers; "targa", which
    // has none, when the file starts with a sound Targa header; empty
    // otherwise (not an image file of a readable type, or unreadable).
    // The file's name plays no part.
    static std::string format_of(const std::string& path);

    // Why the header of path, read as `format`, cannot be read within the
    // limits: a side or channel count beyond ImageFileAccess's limits,
    // level 0 needing more than `budget` bytes decoded as 16-bit samples,
    // pixel data placed outside the file or cut short, data too small to
    // decode to the pixels it claims, a colour-mapped Targa with a pixel
    // naming an entry past its colour map (its pixels are read for that,
    // as far as the file goes), a progressive JPEG without all its scans
    // or its end marker, or a header damaged beyond reading. Empty when
    // the file may go to the library's reader.
    static std::string problem(const std::string& path, const std::string& format,
                               std::uint64_t budget);
};
