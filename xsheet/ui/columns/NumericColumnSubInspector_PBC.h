#pragma once
// NumericColumnSubInspector_PBC: the portable part of the "Column" tab of
// numeric tracks: their unit, display type and precision, each changed as
// one undo step over every inspected numeric track.
//
// The common values look at every inspected track: their shared value, or
// -1 when any two differ (or when there is none).

#include <functional>
#include <memory>
#include <vector>

#include "xsheet/ui/ColumnSubInspector.h"

class DisplayNumericSubColumn;
class NumericGraphWindow;
class NumericSubColumn;

class NumericColumnSubInspector_PBC : public ColumnSubInspector {
  public:
    NumericColumnSubInspector_PBC();
    ~NumericColumnSubInspector_PBC() override;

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
    // The one inspected track of one element or a path, or null when
    // several are. With none, the track of the one selected numeric key
    // (value, angle, scale, width or path key) of such a track; null when
    // no key or several keys qualify.
    NumericSubColumn* find_graph_column() const;

    // Makes the parameter graph window on first use (through the maker the
    // window registered; nothing opens without one), gives it
    // find_graph_column (possibly none) and shows it.
    void open_parameter_graph();
    // Only while the window is shown: with reset it takes find_graph_column
    // again, without it hides.
    void refresh_parameter_graph(bool reset);
    NumericGraphWindow* inq_graph_window() const { return m_graph_window.get(); }
    // The parameter graph window registers how it is made, once per
    // process ("ParameterGraphPanel" is the name it gets).
    using GraphWindowMaker = std::function<NumericGraphWindow*(const char* name)>;
    static void set_graph_window_maker(GraphWindowMaker maker);
    static GraphWindowMaker inq_graph_window_maker();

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

    std::unique_ptr<NumericGraphWindow> m_graph_window;
};
