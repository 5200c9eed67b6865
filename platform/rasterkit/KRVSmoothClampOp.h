#pragma once
// KRVSmoothClampOp: cleans the paper out of a scanned drawing: every tone at
// or above a threshold becomes white, the tones just below it rise to white
// along a soft shoulder, and the strokes keep their grey levels, so a line
// pixel (darker than the line level) is never lightened into paper.
//
// Transfer curve. With the threshold t and the line level l (bytes, 0 .. 255,
// taken as t / 255 and l / 255), k = min(l, t), and a sample value v (0 .. 1):
//   f(v) = v   for v < k: the strokes as they were scanned;
//   f(v) = the cubic from (k, k), slope 1, to (t, 1), slope 0, for k <= v < t:
//          with s = (v - k) / (t - k), h = t - k and d = 1 - k,
//          f = k + h s + (3d - 2h) s^2 + (h - 2d) s^3;
//   f(v) = 1   for v >= t.
// The curve rises monotonically (strictly below t) and its slope has no jump,
// so paper grain, faint dirt and show-through vanish while the strokes keep
// their grey levels and soft edges; for every v below the line level f(v)
// stays below it. Pass the line threshold segmentation uses (the setting
// "ProcessLineThreshold", 128) as the line level. A threshold at or below
// the line level has no shoulder: tones below it stay, the rest turn white.
// Threshold 0 turns everything white. The curve applies to every colour
// sample (grey or red, green and blue alike); alpha is kept, and with alpha
// the curve applies to the straight colour.
#include "platform/rasterkit/PixOpFilter.h"

class KRVSmoothClampOp : public PixOpFilter {
  public:
    // Both held to 0 .. 255.
    explicit KRVSmoothClampOp(int threshold, int line_level = 128);
    ~KRVSmoothClampOp() override;

    std::unique_ptr<PixOpFilter> clone() const override;
    std::unique_ptr<KRVPixmap> new_filtered_pixmap(const KRVPixmap& src) const override;
    bool transform(KRVPixmap& pixmap) const override;

    int inq_threshold() const { return m_threshold; }
    int inq_line_level() const { return m_line_level; }
    // The curve above, for a value and the result from 0 to 1 (values below
    // 0 count as 0).
    double transfer(double v) const;

  private:
    int m_threshold;
    int m_line_level;
};
