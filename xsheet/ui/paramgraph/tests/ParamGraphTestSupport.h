#pragma once
// Fixtures of the parameter graph's tests: a graph canvas of a fixed size
// showing a track of a numeric sheet, drawn into a recording painter; and a
// move column in path mode whose path keys sit on beads of one straight
// curve.

#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"
#include "xsheet/ui/columns/tests/NumericKeyTestSupport.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

// The graph canvas as its window sets it up, 600 x 400 units.
inline void set_up_graph(ParameterFairingEditor& editor) {
    editor.resized(Vector2(600, 400));
    editor.set_points_are_keys(true);
    editor.set_free_heights(true);
    editor.show_all_x();
    editor.show_all_y();
}

inline void show_track(ParameterFairingEditor& editor, NumericSubColumn* track) {
    editor.set_watched_column(track);
    editor.take_curve(track ? track->extract_column_fairing() : nullptr);
}

inline void draw(ParameterFairingEditor& editor, RecordingPainter& painter) {
    painter.clear();
    editor.display(painter, editor.inq_area());
}

// The control point standing for key, or null.
inline FairingCP* point_of(Fairing* curve, const KRVObject* key) {
    for (int i = 0; curve && i < curve->inq_number_of_cps(); ++i) {
        if (curve->inq_control_point(i)->inq_key_cell() == key) {
            return curve->inq_control_point(i);
        }
    }
    return nullptr;
}

// A numeric sheet with a graph canvas (destroyed before the sheet).
struct GraphSheet : NumericToolSheet {
    explicit GraphSheet(int length = 30) : NumericToolSheet(length) { set_up_graph(editor); }
    ~GraphSheet() { show_track(editor, nullptr); }

    ParameterFairingEditor editor;
};

// The labels drawn under the frame axis at the sample ticks, in order.
inline std::vector<std::string> sample_frame_labels(const ParameterFairingEditor& editor,
                                                    const RecordingPainter& painter) {
    const double y =
        editor.inq_frame_axis_rect().inq_bottom() + editor.inq_label_font().inq_size() / 2 + 4;
    std::vector<std::string> out;
    for (const auto& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::Text && item.at.y == y) {
            out.push_back(item.text.str());
        }
    }
    return out;
}

// A move column in path mode: one straight curve 100 units long with a
// bead per key; keys at the given frames on beads at the given parameters.
struct PathTrackSheet : ShownSheet {
    // curve_of[i] (when given) puts key i on a second curve, 100 units
    // further along y.
    PathTrackSheet(int length, std::vector<int> frames, std::vector<double> at,
                   std::vector<int> curve_of = {})
        : ShownSheet(length, 1, 1) {
        move = new MoveColumn();
        move->init_after_construction();
        sheet->add_column(move, nullptr);
        display->update_display_columns();
        static_cast<DisplayMoveColumn*>(move->inq_display_graphic())
            ->set_mode(MoveColumn::PATH_MODE);
        path = move->inq_path_column();
        auto* curve = new SetSquidge();
        curve->add_knot(new Knot(Vector2(0, 0)));
        curve->add_knot(new Knot(Vector2(100, 0)));
        SquidgeSet* set = path->inq_path_policy()->inq_squidges();
        SquidgeTable* table = path->inq_path_policy()->inq_squidge_table();
        set->add(curve);
        curve->add_to_table(table, set->get_set_label());
        auto* other = new SetSquidge();
        other->add_knot(new Knot(Vector2(0, 100)));
        other->add_knot(new Knot(Vector2(100, 100)));
        set->add(other);
        other->add_to_table(table, set->get_set_label());
        for (size_t i = 0; i < frames.size(); ++i) {
            auto* bead = new Bead();
            SetSquidge* on = i < curve_of.size() && curve_of[i] == 1 ? other : curve;
            on->add_bead(bead, CurvePosition(on->inq_knot(0), at[i]));
            table->add_bead_knot(bead, set->get_set_label());
            auto* key = static_cast<PathKeyCell*>(path->create_new_key());
            key->set_data(key->create_data());
            path->insert_key(key, frames[i]);
            display->install_contents();
            NumericChangeEvtHandler::path_bead_changed(path, key, bead->inq_label(), true);
            keys.push_back(key);
        }
        sheet->end_change("Tie");
        display->install_contents();
    }
    // The labels of the steps above the set-up, newest first (undoing them).
    std::vector<std::string> undo_labels_back_to_set_up() {
        std::vector<std::string> out;
        KRVString label;
        while (mngr.can_undo(&label) && label != KRVString("Tie")) {
            out.push_back(label.str());
            mngr.undo();
            label = KRVString();
        }
        return out;
    }

    MoveColumn* move = nullptr;
    PathSubColumn* path = nullptr;
    std::vector<PathKeyCell*> keys;
};
