#pragma once
// PathSubColumn: a numeric track of a position (east-west, north-south) that
// moves along motion-path curves. Its value policy (PathNumericColumnPolicy)
// holds the curves; each key (PathKeyCell) is tied to a bead on a curve and
// holds the bead's position; inbetweens travel along the curve.
//
// Keys come only from the path edits (a bead and its key made together):
// the user can neither make, remove nor paste keys here. The track reports
// distances along the path and builds one ease curve of normalised distance
// against normalised time for the whole track (the path's timing graph).
//
// Stream form: the NumericSubColumn part only (the curves are in its
// policy).

#include "xsheet/model/NumericSubColumn.h"

class PathNumericColumnPolicy;

class PathSubColumn : public NumericSubColumn {
  public:
    // Two elements and an empty path policy.
    PathSubColumn();
    // A path track made from the track an older scene kept a path in: a copy
    // of old with its keys and a copy of its policy.
    explicit PathSubColumn(const NumericSubColumn* old);
    PathSubColumn(const PathSubColumn* source, bool copy_cells);
    explicit PathSubColumn(KRVIStream& is);
    ~PathSubColumn() override;

    KRV_DECLARE_PERSISTENT(PathSubColumn)
    void storer(KRVOStream& os) override;

    SubColumn* duplicate() const override;
    // False: keys come with their beads.
    bool can_make_key(int frame) override;
    // A new unplaced PathKeyCell, tied to no bead.
    KeyCell* create_new_key_with_label(unsigned long label) override;
    // False.
    bool can_remove_key(KeyCell* key) override;
    // False.
    bool can_insert_key_type(KeyCell* key) const override;
    // True.
    bool is_path_column() const override;
    // The timing graph: x the frame (frame 1 at 0, the scene's last frame at
    // 1), y the distance along the path between the last minimum and maximum
    // this call sets (from calc_min_and_max_values, widened to -1 .. +1 around
    // them when they are equal); an eased run of points per key whose next key
    // is on the same curve, a flat step otherwise. Null without points to
    // make or in a scene of one frame.
    Fairing* extract_column_fairing() override;
    // *min = 0; *max = the largest distance along the path or curve length of
    // any key (0 without keys).
    void calc_min_and_max_values(double* min, double* max) override;

    // The distance along the path at frame: the key's or the inbetween's; 0
    // where the frame shows nothing.
    double inq_distance_along_path(int frame);
    // The policy as a path policy (null only for a damaged track).
    PathNumericColumnPolicy* inq_path_policy() const;
};
