#pragma once
// Fairing: the ease curve of a key, giving the timing of the frames between
// the key and the next one.
//
// The curve is a chain of cubic segments through control points (FairingCP)
// in its own coordinates: x is normalised time, y the progress from the
// key's value (0) to the next key's value (1). An ease curve lives in the
// unit square, from (0, 0) to (1, 1); a whole-column curve (one point per key)
// uses the same class with x and y normalised over the column. Each segment
// is read as the graph of a function of x: its handles' x are pulled into
// the segment's x range when it is evaluated, so every time has one height.
// docs/curves.md describes the model.
//
// The curve knows how many inbetween frames it spans (n) and answers the
// inbetween factor at frame offset d (1..n) as its height at x = d / (n + 1):
// keys at frames k and k + n + 1 sit at x = 0 and x = 1. With a sample rate
// r above 1 the offsets are taken down to a multiple of r, so inbetweens
// change every r-th frame and hold in between ("on twos" for r = 2). While
// the process-wide half-frame switch is on, every height is taken half a
// frame later (d + 0.5), for the second field of an interlaced frame.
//
// Stream form ("Fairing", unversioned): number between (int), sample rate
// (int), control-point count (int), then per point its position, first
// handle and second handle as x, y doubles. Key-cell links, selection and the
// multiple and marked flags are not stored.

#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/splinelib/FairingCP.h"

class Fairing : public KRVObject {
  public:
    // A linear curve from (0, 0) to (1, 1) spanning n_between inbetween
    // frames (negative counts as 0), sample rate 1.
    explicit Fairing(int n_between = 0);
    explicit Fairing(KRVIStream& is);
    Fairing(const Fairing&) = default;
    Fairing& operator=(const Fairing&) = default;
    ~Fairing() override;

    KRV_DECLARE_PERSISTENT(Fairing)
    void storer(KRVOStream& os) override;
    // True for another Fairing of the same shape, number between and sample rate.
    bool is_same_as(const KRVObject* other) const override;
    KRVObject* clone() const override;

    // The inbetween factor at frame offset d from the key (see the class
    // comment). Offsets beyond the span give the height at its ends.
    double get_height(int offset) const;
    // The height at normalised time t. Before the first control point's x
    // the first point's height, after the last one's the last point's; at a
    // vertical step (two points at the same x) the later height. A curve
    // without control points answers t clamped to 0..1 (linear); one with a
    // single point answers that point's height.
    double get_height_double(double t) const;

    int inq_number_between() const { return m_n_between; }
    // The number of inbetween frames the curve spans; negative counts as 0.
    // The shape is kept: heights follow the new spacing of the frames.
    void set_number_between(int n);
    int inq_sample_rate() const { return m_sample_rate; }
    // Inbetweens change every r-th frame (see the class comment); rates
    // below 1 count as 1.
    void set_sample_rate(int r);

    // Splits the curve at frame offset d (1..n) from its key, for a new key
    // placed on that frame: this curve keeps the part before d and the new
    // curve (owned by the caller) is the part after it. Both are stretched
    // back over the unit square, in time and in height, so that with the new
    // key holding the value at d every frame keeps the value it had: this
    // curve then spans d - 1 frames and the new one n - d. When the height at
    // d is 0 (or 1) the part before (or after) cannot be stretched in height
    // and keeps its shape. An offset outside 1..n gives null and leaves this
    // curve as it was. Sample rate 1 keeps every frame exactly; with a higher
    // rate the new key starts a new sampling rhythm.
    Fairing* split(int offset);

    // Same number of control points with equal positions and handles (within
    // 1e-12). The number between, sample rate and key links are not compared.
    bool is_same_shape(const Fairing* other) const;
    // Makes other a copy of this curve: control points (with their key links
    // and selection), sample rate and the multiple and marked flags. The
    // number between stays other's: it belongs to the key that owns the
    // curve. Nothing happens for null or for this curve itself.
    void copy_into(Fairing* other) const;
    // Gives other this curve's control points (positions and handles only,
    // no key links, unselected); nothing else of other changes.
    void copy_shape_into(Fairing* other) const;

    // Replaces the control points by n empty ones (position and handles at
    // (0, 0), no key); n below 0 counts as 0. Callers then set each point.
    void create_empty_cps(int n);
    int inq_number_of_cps() const { return static_cast<int>(m_cps.size()); }
    // The control point i (0-based), or null when there is none.
    FairingCP* inq_control_point(int i);
    const FairingCP* inq_control_point(int i) const;

    // The curve stands for several keys at once (a shared curve of a
    // selection). Not stored.
    bool inq_multiple() const { return m_multiple; }
    void set_multiple(bool multiple) { m_multiple = multiple; }
    // A mark a caller may put on the curve to have it drawn highlighted; the
    // library itself never sets it. Not stored.
    bool inq_marked() const { return m_marked; }
    void set_marked(bool marked) { m_marked = marked; }

    // The process-wide half-frame switch (see the class comment). Safe to
    // call from any thread; callers drop their cached inbetweens after a
    // change.
    static void set_half_frame(bool on);
    static bool inq_half_frame();

  private:
    std::vector<FairingCP> m_cps;
    int m_n_between = 0;
    int m_sample_rate = 1;
    bool m_multiple = false;
    bool m_marked = false;
};
