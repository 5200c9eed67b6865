/*
 * Reads and changes the unit, display type and precision of the inspected numeric tracks, and
 * drives the parameter graph window. Reads go through common, which reduces all tracks to one
 * value or -1. Changes toggle one event for each differing track, add it to that track's sheet and
 * then close a single undo step; display type and precision also have the sheet's columns laid out
 * again first. The graph window is made by a maker registered beforehand and receives the column
 * chosen by find_graph_column.
 */
#include "xsheet/ui/columns/NumericColumnSubInspector_PBC.h"

#include <algorithm>
#include <utility>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/NumericDisplayChangeEvt.h"
#include "xsheet/ui/columns/NumericGraphWindow.h"

// Defined here with the destructor because the header only declares NumericGraphWindow, and the
// unique_ptr member needs the full type to delete it.
NumericColumnSubInspector_PBC::NumericColumnSubInspector_PBC() = default;

NumericColumnSubInspector_PBC::~NumericColumnSubInspector_PBC() = default;

namespace {

NumericColumnSubInspector_PBC::GraphWindowMaker& graph_window_maker() {
    // A local static exists from the first call on, so a maker can be registered even while other
    // globals are still being initialized.
    static NumericColumnSubInspector_PBC::GraphWindowMaker maker;
    return maker;
}

// Value, angle, scale, width and path keys can be shown in the graph.
bool graph_key_type(unsigned long type) {
    return type == 3 || type == 11 || type == 12 || type == 13 || type == 22;
}

bool graph_candidate(const NumericSubColumn* track) {
    return track && (track->inq_order() == 1 || track->is_path_column());
}

}  // namespace

void NumericColumnSubInspector_PBC::set_graph_window_maker(GraphWindowMaker maker) {
    graph_window_maker() = std::move(maker);
}

NumericColumnSubInspector_PBC::GraphWindowMaker
NumericColumnSubInspector_PBC::inq_graph_window_maker() {
    return graph_window_maker();
}

std::vector<DisplayNumericSubColumn*> NumericColumnSubInspector_PBC::inq_tracks() const {
    std::vector<DisplayNumericSubColumn*> out;
    for (KRVObject* o : inq_col_list()) {
        auto* display = dynamic_cast<DisplayNumericSubColumn*>(o);
        // Callers use inq_numeric_sub_column without a null check and rely on this test.
        if (display && display->inq_numeric_sub_column() &&
            display->inq_column_sub_inspector() == this) {
            out.push_back(display);
        }
    }
    return out;
}

// Precisions 2, 2 and 3 give -1 at the third track. A read may itself return -1, as inq_unit's
// does for a track without a unit handler, and the caller cannot tell that from differing tracks.
template <typename Read>
int NumericColumnSubInspector_PBC::common(Read read) const {
    const std::vector<DisplayNumericSubColumn*> tracks = inq_tracks();
    if (tracks.empty()) {
        return -1;
    }
    // Every track is compared: a value the page shows must hold for all of
    // them, or a change typed there would seem to do nothing to some.
    const int first = read(tracks[0]);
    for (std::size_t i = 1; i < tracks.size(); ++i) {
        if (read(tracks[i]) != first) {
            return -1;
        }
    }
    return first;
}

int NumericColumnSubInspector_PBC::inq_unit() const {
    return common([](DisplayNumericSubColumn* d) {
        KRVDefaultUnitHandler* units = d->inq_numeric_sub_column()->inq_unit_handler();
        return units ? static_cast<int>(units->inq_default_unit()) : -1;
    });
}

int NumericColumnSubInspector_PBC::inq_display_type() const {
    return common([](DisplayNumericSubColumn* d) { return d->inq_display_type(); });
}

int NumericColumnSubInspector_PBC::inq_precision() const {
    return common([](DisplayNumericSubColumn* d) { return d->inq_precision(); });
}

void NumericColumnSubInspector_PBC::set_unit(int unit) {
    if (unit < 1) {
        return;
    }
    const std::vector<DisplayNumericSubColumn*> tracks = inq_tracks();
    XSheet* xsheet = nullptr;
    for (DisplayNumericSubColumn* d : tracks) {
        // The first sheet found is the one whose step is closed after the loop.
        xsheet = xsheet ? xsheet : d->inq_xsheet();
        if (static_cast<int>(d->inq_numeric_sub_column()->inq_unit_type()) == unit) {
            continue;
        }
        auto* evt = new NumericDisplayChangeEvt(d, NumericDisplayChangeEvt::Unit, unit);
        // The toggle puts the new unit in before the event is recorded.
        evt->toggle();
        if (XSheet* own = d->inq_xsheet()) {
            own->add_change_event(evt);
        } else {
            delete evt;
        }
        d->need_redraw();
    }
    // The undo history keeps no empty step, so closing with nothing changed
    // records nothing.
    if (xsheet) {
        xsheet->end_change("unit change");
    }
}

void NumericColumnSubInspector_PBC::set_display_type(int increment, int absolute, int shown) {
    // One decimal digit for each choice: shown 2, increment 1 and absolute 2 make 212. Each
    // argument must stay below 10, or it would spill into the next digit.
    set_display_type(shown * 100 + increment * 10 + absolute);
}

void NumericColumnSubInspector_PBC::set_display_type(int type) {
    if (type < 1) {
        return;
    }
    change_tracks(NumericDisplayChangeEvt::DisplayType, type, "display change",
                  [](DisplayNumericSubColumn* d) { return d->inq_display_type(); });
}

void NumericColumnSubInspector_PBC::set_precision(int precision) {
    if (precision < 0) {
        return;
    }
    // The limit is applied before the comparison, so asking for 30 leaves a track already at 25
    // alone and unrecorded.
    change_tracks(NumericDisplayChangeEvt::Precision, std::min(precision, 25), "precision change",
                  [](DisplayNumericSubColumn* d) { return d->inq_precision(); });
}

// The kind travels as an int because the header does not declare NumericDisplayChangeEvt. The
// function pointer current accepts only lambdas that capture nothing.
void NumericColumnSubInspector_PBC::change_tracks(int kind, int value, const char* label,
                                                  int (*current)(DisplayNumericSubColumn*)) {
    bool changed = false;
    for (DisplayNumericSubColumn* d : inq_tracks()) {
        if (current(d) == value) {
            continue;
        }
        auto* evt =
            new NumericDisplayChangeEvt(d, static_cast<NumericDisplayChangeEvt::Kind>(kind), value);
        evt->toggle();
        if (XSheet* xsheet = d->inq_xsheet()) {
            xsheet->add_change_event(evt);
            // Set only when a sheet took the event; without one the track keeps its new value, but
            // there is no step to close.
            changed = true;
        } else {
            delete evt;
        }
    }
    if (changed) {
        close_layout_step(label);
    }
}

void NumericColumnSubInspector_PBC::close_layout_step(const char* label) {
    const std::vector<DisplayNumericSubColumn*> tracks = inq_tracks();
    // The first track stands for all of them: its display sheet is laid out again and its model
    // sheet closes the step.
    DisplayXSheet* sheet = tracks.empty() ? nullptr : tracks[0]->inq_display_xsheet();
    if (sheet) {
        sheet->recalc_column_positions_and_width();
        sheet->set_bounds();
        sheet->need_redraw();
    }
    if (XSheet* xsheet = tracks.empty() ? nullptr : tracks[0]->inq_xsheet()) {
        xsheet->end_change(label);
    }
}

// Sorts the tracks into angle, percentage and other, then judges the unit by which kinds occur.
// Percentage tracks alone allow 6 and 9; mixed with other tracks, only 6. Angle tracks mixed with
// any other kind allow nothing. With no tracks, units 1 to 8 are allowed and 9 to 11 are not.
bool NumericColumnSubInspector_PBC::inq_unit_allowed(int unit) const {
    bool angle = false;
    bool percentage = false;
    bool other = false;
    for (DisplayNumericSubColumn* d : inq_tracks()) {
        NumericSubColumn* track = d->inq_numeric_sub_column();
        if (track->is_angle_column()) {
            angle = true;
        } else if (track->is_percentage_column()) {
            percentage = true;
        } else {
            other = true;
        }
    }
    if (unit == 9) {
        return percentage && !angle && !other;
    }
    if (unit == 10 || unit == 11) {
        return angle && !percentage && !other;
    }
    if (angle) {
        return false;
    }
    if (percentage) {
        return unit == 6;
    }
    return true;
}

NumericSubColumn* NumericColumnSubInspector_PBC::find_graph_column() const {
    NumericSubColumn* found = nullptr;
    int candidates = 0;
    const std::vector<DisplayNumericSubColumn*> tracks = inq_tracks();
    for (DisplayNumericSubColumn* d : tracks) {
        NumericSubColumn* track = d->inq_numeric_sub_column();
        if (graph_candidate(track)) {
            found = track;
            ++candidates;
        }
    }
    // Two candidate tracks give null at once; the key selection is consulted only when there is no
    // candidate.
    if (candidates > 0) {
        return candidates == 1 ? found : nullptr;
    }
    // Any kind of track display will do here, numeric or not, since it only leads to the list of
    // selected keys.
    DisplaySubColumn* shown = nullptr;
    for (KRVObject* o : inq_col_list()) {
        shown = shown ? shown : dynamic_cast<DisplaySubColumn*>(o);
    }
    KeyCellSelectionList* keys = shown ? shown->inq_key_selection_list() : nullptr;
    if (!keys) {
        return nullptr;
    }
    for (KRVObject* o : keys->inq_list()) {
        auto* key = dynamic_cast<KeyCell*>(o);
        if (!key || !graph_key_type(key->inq_type())) {
            continue;
        }
        auto* track = dynamic_cast<NumericSubColumn*>(key->inq_sub_column());
        if (!graph_candidate(track)) {
            continue;
        }
        // A second qualifying key ends the search even when it lies on the same track as the
        // first.
        if (found) {
            return nullptr;
        }
        found = track;
    }
    return found;
}

void NumericColumnSubInspector_PBC::open_parameter_graph() {
    // The window is kept for later calls. If the maker returns null, the next call tries again.
    if (!m_graph_window && graph_window_maker()) {
        m_graph_window.reset(graph_window_maker()("ParameterGraphPanel"));
    }
    if (m_graph_window) {
        m_graph_window->set_column(find_graph_column());
        m_graph_window->order_front();
    }
}

void NumericColumnSubInspector_PBC::refresh_parameter_graph(bool reset) {
    // A hidden window keeps its old column; open_parameter_graph chooses anew before showing it.
    if (!m_graph_window || !m_graph_window->is_visible()) {
        return;
    }
    if (reset) {
        m_graph_window->set_column(find_graph_column());
    } else {
        m_graph_window->order_out();
    }
}
