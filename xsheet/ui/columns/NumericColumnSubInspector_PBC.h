#pragma once
// NumericColumnSubInspector_PBC: the portable part of the "Column" tab of
// numeric tracks: their unit, display type and precision, each changed as
// one undo step over every inspected numeric track.
//
// The common values look at the first two inspected tracks only: the first
// one's value, or -1 when the second differs (or when there is none).

#include <vector>

#include "xsheet/ui/ColumnSubInspector.h"

class DisplayNumericSubColumn;
class NumericSubColumn;

class NumericColumnSubInspector_PBC : public ColumnSubInspector {
  public:
    NumericColumnSubInspector_PBC() = default;
    ~NumericColumnSubInspector_PBC() override;

    // The instance numeric track displays answer, made on first use.
    static NumericColumnSubInspector_PBC* inq_inspector();

    int inq_unit() const;
    // Unit (1 to 11) for every track in another unit, step "unit change"
    // closed whenever a numeric track is inspected (even when none
    // changed). Below 1: nothing.
    void set_unit(int unit);
    int inq_display_type() const;
    void set_display_type(int increment, int absolute, int shown);
    // Below 1: nothing. Step "display change" when a track changed.
    void set_display_type(int type);
    int inq_precision() const;
    // Below 0: nothing; above 25 is 25. Step "precision change" when a
    // track changed.
    void set_precision(int precision);
    // Degrees and radians (10, 11) only for angle tracks, percent (9) only
    // for percentage tracks; a mix with a percentage track allows only "No
    // Units" (6); angle tracks allow nothing else.
    bool inq_unit_allowed(int unit) const;
    // The one inspected track of one element or a path, or null when none
    // or several are.
    NumericSubColumn* find_graph_column() const;

  protected:
    // The inspected displays that answer this inspector, in order.
    std::vector<DisplayNumericSubColumn*> inq_tracks() const;

  private:
    template <typename Read>
    int common(Read read) const;
    void close_layout_step(const char* label);
    // Records a change of kind (a NumericDisplayChangeEvt::Kind) to value on
    // every track whose current() differs, then closes label when any did.
    void change_tracks(int kind, int value, const char* label,
                       int (*current)(DisplayNumericSubColumn*));
};
