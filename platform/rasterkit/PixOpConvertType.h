#pragma once
// PixOpConvertType: changes a pixmap's samples per pixel and bits per sample,
// for example to 8 bits before a display or a writer that takes no more.
//
// Pixels convert as KRVPixmap::copy converts them (grey and colour by luma or
// repetition, alpha added as opaque or dropped leaving the colour as over
// black). From 16 to 8 bits each sample is rounded to the nearest (v / 257)
// when `round` is set, and cut to its high byte (v >> 8) otherwise; from 8
// to 16 bits v becomes v x 257. A pixmap already of the asked type is left
// as it is.
#include "platform/rasterkit/PixOpFilter.h"

class PixOpConvertType : public PixOpFilter {
  public:
    // samples_per_pixel 1 to 4 and bits_per_sample 8 or 16; anything else
    // makes a filter that refuses every pixmap.
    PixOpConvertType(int samples_per_pixel, int bits_per_sample, bool round = true);
    ~PixOpConvertType() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
    bool transform(KRVPixmap& pixmap) const override;

    int inq_samples_per_pixel() const { return m_spp; }
    int inq_bits_per_sample() const { return m_bps; }

  private:
    int m_spp;
    int m_bps;
    bool m_round;
};
