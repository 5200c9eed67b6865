#pragma once
// KRVSmoothClampOp: cleans the paper out of a scanned drawing by clamping
// everything at or above a threshold to white, with a soft shoulder below it
// so that the lines keep their anti-aliased edges.
//
// Transfer curve. With the threshold t (a byte, 0 .. 255, taken as t / 255)
// and a sample value v (0 .. 1), x = v / t and the result is
//   f(x) = 4x / 3                for x <= 1/2,
//   f(x) = 1 - 4 (1 - x)^2 / 3   for 1/2 <= x <= 1,
//   f(x) = 1                     for x >= 1.
// The curve starts at black (f(0) = 0), rises in a straight line through the
// dark tones, bends smoothly (its slope is continuous, falling to 0 at the
// threshold) and reaches white exactly at the threshold, so paper grain,
// faint dirt and show-through above the threshold vanish while the strokes
// keep their grey levels and soft edges. Threshold 0 turns everything white.
// The curve applies to every colour sample (grey or red, green and blue
// alike); alpha is kept, and with alpha the curve applies to the straight
// colour.
#include "platform/rasterkit/PixOpFilter.h"

class KRVSmoothClampOp : public PixOpFilter {
  public:
    explicit KRVSmoothClampOp(int threshold);
    ~KRVSmoothClampOp() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
    bool transform(KRVPixmap& pixmap) const override;

    // The threshold, held to 0 .. 255.
    int inq_threshold() const { return m_threshold; }
    // The curve above, for a value and the result from 0 to 1.
    double transfer(double v) const;

  private:
    int m_threshold;
};
