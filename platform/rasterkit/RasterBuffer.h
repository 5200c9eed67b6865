#pragma once
// RasterBuffer: a view of pixel rows that someone else owns.
//
// The encoders and readers of the file formats work on this view, so they
// serve pixmaps and any other pixel store alike. Rows run from the top; a
// pixel is samples_per_pixel samples of 8 or 16 bits (16-bit samples in the
// machine's byte order). With 2 or 4 samples the last one is alpha; 1 and 2
// samples are grey. Colour samples are premultiplied by alpha unless
// straight_alpha says otherwise.

#include <cstddef>
#include <cstdint>

class RasterBuffer {
  public:
    RasterBuffer() = default;
    // A view of data; bytes_per_row 0 means tightly packed rows.
    RasterBuffer(const void* data, int width, int height, int samples_per_pixel,
                 int bits_per_sample, std::size_t bytes_per_row = 0, bool straight_alpha = false);

    const std::uint8_t* inq_data() const { return m_data; }
    int inq_width() const { return m_width; }
    int inq_height() const { return m_height; }
    int inq_samples_per_pixel() const { return m_spp; }
    int inq_bits_per_sample() const { return m_bps; }
    std::size_t inq_bytes_per_row() const { return m_row_bytes; }
    bool inq_alpha() const { return m_spp == 2 || m_spp == 4; }
    bool inq_is_grey() const { return m_spp == 1 || m_spp == 2; }
    bool inq_straight_alpha() const { return m_straight; }

    // True when the view describes something the encoders can read: data,
    // positive size, 1 to 4 samples of 8 or 16 bits and rows long enough.
    bool is_valid() const;

    // The start of row y (0 at the top).
    const std::uint8_t* row(int y) const {
        return m_data + static_cast<std::size_t>(y) * m_row_bytes;
    }

    // Pixel (x, y) as premultiplied red, green, blue and alpha, each scaled
    // to 0..65535 (8-bit samples are multiplied by 257). Grey fills all
    // three colours; no alpha gives 65535. A straight-alpha view is
    // premultiplied here.
    void read_rgba16(int x, int y, std::uint16_t out[4]) const;

  private:
    const std::uint8_t* m_data = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_spp = 0;
    int m_bps = 0;
    std::size_t m_row_bytes = 0;
    bool m_straight = false;
};
