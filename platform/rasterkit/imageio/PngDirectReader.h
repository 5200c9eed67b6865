#pragma once
// PngDirectReader: PNG files read in the reader process without the image
// library (see ImageReaderMain.cpp). Loading the library takes its hundreds
// of shared objects, far longer than decoding a frame's PNGs; a program
// that reads only PNG files never needs it.
//
// It serves only what it decodes exactly as the library's cache does (the
// same transforms of the same PNG library: palettes and small depths
// expanded to 8 bits, transparency to alpha, alpha associated, 16 bits in
// the machine's order) and hands everything else on to the library. So a
// file this reader doubts (one the PNG library warns about or fails on,
// one beyond the budget, a level or a sample conversion it does not make)
// gets the library's pixels or the library's message, as before; only a
// file whose pixel data runs on past its image is refused here.
//
// A plain image (8 bits, no palette, no transparency chunk, not
// interlaced: most layers) read whole has its pixel data inflated and
// unfiltered here (PngRowFilters) rather than by the PNG library's row
// decoding, whose filters work a byte at a time, to the same bytes; only a
// file exactly as a sound one is, else the PNG library decodes it.
//
// Each read of all of an image's columns and a run of its rows (the
// program reads an image whole, in bands of rows) is decoded straight into
// the caller's memory, a row at a time, and kept nowhere else; a decode
// stopped at the end of one band goes on at the next. Other reads are
// answered from the image decoded whole, which is then kept, most recently
// used first, while it fits the memory set by set_capacity. At most
// k_most_files files are kept opened: opening one more forgets the one used
// longest ago. Not thread-safe: the reader answers one request at a time.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/rasterkit/ImageFileAccess.h"

class PngDirectReader {
  public:
    static constexpr std::size_t k_most_files = 1024;

    PngDirectReader();
    ~PngDirectReader();
    PngDirectReader(const PngDirectReader&) = delete;
    PngDirectReader& operator=(const PngDirectReader&) = delete;

    // Reads the header of path, a file whose first bytes announce a PNG.
    // Text chunks are skipped, never inflated, and a colour profile is
    // inflated only up to a bound (8 MB, the PNG library's own default).
    // True, with info as the library would give it, when its pixels will be
    // decoded here: the header reads without a word from the PNG library,
    // and its level 0, as 16-bit samples (what the program weighs a read of
    // it as), fits budget (the library refuses beyond that, with its own
    // message). False leaves info alone.
    bool open(const std::string& path, std::uint64_t budget, ImageFileInfo& info);
    // Whether path was opened here (and not forgotten since).
    bool is_open(const std::string& path) const;
    // As ImageFileBackend::read_pixels for a file opened here: level 0,
    // spp of its first channels (2 only for grey with alpha), 8 or 16 bits
    // (16-bit samples read as 8 rounded to the nearest, as the library
    // converts them). handed_on when the pixels are to be read through the
    // library instead: the file does not decode cleanly, changed since it
    // was opened, or the request asks for a conversion this reader does not
    // make; the file is then forgotten here, and dest may hold part of its
    // pixels. refused, with why in refusal (words to follow "Could not read
    // '<path>': "), when the file is hostile in a way the library would
    // spend long on: its pixel data goes on past its image (only a bounded
    // amount of it is inflated). It stays opened here, so that it is
    // refused again.
    enum class Read { done, handed_on, refused };
    Read read(const std::string& path, int level, int x0, int y0, int x1, int y1, int spp, int bits,
              void* dest, std::size_t dest_row_bytes, std::string& refusal);
    void forget(const std::string& path);
    void forget_all();
    // The most bytes of decoded images kept between requests.
    void set_capacity(std::uint64_t bytes);
    std::uint64_t inq_kept_bytes() const { return m_kept; }

    // What the header says, after the transforms the library applies.
    struct Header {
        int width = 0;
        int height = 0;
        int channels = 0;  // 1 grey, 2 grey + alpha, 3 colour, 4 colour + alpha
        int bits = 0;      // 8 or 16
        bool srgb = false;
        double file_gamma = 0;  // the gAMA chunk's value, 0 when none
        // Grey, grey and alpha, colour or colour and alpha of 8 bits, not
        // interlaced, without a transparency chunk: the pixels are the
        // file's rows unfiltered, which this reader decodes itself.
        bool plain = false;
    };

  private:
    struct Image {
        std::string path;
        Header header;
        std::unique_ptr<std::uint8_t[]> pixels;  // decoded whole; none until then
        std::size_t size = 0;
    };
    struct Stream;

    Image* find(const std::string& path);
    // Decodes rows [y0, y1) of image into out, going on with the decode
    // under way when it stopped at y0; nullopt when the request cannot be
    // streamed (an interlaced image not read whole as it is stored, or rows
    // not starting where a decode can).
    std::optional<Read> stream(const Image& image, int y0, int y1, int spp, int bits,
                               std::uint8_t* out, std::size_t dest_row_bytes);
    Read decode_whole(Image& image);
    // Decodes all of a plain image (Header::plain) into out, in the file's
    // samples, without the PNG library's row decoding; false, with out
    // written in part, when the file is not exactly as a sound one is: it
    // is then decoded as any other.
    bool decode_plain(const Image& image, std::uint8_t* out, std::size_t dest_row_bytes);
    void make_room();

    std::list<Image> m_images;  // most recently used first
    std::unordered_map<std::string, std::list<Image>::iterator> m_index;
    std::unique_ptr<Stream> m_stream;
    std::uint64_t m_capacity = 256ull << 20;
    std::uint64_t m_kept = 0;
};
