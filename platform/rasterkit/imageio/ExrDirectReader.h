#pragma once
// ExrDirectReader: OpenEXR files read in the reader process without the
// image library (see ImageReaderMain.cpp), through the OpenEXR library that
// the image library itself decodes them with. Loading the image library
// takes its hundreds of shared objects and far more memory than a frame's
// layers; a program that reads only OpenEXR, PNG and TIFF files never
// needs it.
//
// It serves only what it reads exactly as the library's plug-in does: the
// same header facts, the same decoded samples (the same decoder, for every
// compression), converted to 8 or 16 bits as the library converts them.
// Everything else it hands on to the library, which reads the file or says
// why it cannot: a file of several parts or of deep pixels, channels other
// than R, G, B (A) or Y (A) or of mixed sample types, sub-sampled channels,
// a ripmap, a header naming a profile or a resolution of its own, a size
// beyond the budget or the library's limits, and any file the OpenEXR
// library fails on, at its header or at its pixels. Nothing is ever
// refused here: a file this reader doubts gets the library's pixels or the
// library's words.
//
// Files are read in pieces by nature (scanline chunks, tiles), so a read
// decodes only the chunks or tiles its rectangle needs, a few rows at a
// time, straight into the caller's memory: nothing decoded is kept between
// requests. The file last read stays open, so that a band of rows read after
// the one before it goes on from there (a chunk both bands need is decoded
// once). At most k_most_files files are kept opened: opening one more
// forgets the one used longest ago. Not thread-safe: the reader answers one
// request at a time.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/rasterkit/ImageFileAccess.h"

class ExrDirectReader {
  public:
    static constexpr std::size_t k_most_files = 1024;

    ExrDirectReader();
    ~ExrDirectReader();
    ExrDirectReader(const ExrDirectReader&) = delete;
    ExrDirectReader& operator=(const ExrDirectReader&) = delete;

    // Reads the header of path, a file whose first bytes announce OpenEXR.
    // True, with info as the library gives it, when its pixels will be read
    // here (see above): among other things its level 0, as 16-bit samples,
    // fits budget (the library refuses beyond that, with its own message).
    // False leaves info alone, and path is not opened here.
    bool open(const std::string& path, std::uint64_t budget, ImageFileInfo& info);
    // Whether path was opened here (and not forgotten since).
    bool is_open(const std::string& path) const;
    // As ImageFileBackend::read_pixels for a file opened here: a level the
    // file stores that halves as the program's levels do, spp of its first
    // channels (R, G, B, A or Y, A; 2 only for grey with alpha), 8 or 16
    // bits, each sample scaled, rounded and clamped as the library converts
    // it (below 0 and not-a-number read 0, above 1 the largest); what lies
    // outside the level reads 0. handed_on when the pixels are to be read
    // through the library instead: the OpenEXR library fails on them (a
    // chunk damaged or missing), the file changed since it was opened, or
    // the request is one this reader does not make; the file is then
    // forgotten here, and dest may hold part of its pixels.
    enum class Read { done, handed_on };
    Read read(const std::string& path, int level, int x0, int y0, int x1, int y1, int spp, int bits,
              void* dest, std::size_t dest_row_bytes);
    void forget(const std::string& path);
    void forget_all();

    // What the header says of a file read here.
    struct Header {
        int width = 0;  // level 0: the data window
        int height = 0;
        int x = 0;  // the data window's origin
        int y = 0;
        int channels = 0;     // 1 Y, 2 Y A, 3 R G B, 4 R G B A
        int sample_type = 0;  // the OpenEXR library's: 0 unsigned int, 1 half, 2 float
        int tile_width = 0;   // 0 for a file of scanlines
        int tile_height = 0;
        int levels = 1;  // the levels read here: those that halve as the program's do
        bool operator==(const Header&) const = default;
    };

  private:
    struct Image {
        std::string path;
        Header header;
    };
    struct Source;

    Image* find(const std::string& path);
    // The open file of image, opened now if it is not the one kept open;
    // null when it cannot be opened as it was.
    Source* source_of(const Image& image);
    void read_scanlines(Source& source, int x0, int x1, int y0, int y1, int runs, int spp, int bits,
                        std::uint8_t* out, std::size_t dest_row_bytes);
    void read_tiles(Source& source, int level, int x0, int x1, int y0, int y1, int runs, int spp,
                    int bits, std::uint8_t* out, std::size_t dest_row_bytes);

    std::list<Image> m_images;  // most recently used first
    std::unordered_map<std::string, std::list<Image>::iterator> m_index;
    std::unique_ptr<Source> m_source;
};
