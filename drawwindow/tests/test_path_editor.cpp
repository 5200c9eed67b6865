// The motion-path editor: the edit copy of a node's path, kept in step with
// the path track both ways, and the path toolkit that edits it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawwindow/DWEditSegmentCargo.h"
#include "drawwindow/DWNodeEditor.h"
#include "drawwindow/DWPathColumnWatcher.h"
#include "drawwindow/DWPathCurveGlyph.h"
#include "drawwindow/DWPathSubNodeEditor.h"
#include "drawwindow/DWPathToolkit.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/CameraGlyph.h"
#include "platform/panelkit/GlyphCanvas.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/KeyCellIterator.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/model/SubColumnWatcher.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A node editor that only notes the updates its glyph would get.
class NotedNodeEditor : public DWNodeEditor {
  public:
    NotedNodeEditor() : DWNodeEditor(nullptr) {}
    void update_glyph(int code) override { codes.push_back(code); }
    std::vector<int> codes;
};

// A move column in path mode with two straight curves, A from (50, 100) to
// (250, 100) and B from (50, 200) to (250, 200), keys at the given frames
// tied to beads of A at the given parameters; the path editor watches the
// column and a path toolkit on a 400 x 300 canvas edits its copy.
struct PathEditSheet : ShownSheet {
    PathEditSheet(std::vector<int> frames, std::vector<double> at, bool damage_b = false)
        : ShownSheet(48, 1, 1) {
        move = new MoveColumn();
        move->init_after_construction();
        sheet->add_column(move, nullptr);
        display->update_display_columns();
        static_cast<DisplayMoveColumn*>(move->inq_display_graphic())
            ->set_mode(MoveColumn::PATH_MODE);
        path = move->inq_path_column();
        SquidgeSet* set = path->inq_path_policy()->inq_squidges();
        SquidgeTable* table = path->inq_path_policy()->inq_squidge_table();
        a = add_curve(set, table, 100);
        b = add_curve(set, table, 200);
        for (size_t i = 0; i < frames.size(); ++i) {
            auto* bead = new Bead();
            a->add_bead(bead, CurvePosition(a->inq_knot(0), at[i]));
            table->add_bead_knot(bead, set->get_set_label());
            auto* key = static_cast<PathKeyCell*>(path->create_new_key());
            key->set_data(key->create_data());
            path->insert_key(key, frames[i]);
            display->install_contents();
            NumericChangeEvtHandler::path_bead_changed(path, key, bead->inq_label(), true);
        }
        sheet->end_change("Set Up");
        display->install_contents();
        if (damage_b) {
            b->remove_from_table(table, set->get_set_label(), true);
        }
        watcher = std::make_unique<DWPathColumnWatcher>(&editor, move,
                                                        allocate_unique_watcher_label(), nullptr);
        move->add_watcher(watcher.get());
        canvas.resized(Vector2(400, 300));
        if (editor.inq_edit_set() != nullptr) {
            toolkit = std::make_unique<DWPathToolkit>(canvas.inq_camera(), nullptr,
                                                      editor.inq_edit_set());
            canvas.inq_camera()->set_master_toolkit(toolkit.get());
            toolkit->segments_changed();
        }
    }
    ~PathEditSheet() {
        canvas.inq_camera()->set_master_toolkit(nullptr);
        toolkit.reset();
        unwatch();
    }

    static SetSquidge* add_curve(SquidgeSet* set, SquidgeTable* table, double y) {
        auto* curve = new SetSquidge();
        curve->add_knot(new Knot(Vector2(50, y)));
        curve->add_knot(new Knot(Vector2(250, y)));
        set->add(curve);
        curve->add_to_table(table, set->get_set_label());
        return curve;
    }
    void unwatch() {
        if (watcher) {
            move->remove_watcher(watcher.get());
            watcher.reset();
        }
    }

    SquidgeSet* real_set() const { return path->inq_path_policy()->inq_squidges(); }
    SquidgeSet* copy_set() const { return editor.inq_edit_set(); }
    // The segment of set with label, or null.
    static SetSquidge* with_label(const SquidgeSet* set, unsigned long label) {
        for (int i = 0; set && i < set->inq_number_of_squidges(); ++i) {
            if (set->inq_squidge(i)->inq_label() == label) {
                return set->inq_squidge(i);
            }
        }
        return nullptr;
    }
    std::vector<int> key_frames() const {
        std::vector<int> out;
        KeyCellIterator it(path);
        for (KeyCell* k = it++; k != nullptr; k = it++) {
            out.push_back(k->inq_number());
        }
        return out;
    }
    std::string undo_label() {
        KRVString label;
        return mngr.can_undo(&label) ? label.str() : std::string();
    }

    void use(int tool) { ASSERT_TRUE(toolkit->activate_tool(tool)); }
    void send(KRVMouseEvent::Kind kind, const Vector2& p) {
        KRVMouseEvent e(kind, p, 0, 1, KRVMouseEvent::LeftButton, &canvas);
        if (kind == KRVMouseEvent::MouseDown) {
            canvas.mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            canvas.mouse_dragged(&e);
        } else {
            canvas.mouse_up(&e);
        }
    }
    void click(const Vector2& p) {
        send(KRVMouseEvent::MouseDown, p);
        send(KRVMouseEvent::MouseUp, p);
    }
    void drag(const Vector2& from, const Vector2& to) {
        send(KRVMouseEvent::MouseDown, from);
        send(KRVMouseEvent::MouseDragged, (from + to) * 0.5);
        send(KRVMouseEvent::MouseDragged, to);
        send(KRVMouseEvent::MouseUp, to);
    }

    MoveColumn* move = nullptr;
    PathSubColumn* path = nullptr;
    SetSquidge* a = nullptr;
    SetSquidge* b = nullptr;
    NotedNodeEditor owner;
    DWPathSubNodeEditor editor{nullptr, &owner};
    std::unique_ptr<DWPathColumnWatcher> watcher;
    GlyphCanvas canvas;
    std::unique_ptr<DWPathToolkit> toolkit;
};

bool near(const Vector2& p, const Vector2& q) {
    return std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6;
}

}  // namespace

TEST(PathSubNodeEditor, CopiesEverySegmentWithCargosAndLetsGoWithTheWatcher) {
    PathEditSheet s({1}, {0.5});
    ASSERT_NE(s.copy_set(), nullptr);
    EXPECT_TRUE(s.editor.inq_is_path_mode());
    EXPECT_EQ(s.editor.inq_path_subcolumn(), s.path);
    ASSERT_EQ(s.copy_set()->inq_number_of_squidges(), 2);
    EXPECT_NE(s.copy_set(), s.real_set());
    for (const SetSquidge* real : {s.a, s.b}) {
        SetSquidge* copy = PathEditSheet::with_label(s.copy_set(), real->inq_label());
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, real);
        EXPECT_NE(dynamic_cast<DWEditSegmentCargo*>(copy->inq_cargo()), nullptr);
        EXPECT_NE(real->inq_cargo(), nullptr);
        // The table finds the copy under the copy's set label.
        EXPECT_EQ(
            s.editor.inq_table()->lookup_squidge(real->inq_label(), s.copy_set()->get_set_label()),
            copy);
    }
    // The marker label of the key reads its place on the copy.
    KeyCellIterator it(s.path);
    KeyCell* key = it++;
    EXPECT_TRUE(near(s.editor.inq_marker_position(key), Vector2(150, 100)));
    EXPECT_TRUE(near(s.editor.inq_position(), Vector2(150, 100)));
    EXPECT_EQ(s.real_set()->inq_number_of_cargos(), 1);

    s.canvas.inq_camera()->set_master_toolkit(nullptr);
    s.toolkit.reset();
    s.unwatch();
    EXPECT_EQ(s.editor.inq_edit_set(), nullptr);
    EXPECT_EQ(s.editor.inq_move_column(), nullptr);
    EXPECT_EQ(s.real_set()->inq_number_of_cargos(), 0);
    EXPECT_EQ(s.a->inq_cargo(), nullptr);
    EXPECT_EQ(s.b->inq_cargo(), nullptr);
}

TEST(PathSubNodeEditor, LeavingPathModeDetachesAndComingBackAttaches) {
    PathEditSheet s({1}, {0.5});
    s.canvas.inq_camera()->set_master_toolkit(nullptr);
    s.toolkit.reset();
    auto* display = static_cast<DisplayMoveColumn*>(s.move->inq_display_graphic());
    display->set_mode(MoveColumn::SEPARATE_MODE);
    EXPECT_FALSE(s.editor.inq_is_path_mode());
    EXPECT_EQ(s.editor.inq_edit_set(), nullptr);
    display->set_mode(MoveColumn::PATH_MODE);
    EXPECT_TRUE(s.editor.inq_is_path_mode());
    ASSERT_NE(s.editor.inq_edit_set(), nullptr);
    EXPECT_EQ(s.editor.inq_edit_set()->inq_number_of_squidges(), 0);
}

// Each editing tool's gesture is one undo step under the tool's name (the
// select tool's "Vector Edit"); the path then has the copy's shape, and
// undoing puts the path, and the copy, back.
TEST(PathSubNodeEditor, EachCurveEditIsOneStepAndUndoRebuildsTheCopy) {
    struct Case {
        int tool;
        Vector2 from, to;
        std::string label;
        int segments_after;
    };
    const std::vector<Case> cases = {
        {GlyphCurveToolkit::kSelect, Vector2(250, 100), Vector2(250, 150), "Vector Edit", 2},
        {GlyphCurveToolkit::kRectangle, Vector2(60, 20), Vector2(200, 60), "Rectangle Tool", 3},
        {GlyphCurveToolkit::kAddKnot, Vector2(100, 200), Vector2(100, 200), "Add Knot Tool", 2},
        {GlyphCurveToolkit::kRemoveKnot, Vector2(50, 200), Vector2(50, 200), "Remove Knot Tool", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        PathEditSheet s({5}, {0.5});
        s.use(c.tool);
        s.drag(c.from, c.to);
        EXPECT_FALSE(s.editor.inq_edit_open());
        EXPECT_EQ(s.undo_label(), c.label);
        ASSERT_EQ(s.real_set()->inq_number_of_squidges(), c.segments_after);
        ASSERT_EQ(s.copy_set()->inq_number_of_squidges(), c.segments_after);
        // Every copied segment has its twin in the path, knot for knot.
        for (int i = 0; i < s.copy_set()->inq_number_of_squidges(); ++i) {
            SetSquidge* copy = s.copy_set()->inq_squidge(i);
            SetSquidge* real = PathEditSheet::with_label(s.real_set(), copy->inq_label());
            ASSERT_NE(real, nullptr);
            ASSERT_EQ(real->inq_number_of_knots(), copy->inq_number_of_knots());
            for (int k = 0; k < copy->inq_number_of_knots(); ++k) {
                EXPECT_TRUE(
                    near(real->inq_knot(k)->inq_position(), copy->inq_knot(k)->inq_position()));
            }
        }
        s.owner.codes.clear();
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(s.undo_label(), "Set Up");
        ASSERT_EQ(s.copy_set()->inq_number_of_squidges(), 2);
        SetSquidge* copy_a = PathEditSheet::with_label(s.copy_set(), s.a->inq_label());
        SetSquidge* copy_b = PathEditSheet::with_label(s.copy_set(), s.b->inq_label());
        ASSERT_NE(copy_a, nullptr);
        ASSERT_NE(copy_b, nullptr);
        EXPECT_TRUE(near(copy_a->inq_knot(1)->inq_position(), Vector2(250, 100)));
        EXPECT_EQ(copy_b->inq_number_of_knots(), 2);
        // The glyph was told before and after the copy was rebuilt.
        ASSERT_GE(s.owner.codes.size(), 2u);
        EXPECT_EQ(s.owner.codes.front(), 6);
        EXPECT_EQ(s.owner.codes.back(), 5);
    }
}

TEST(PathSubNodeEditor, AGestureThatOnlySelectsClosesNoStep) {
    PathEditSheet s({5}, {0.5});
    s.use(GlyphCurveToolkit::kSelect);
    s.click(Vector2(150, 200));
    EXPECT_EQ(s.undo_label(), "Set Up");
    EXPECT_FALSE(s.editor.inq_edit_open());
}

// A marker put on the curve at the editor's frame ties that frame's key to
// it: a key tied elsewhere moves, its old marker leaves the copy and the
// path, all in one step. Without a key at the frame the marker makes one
// there (a path track takes its keys from its markers), in the same step.
TEST(PathSubNodeEditor, AddingAMarkerTiesTheFramesKeyInOneStep) {
    struct Case {
        const char* name;
        std::vector<int> frames;
        std::vector<int> frames_after;
    };
    const std::vector<Case> cases = {
        {"key at the frame", {1}, {1}},
        {"no key at the frame", {5}, {1, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PathEditSheet s(c.frames, {0.25});
        const int beads_before = s.a->inq_number_of_beads();
        const bool moved = c.frames.front() == 1;
        s.use(GlyphCurveToolkit::kAddMarker);
        s.click(Vector2(200, 100));
        EXPECT_EQ(s.undo_label(), "Add Keyframe Marker Tool");
        EXPECT_EQ(s.key_frames(), c.frames_after);
        auto* key = dynamic_cast<PathKeyCell*>(s.path->inq_cell(1));
        ASSERT_NE(key, nullptr);
        EXPECT_NE(key->inq_bead_label(), 0u);
        EXPECT_TRUE(near(s.move->inq_translation(1), Vector2(200, 100)));
        EXPECT_TRUE(near(s.editor.inq_marker_position(key), Vector2(200, 100)));
        // A moved key's old marker is gone from both sets; otherwise both
        // have one more.
        SetSquidge* real_a = PathEditSheet::with_label(s.real_set(), s.a->inq_label());
        SetSquidge* copy_a = PathEditSheet::with_label(s.copy_set(), s.a->inq_label());
        const int expected = moved ? beads_before : beads_before + 1;
        ASSERT_NE(real_a, nullptr);
        EXPECT_EQ(real_a->inq_number_of_beads(), expected);
        EXPECT_EQ(copy_a->inq_number_of_beads(), expected);
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(s.undo_label(), "Set Up");
        EXPECT_EQ(s.key_frames(), c.frames);
    }
}

// The marker's key is untied and leaves the path track in the marker's
// step; undo puts the key back, tied to the marker again.
TEST(PathSubNodeEditor, RemovingAMarkerRemovesItsKeyInTheSameStep) {
    PathEditSheet s({1, 10}, {0.25, 0.75});
    auto* key10 = static_cast<PathKeyCell*>(s.path->inq_cell(10));
    const unsigned long label = key10->inq_bead_label();
    // Parameters along a curve are not distances: the marker is clicked
    // where it is.
    const Vector2 second = s.a->inq_bead(1)->calc_position();
    s.use(GlyphCurveToolkit::kRemoveMarker);
    s.click(second);
    EXPECT_EQ(s.undo_label(), "Remove Keyframe Marker Tool");
    EXPECT_EQ(key10->inq_bead_label(), 0u);
    EXPECT_EQ(s.path->inq_path_policy()->get_key_with_label(label), nullptr);
    EXPECT_EQ(s.key_frames(), (std::vector<int>{1}));
    SetSquidge* real_a = PathEditSheet::with_label(s.real_set(), s.a->inq_label());
    ASSERT_NE(real_a, nullptr);
    EXPECT_EQ(real_a->inq_number_of_beads(), 1);
    EXPECT_EQ(s.editor.inq_table()->lookup_bead_knot(label, s.copy_set()->get_set_label()),
              nullptr);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.path->inq_cell(10), key10);
    EXPECT_EQ(key10->inq_bead_label(), label);
    EXPECT_EQ(s.path->inq_path_policy()->get_key_with_label(label), key10);
    EXPECT_EQ(s.undo_label(), "Set Up");
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(s.key_frames(), (std::vector<int>{1}));
}

TEST(PathSubNodeEditor, AMarkerDraggedPastTheSegmentsEndStopsThere) {
    PathEditSheet s({1}, {0.5});
    s.use(GlyphCurveToolkit::kMoveMarker);
    s.drag(Vector2(150, 100), Vector2(380, 120));
    EXPECT_EQ(s.undo_label(), "Move Keyframe Marker Tool");
    EXPECT_TRUE(near(s.move->inq_translation(1), Vector2(250, 100)));
    s.drag(Vector2(250, 100), Vector2(10, 90));
    EXPECT_TRUE(near(s.move->inq_translation(1), Vector2(50, 100)));
}

// A segment the path's table does not know (a damaged scene) gets no copy,
// so nothing shows it and nothing is written back for it.
TEST(PathSubNodeEditor, ADamagedSegmentIsNeitherCopiedNorWrittenBack) {
    PathEditSheet s({1}, {0.5}, true);
    ASSERT_EQ(s.copy_set()->inq_number_of_squidges(), 1);
    EXPECT_EQ(s.copy_set()->inq_squidge(0)->inq_label(), s.a->inq_label());
    EXPECT_EQ(s.toolkit->inq_number_of_glyphs(), 1);
    s.use(GlyphCurveToolkit::kSelect);
    s.drag(Vector2(250, 200), Vector2(250, 260));
    EXPECT_EQ(s.undo_label(), "Set Up");
    EXPECT_TRUE(near(s.b->inq_knot(1)->inq_position(), Vector2(250, 200)));
}

TEST(PathSubNodeEditor, PositionWritesGoToTheTracksOnlyOutsidePathMode) {
    PathEditSheet s({1}, {0.5});
    s.editor.set_position(Vector2(150, 100), Vector2(0, 0), true);
    EXPECT_TRUE(near(s.editor.inq_position(), Vector2(150, 100)));
    EXPECT_EQ(s.undo_label(), "Set Up");
    s.canvas.inq_camera()->set_master_toolkit(nullptr);
    s.toolkit.reset();
    static_cast<DisplayMoveColumn*>(s.move->inq_display_graphic())
        ->set_mode(MoveColumn::SEPARATE_MODE);
    s.editor.set_position(Vector2(0, 0), Vector2(12, -3), true);
    EXPECT_TRUE(near(s.editor.inq_position(), Vector2(12, -3)));
    EXPECT_EQ(s.undo_label(), "Move");
}

TEST(PathToolkit, DescriptionAndCommands) {
    const ToolkitDescription* d = DWPathToolkit::inq_description();
    EXPECT_STREQ(d->name, "IDR_PATHTOOLKIT");
    EXPECT_EQ(d->count, 35);
    EXPECT_EQ(d->value, 5);
    struct Row {
        int entry, tag, id;
        const char* tip;
    };
    // The bar's labels of the toolkit commands are the other way round from
    // the drawing window's toolkit: 1000 (edit the selection) reads
    // "Previous Toolkit".
    const std::vector<Row> rows = {
        {0, -1, 50020, nullptr},
        {1, 93, 50021, "Rectangle Tool\nRectangle Tool"},
        {9, 1000, 50025, "Previous Toolkit\nPrevious Toolkit"},
        {10, 1001, 50026, "Next Toolkit\nNext Toolkit"},
        {12, 28, 50027, "Join Knots\nJoin Knots"},
        {17, 2, 50030, "Select Tool\nSelect Tool"},
        {25, 17, 50036, "Zoom Out\nZoom Out"},
        {33, -1, 50020, nullptr},
        {34, 26, 50039, "Move Keyframe Marker Tool\nMove Keyframe Marker Tool"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry);
        const ToolkitEntry& e = d->entries[r.entry];
        EXPECT_EQ(e.tag, r.tag);
        EXPECT_EQ(e.command_id, r.id);
        if (r.tip == nullptr) {
            EXPECT_EQ(e.label, nullptr);
        } else {
            EXPECT_STREQ(e.label, r.tip);
        }
    }
    int tools = 0;
    for (int i = 0; i < d->count; ++i) {
        if (d->entries[i].tag != -1 && d->entries[i].kind == ToolkitEntry::Tool) {
            ++tools;
            EXPECT_TRUE(GlyphCurveToolkit::is_curve_tool(d->entries[i].tag) ||
                        d->entries[i].tag == 10 || d->entries[i].tag == 123)
                << d->entries[i].tag;
        }
    }
    EXPECT_EQ(tools, 15);
}

TEST(PathToolkit, ShowsSegmentsWithPathCurveGlyphs) {
    PathEditSheet s({1}, {0.5});
    ASSERT_EQ(s.toolkit->inq_number_of_glyphs(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(
            dynamic_cast<DWPathCurveGlyph*>(s.toolkit->inq_glyph_for(s.copy_set()->inq_squidge(i))),
            nullptr);
    }
    // Cut, copy and paste do nothing to the path.
    for (int tag : {14, 15, 16}) {
        s.toolkit->execute_command(tag);
    }
    EXPECT_EQ(s.undo_label(), "Set Up");
}

// A move column destroyed while watched takes its path with it; the editor
// then lets go of its copy without touching the path.
TEST(PathSubNodeEditor, AColumnDestroyedFirstLeavesTheEditorClean) {
    auto* move = new MoveColumn();
    move->init_after_construction();
    move->prime_column(MoveColumn::PATH_MODE);
    PathSubColumn* path = move->inq_path_column();
    ASSERT_NE(path, nullptr);
    PathEditSheet::add_curve(path->inq_path_policy()->inq_squidges(),
                             path->inq_path_policy()->inq_squidge_table(), 100);
    NotedNodeEditor owner;
    DWPathSubNodeEditor editor(nullptr, &owner);
    auto watcher = std::make_unique<DWPathColumnWatcher>(&editor, move,
                                                         allocate_unique_watcher_label(), nullptr);
    move->add_watcher(watcher.get());
    ASSERT_NE(editor.inq_edit_set(), nullptr);
    EXPECT_EQ(editor.inq_edit_set()->inq_number_of_squidges(), 1);
    delete move;
    watcher.reset();
    EXPECT_EQ(editor.inq_edit_set(), nullptr);
    EXPECT_EQ(editor.inq_move_column(), nullptr);
}
