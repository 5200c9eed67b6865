#pragma once
// RgnLyrGapFinder: finds the gaps in a drawing's region lines that the Gap
// Fix tool closes, and traces the path it previews.
//
// Made from a drawing, it copies the line pixels (labelled on layer 1) and
// the dpi, so it keeps working after the drawing is given back or changed;
// the tool makes a new one after each fix. Pixels are drawing pixels, x
// right and y up.
//
// A gap along a segment is a run of pixels of the segment's pixel line that
// are not line pixels, with a line pixel right before and right after it on
// the segment, and at most max_gap pixels long. max_gap is
// max(3, round(dpi x "GapFixMaxLength")), the setting in inches (0.2).
// Pixels handed to set_boundary count as line pixels from then on, inside
// the finder only, so each search finds the next gap.
//
// A gap found is answered as the pixels that close it as wide as the line
// is at its two ends (measured across the way the line runs at each end, at
// the end and a few pixels back along it, at most max_gap / 2): the band
// between the middles of the two ends, its width changing evenly from one
// end to the other, carried back along the line at each end where a gap cut
// across the line at a slant, or a pen's narrowing end, leaves the line
// narrower than its width (an end over twice as wide as the other is a line
// met across, and takes the other's width and middle), without pixels that
// are lines already, in order from the first end. Where either end is one
// pixel wide the run's own pixels are the answer.
//
// Nothing reads outside the copied bitmap: an end outside the drawing gives
// an empty list, and searches keep to the drawing.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/krvlib/IntVector2.h"

class Drawing;

class RgnLyrGapFinder {
  public:
    // The setting's default, in inches.
    static constexpr double default_max_length = 0.2;
    // How many pixels find_path may expand before it gives up.
    static constexpr int default_max_expansions = 1000000;
    // How far around its two ends find_path may wander, in pixels.
    static constexpr int search_margin = 32;

    // A null drawing gives a finder of an empty bitmap; an unprocessed one a
    // bitmap of its size without line pixels.
    explicit RgnLyrGapFinder(const Drawing* d);
    // Makes the finder as new for d (marks, settings and the last path's
    // state dropped), keeping the bitmap's memory when the size is unchanged.
    void reload(const Drawing* d);

    int inq_width() const { return m_w; }
    int inq_height() const { return m_h; }
    // Whether (x, y) is a line pixel, copied or marked; false outside.
    bool is_line(int x, int y) const;

    int inq_max_gap() const { return m_max_gap; }
    void set_max_gap(int n) { m_max_gap = n; }
    int inq_max_expansions() const { return m_max_expansions; }
    // Tests lower it; values below 1 count as 1.
    void set_max_expansions(int n) { m_max_expansions = n < 1 ? 1 : n; }

    // The cheapest 8-connected path from `from` to `to`, both ends included:
    // a step costs 10 (14 diagonally) onto a line pixel and eight times that
    // onto any other, so the path keeps to the lines where it can. The
    // search stays within the box of the two ends grown by search_margin
    // (clipped to the drawing) and expands at most inq_max_expansions()
    // pixels; past that, or when the box is too large to search (over 2^28
    // pixels, or memory for it cannot be had), it answers the straight pixel
    // line between the ends.
    // Equal ends give that one pixel; an end outside the drawing an empty
    // list. New list, owned by the caller.
    std::unique_ptr<IntPoint2PixList> find_path(const IntVector2& from, const IntVector2& to);
    // Whether the last find_path gave up at its budget.
    bool inq_last_path_gave_up() const { return m_gave_up; }

    // The first gap along the pixel line from -> to, nearest `from` first;
    // empty when there is none or an end is outside the drawing. A run
    // through a nick in a line's edge, where the line joins the pixels on
    // its two sides right beside it, is no gap. O(length).
    std::unique_ptr<IntPoint2PixList> find_gap_along_path(const IntVector2& from,
                                                          const IntVector2& to);
    // The first gap along the path find_path traces between the line
    // pixels nearest to from and to (within reach pixels in x and y), for a
    // drag from a line to a line along a curve, which the straight segment
    // between the ends leaves. The path keeps to the lines, so it leaves
    // them only across a gap (or where going round by the lines costs more
    // than eight times the way across): a run it takes off the lines counts
    // as a gap only when no line joins its two ends within max_gap pixels
    // of them, so a path cutting across a bend of one line closes nothing.
    // Empty when there is none, or an end is outside the drawing or has no
    // line within reach (a drag on the paper beside a line closes nothing).
    std::unique_ptr<IntPoint2PixList> find_gap_along_traced_path(const IntVector2& from,
                                                                 const IntVector2& to, int reach);

    // The same for a hand that does not keep exactly to the line (a drag at
    // a small zoom is off by a pixel or two): a pixel of the walk counts as
    // on the line when a line pixel lies within reach pixels of it (in x and
    // in y). The first run of the walk that is not, between two that are, is
    // closed between the line pixels nearest to its two ends: the answer is
    // the pixel line joining those two, without them, when it is at most
    // max_gap + 2 x reach pixels long, and when no line joins those two
    // pixels near by (a drag straying from a curved line, or across the
    // soft edge of one, finds no gap there); widened as above. Empty
    // otherwise.
    std::unique_ptr<IntPoint2PixList> find_gap_near_path(const IntVector2& from,
                                                         const IntVector2& to, int reach);

    // Marks the listed pixels as line pixels of the finder (pixels outside
    // the drawing are skipped). True when one was newly marked.
    bool set_boundary(const IntPoint2PixList& pixels);

    // One end of a gap closed as wide as the line: the middle of the
    // closing there, the way the line runs there (a unit vector, from the
    // line into the gap), how far back along the line the closing fills
    // its width (0 for none), and whether the end is a line met across (a
    // crossbar a stem stops short of), whose look is not the broken line's.
    struct ClosingEnd {
        double x = 0, y = 0;
        double dx = 0, dy = 0;
        double depth = 0;
        bool met_across = false;
    };
    // The two ends of the gap the last find_gap_* answered, the first end
    // first; false when it answered none, or a gap its own pixels close (a
    // line one pixel wide).
    bool inq_last_ends(ClosingEnd* first, ClosingEnd* second) const;

  private:
    // The first gap along the pixels pts, widened. A run whose two ends a
    // line joins within k_edge_nick_margin pixels of them (a nick in the
    // line's edge) is passed over; with apart, one they are joined by
    // within the largest gap of them too.
    std::unique_ptr<IntPoint2PixList> first_gap_on(const std::vector<IntVector2>& pts, bool apart);
    // The gap's closing pixels as wide as the line at a and b, the line
    // pixels before and after it; the gap itself where that is one pixel.
    // Keeps the closing's ends for inq_last_ends.
    std::unique_ptr<IntPoint2PixList> widen(std::unique_ptr<IntPoint2PixList> gap,
                                            const IntVector2& a, const IntVector2& b);
    // Where a broken line ends: the way the line runs into the gap there (a
    // unit vector), its own way as the middles of its full width give it,
    // the nearest of those middles, their mean, the band's middle at the
    // end (on the line through those middles, level with the end), the
    // line's width there, how far back along the line the band is carried
    // (below 0: nothing of this line is filled), and whether the line there
    // runs across the gap (a line met, not the one broken).
    struct LineEnd {
        double tx = 0, ty = 0, own_x = 0, own_y = 0, wx = 0, wy = 0, px = 0, py = 0, mx = 0, my = 0,
               depth = 0;
        int width = 1;
        bool across = false;
    };
    // The width and middle of the line at its end e, across (tx, ty), and
    // the line's own way there.
    void measure_end(const IntVector2& e, double tx, double ty, int cap, LineEnd* end) const;
    // How many line pixels follow e on each side along (nx, ny), a unit
    // vector, counting at most cap a side.
    void cross_section(const IntVector2& e, double nx, double ny, int cap, int* below,
                       int* above) const;
    // The line pixel nearest to p within reach (in x and y); false when none.
    bool nearest_line(const IntVector2& p, int reach, IntVector2* found) const;
    // Whether line pixels join a to b (8-connected) inside their bounding
    // box grown by margin pixels on every side.
    bool joined_near(const IntVector2& a, const IntVector2& b, int margin) const;
    static constexpr int k_edge_nick_margin = 2;
    // The cosine of the angle within which a line's own way at an end
    // counts as the way across the gap (15 degrees), so the line is not
    // measured again: the middles of a few pixels of line give its way only
    // to within a few degrees.
    static constexpr double k_straight_on = 0.966;
    // How far past its half width ((width - 1) / 2, the pixels a width
    // counts across a square line) a pixel's middle may lie and still be in
    // the band: across a slanting line the pixels lie anywhere up to half
    // the width from its middle, and an end's middle is known only to a
    // fraction of a pixel; under half a pixel, a square line's band keeps
    // its width exactly.
    static constexpr double k_band_slack = 0.45;
    bool inside(const IntVector2& p) const {
        return p.x >= 0 && p.y >= 0 && p.x < m_w && p.y < m_h;
    }

    int m_w = 0;
    int m_h = 0;
    // Per pixel, bottom row first: 0 none, 1 a line pixel of the drawing,
    // 2 marked by set_boundary.
    std::vector<uint8_t> m_line;
    int m_max_gap = 3;
    int m_max_expansions = default_max_expansions;
    bool m_gave_up = false;
    // The ends of the last gap answered widened.
    bool m_has_ends = false;
    ClosingEnd m_ends[2];
};
