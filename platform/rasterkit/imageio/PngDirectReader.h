#pragma once
// PngDirectReader: PNG files read in the reader process without the image
// library (see ImageReaderMain.cpp). Loading the library takes its hundreds
// of shared objects, far longer than decoding a frame's PNGs; a program
// that reads only PNG files never needs it.
//
// It serves only what it decodes exactly as the library's cache does (the
// same transforms of the same PNG library: palettes and small depths
// expanded to 8 bits, transparency to alpha, alpha associated, 16 bits in
// the machine's order) and hands everything else on: any call answering
// false means "read it through the library". So a file this reader doubts
// (one the PNG library warns about or fails on, one beyond the memory it
// may keep, a level or a sample conversion it does not make) gets the
// library's pixels or the library's message, as before.
//
// Decoded images are kept, most recently used first, within the memory
// set by set_capacity; the image being read is always kept. Not
// thread-safe: the reader answers one request at a time.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/rasterkit/ImageFileAccess.h"

class PngDirectReader {
  public:
    // Reads the header of path, a file whose first bytes announce a PNG.
    // Text chunks are skipped, never inflated, and a colour profile is
    // inflated only up to a bound (8 MB, the PNG library's own default).
    // True, with info as the library would give it, when its pixels will be
    // decoded here: the header reads without a word from the PNG library,
    // its level 0, as 16-bit samples, fits budget (the library refuses
    // beyond that, with its own message), and decoded it is no larger than
    // set_largest allows (the library reads larger ones a band at a time
    // rather than whole). False leaves info alone.
    bool open(const std::string& path, std::uint64_t budget, ImageFileInfo& info);
    // Whether path was opened here (and not forgotten since).
    bool is_open(const std::string& path) const;
    // As ImageFileBackend::read_pixels for a file opened here: level 0,
    // spp of its first channels (2 only for grey with alpha), 8 or 16 bits.
    // handed_on when the pixels are to be read through the library instead:
    // the file does not decode cleanly, changed since it was opened, or the
    // request asks for a conversion this reader does not make; the file is
    // then forgotten here. refused, with why in refusal (words to follow
    // "Could not read '<path>': "), when the file is hostile in a way the
    // library would spend long on: its pixel data goes on past its image
    // (only a bounded amount of it is inflated). It stays opened here, so
    // that it is refused again.
    enum class Read { done, handed_on, refused };
    Read read(const std::string& path, int level, int x0, int y0, int x1, int y1, int spp, int bits,
              void* dest, std::size_t dest_row_bytes, std::string& refusal);
    void forget(const std::string& path);
    void forget_all();
    // The most bytes of decoded images kept between requests.
    void set_capacity(std::uint64_t bytes);
    // The largest image, decoded, that is read here.
    void set_largest(std::uint64_t bytes) { m_largest = bytes; }
    std::uint64_t inq_kept_bytes() const { return m_kept; }

    // What the header says, after the transforms the library applies.
    struct Header {
        int width = 0;
        int height = 0;
        int channels = 0;  // 1 grey, 2 grey + alpha, 3 colour, 4 colour + alpha
        int bits = 0;      // 8 or 16
        bool srgb = false;
        double file_gamma = 0;  // the gAMA chunk's value, 0 when none
    };

    // Decoded samples: memory left as it comes until decoded into.
    struct Pixels {
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };

  private:
    struct Image {
        std::string path;
        Header header;
        Pixels pixels;  // none until first read
    };

    Image* find(const std::string& path);
    void make_room(const Image& keep);

    std::list<Image> m_images;  // most recently used first
    std::uint64_t m_capacity = 256ull << 20;
    std::uint64_t m_largest = 256ull << 20;
    std::uint64_t m_kept = 0;
};
