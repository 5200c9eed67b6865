#pragma once
// ScanFrameAssembler: turns the frames a scanner sends into one pixmap.
//
// A scanner sends an image as one frame of grey or of interleaved red, green
// and blue samples, or as three frames of one colour each. Samples are 1, 8
// or 16 bits; 16-bit samples come in the machine's byte order, and 1-bit
// samples eight to a byte, the first in the highest bit. A 1-bit grey
// sample of 1 is black; a 1-bit colour sample of 1 is full intensity. Rows
// may carry padding after their pixels, and a scanner that does not know
// the height in advance (a hand scanner) announces -1 lines and stops when
// it is done.
//
// The pixmap has the frames' width and the number of whole rows that came
// (for three frames, the fewest any of them brought); it is grey (type 2 or
// 10) or colour (type 1 or 9), 8 bits for 1- and 8-bit samples and 16 bits
// for 16-bit samples. Its resolution and origin are left at the defaults:
// the caller knows them.
//
// Everything a scanner says is checked: an unknown format or depth, rows
// shorter than their pixels, more data than announced, a frame missing or
// sent twice, or an image beyond the size limits ends in a message.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/rasterkit/KRVPixmap.h"

struct ScanFrameParameters {
    enum Format { grey, rgb, red, green, blue };
    Format format = grey;
    bool last_frame = true;
    int bytes_per_line = 0;
    int pixels_per_line = 0;
    // -1 when the scanner does not know the height in advance.
    int lines = 0;
    // Bits per sample: 1, 8 or 16.
    int depth = 8;
};

class ScanFrameAssembler {
  public:
    // The widest image, in pixels, and the most bytes of frame data one image
    // may bring.
    static constexpr int k_max_width = 131072;
    static constexpr std::uint64_t k_default_max_bytes = 4ull << 30;

    explicit ScanFrameAssembler(std::uint64_t max_bytes = k_default_max_bytes);

    // Forgets everything; the next frame starts a new image.
    void reset();
    // Starts the next frame. False, with the reason, when its parameters
    // cannot be taken (see above) or do not fit the frames before it.
    bool begin_frame(const ScanFrameParameters& parameters, KRVString& error);
    // Adds data to the current frame. False, with the reason, beyond the
    // announced size or the byte limit.
    bool add_data(const unsigned char* data, std::size_t size, KRVString& error);
    // Ends the current frame. True when it brought at least one whole row.
    bool end_frame(KRVString& error);
    // Whether the frames so far make a whole image.
    bool inq_is_complete() const;
    // The image made of the frames; null, with the reason, when they do not
    // make a whole image or memory cannot be had. The frames are dropped
    // either way.
    std::unique_ptr<KRVPixmap> take_image(KRVString& error);

  private:
    struct Frame {
        ScanFrameParameters parameters;
        std::vector<unsigned char> data;
    };
    int rows_of(const Frame& frame) const;
    void convert_row(const Frame& frame, int row, KRVPixmap& image, int channel) const;

    std::uint64_t m_max_bytes;
    std::uint64_t m_total_bytes = 0;
    std::vector<Frame> m_frames;
    bool m_in_frame = false;
};
