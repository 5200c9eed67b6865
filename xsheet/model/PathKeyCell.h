#pragma once
// PathKeyCell: a key of a path track. It is tied, by a bead label, to a bead
// on one of its track's motion-path curves; its value is the bead's
// position (elements 0 and 1), taken whenever the key is told it changed.
//
// Stream form: the NumericKeyCell part, then the bead label (long).

#include "xsheet/model/NumericKeyCell.h"

class PathNumericColumnPolicy;

class PathKeyCell : public NumericKeyCell {
  public:
    // Bead label 0: tied to no bead.
    PathKeyCell(NumericSubColumn* sub, int frame, unsigned long label);
    explicit PathKeyCell(const PathKeyCell* source);
    explicit PathKeyCell(KRVIStream& is);
    ~PathKeyCell() override;

    KRV_DECLARE_PERSISTENT(PathKeyCell)
    void storer(KRVOStream& os) override;

    BaseCell* duplicate() const override;
    // A new PathInbetweenCell of this key at offset.
    InbetweenCell* create_inbetween(int offset) override;
    // Takes the bead's position into elements 0 and 1, then reports the key
    // changed.
    void key_changed() override;

    unsigned long inq_bead_label() const { return m_bead_label; }
    void set_bead_label(unsigned long label) { m_bead_label = label; }

    // The path policy's operations for this key (0, nothing or true without
    // a path policy; see PathNumericColumnPolicy).
    double inq_distance_along_path();
    void set_distance_along_path(double d);
    double inq_path_length();
    bool diff_path_as_next_key();

    // The path policy of the key's track, or null.
    PathNumericColumnPolicy* inq_path_policy() const;

  private:
    unsigned long m_bead_label = 0;
};
