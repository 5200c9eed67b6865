// The editing glyph of a moving node with its motion path: position drags
// of the body, the path display in path mode, and the key-frame labels.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "drawwindow/DWInverterGlyph.h"
#include "drawwindow/DWKeyMarkerGlyph.h"
#include "drawwindow/DWNodeEditor.h"
#include "drawwindow/DWNodeEditorColumnWatcher.h"
#include "drawwindow/DWPathCurveGlyph.h"
#include "drawwindow/DWPathEditGlyph.h"
#include "drawwindow/DWPathSubNodeEditor.h"
#include "drawwindow/tests/DWEditTestSupport.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"

namespace {

// PathTestEditor keeps a pointer to the glyph while the glyph's constructor takes the editor, so
// one of the two has to be declared ahead of the other.
class PathTestGlyph;

// The node's column watcher hands the move column to the path editor: the
// one line a moving node's editor adds to wire the path editor in.
class WiredColumnWatcher : public DWNodeEditorColumnWatcher {
  public:
    // start() runs in this body, when m_path and m_move are already set and a virtual call reaches
    // the override below. Started from the base constructor, the watching would reach the base
    // version of create_new_watcher and the path editor would get no watcher for the move column.
    WiredColumnWatcher(Column* column, DWNodeEditor* editor, DWPathSubNodeEditor* path,
                       MoveColumn* move)
        : DWNodeEditorColumnWatcher(column, editor, false), m_path(path), m_move(move) {
        start();
    }

  protected:
    SubColumnWatcher* create_new_watcher(SubColumn* sub, unsigned long label,
                                         ColumnWatcher* parent) override {
        // The move column is told apart by identity. Every other subcolumn keeps the watcher the
        // base class makes for it.
        if (sub == m_move) {
            return m_path->column_watcher_new(sub, label, parent);
        }
        return DWNodeEditorColumnWatcher::create_new_watcher(sub, label, parent);
    }

  private:
    DWPathSubNodeEditor* m_path;
    MoveColumn* m_move;
};

class PathTestEditor : public DWNodeEditor {
  public:
    PathTestEditor(DWFrameEditor* frames, CNodeTransform* node)
        : DWNodeEditor(frames), path(frames, this) {
        // The watcher is built in the body because it is given the address of path, which has to
        // be constructed first.
        watcher = std::make_unique<WiredColumnWatcher>(node->inq_column(), this, &path,
                                                       node->inq_pos_subcolumn());
    }
    // The watcher holds plain pointers to this editor and to path, so it goes first, while both
    // are still alive.
    ~PathTestEditor() override { watcher.reset(); }
    // The editor's own writes echo back; the glyph already knows them.
    void update_from_xsheet() override {
        if (!is_active()) {
            update_glyph(1);
        }
    }
    void update_glyph(int code) override;

    DWPathSubNodeEditor path;
    std::unique_ptr<WiredColumnWatcher> watcher;
    // Not owned. The glyph's constructor sets it and its destructor clears it; while it is null,
    // update_glyph does nothing.
    PathTestGlyph* glyph = nullptr;
};

class PathTestGlyph : public DWPathEditGlyph {
  public:
    // The glyph registers with the editor before set_up(), so an update arriving during the set-up
    // already finds it. set_up() is called here and not left to the base constructor, where
    // inq_path_editor and inq_node_editor would not yet resolve to the overrides below.
    PathTestGlyph(PathTestEditor* editor, DWFrameEditor* frames, DWNode* node)
        : DWPathEditGlyph(frames, node, false), m_editor(editor) {
        m_editor->glyph = this;
        set_up();
    }
    // Writes into the editor, so the editor must outlive the glyph. PathGlyphScene's destructor
    // keeps that order.
    ~PathTestGlyph() override { m_editor->glyph = nullptr; }
    DWPathSubNodeEditor* inq_path_editor() const override { return &m_editor->path; }
    DWNodeEditor* inq_node_editor() const override { return m_editor; }
    unsigned inq_pick_type() const override { return 100; }

  private:
    PathTestEditor* m_editor;
};

// Defined after PathTestGlyph because the call needs the complete type. The null test covers the
// time before the glyph exists and after it has gone.
void PathTestEditor::update_glyph(int code) {
    if (glyph != nullptr) {
        glyph->update_from_codes(code);
    }
}

// A transform node fed by a box, its move tracks keyed at frame 1, with the
// test editor and glyph.
struct PathGlyphScene {
    // The graph is wired and the tracks are keyed before the window opens. The editor comes before
    // the glyph, whose constructor stores itself in it.
    PathGlyphScene() : s(false) {
        source = add_dw_node<BoxSource>(s.graph);
        node = add_dw_node<TestTransform>(s.graph);
        connect(s.graph, source, node);
        connect(s.graph, node, s.output);
        key_all_tracks(node);
        if (DisplayXSheet* sheet = s.ui->inq_display_xsheet()) {
            sheet->update_display_columns();
        }
        s.open();
        editor = std::make_unique<PathTestEditor>(s.frames(), node);
        glyph = std::make_unique<PathTestGlyph>(editor.get(), s.frames(), node);
    }
    // The glyph goes first because its destructor still writes to the editor. Both go before the
    // members they refer to: the node and the scene s.
    ~PathGlyphScene() {
        glyph.reset();
        editor.reset();
    }

    KRVString undo_label() const {
        KRVString label;
        return s.ui->can_undo(&label) ? label : KRVString("<none>");
    }
    // Reads frame 1, where the tracks are keyed and where to_path_mode puts the path's key.
    Vector2 position() const { return node->inq_pos_subcolumn()->inq_translation(1); }
    // Puts the move column in path mode with one curve from (0, 0) to
    // (100, 0) and the frame-1 key tied to a bead at its middle.
    void to_path_mode() {
        static_cast<DisplayMoveColumn*>(node->inq_pos_subcolumn()->inq_display_graphic())
            ->set_mode(MoveColumn::PATH_MODE);
        PathSubColumn* path = node->inq_pos_subcolumn()->inq_path_column();
        show_tracks();
        // Labelled from the path's own counter, as an edit of the path would.
        SquidgeSet* set = path->inq_path_policy()->inq_squidges();
        // This curve only carries the new shape into path_changed and is deleted right after.
        // Later steps read the curve back from the path's own squidge set, as bead_label does, and
        // must not use this pointer.
        auto* curve = new SetSquidge(set->new_label());
        for (double x : {0.0, 100.0}) {
            auto* knot = new Knot(Vector2(x, 0));
            knot->set_label(set->new_label());
            curve->add_knot(knot);
        }
        auto* bead = new Bead(set->new_label());
        // Halfway along the span from knot 0 at x = 0 to the knot at x = 100, so a node tied to
        // the bead stands at x = 50.
        curve->add_bead(bead, CurvePosition(curve->inq_knot(0), 0.5));
        NumericChangeEvtHandler::path_changed(path, curve, false);
        delete curve;
        // The key must be in the path at frame 1 before path_bead_changed ties it to the bead. The
        // tracks are shown again in between, so the display side has seen the inserted key by
        // then.
        auto* key = static_cast<PathKeyCell*>(path->create_new_key());
        key->set_data(key->create_data());
        path->insert_key(key, 1);
        show_tracks();
        NumericChangeEvtHandler::path_bead_changed(path, key, bead_label(path), true);
        // Closes the edits above under one name, so a test that reads the undo label afterwards
        // starts from a settled history.
        s.scene->inq_xsheet()->end_change("Path");
    }
    // Brings the displayed columns up to date after an edit made straight on the model. Without a
    // display sheet there is nothing to do.
    void show_tracks() {
        if (DisplayXSheet* sheet = s.ui->inq_display_xsheet()) {
            sheet->update_display_columns();
            sheet->install_contents();
        }
    }
    // Needs the curve to be in the path already: it takes the first bead of the first curve
    // without checking that either exists.
    static unsigned long bead_label(PathSubColumn* path) {
        SetSquidge* curve = path->inq_path_policy()->inq_squidges()->inq_squidge(0);
        return curve->inq_bead(0)->inq_label();
    }
    // Counts the curve glyphs directly inside the inverter's inner group. It does not descend into
    // nested groups, and children of other types add nothing.
    int curve_glyphs() const {
        GlyphGroup* inner = glyph->inq_inverter()->inq_inner();
        int n = 0;
        for (int i = 0; i < inner->inq_num_subs(); ++i) {
            n += dynamic_cast<DWPathCurveGlyph*>(inner->inq_sub(i)) != nullptr ? 1 : 0;
        }
        return n;
    }

    // Declared first, so it is built before the editor and glyph that use it and destroyed after
    // them.
    DWScene s;
    BoxSource* source = nullptr;
    TestTransform* node = nullptr;
    std::unique_ptr<PathTestEditor> editor;
    std::unique_ptr<PathTestGlyph> glyph;
};

// Compares each coordinate with a tolerance of 1e-6, since positions pass through matrix products
// and are not bit-exact.
bool near_path_glyph(const Vector2& p, const Vector2& q) {
    return std::fabs(p.x - q.x) < 1e-6 && std::fabs(p.y - q.y) < 1e-6;
}

}  // namespace

// A body drag writes live on each step and records one "Move" at release;
// a release reported twice in one gesture moves once, whether or not the
// glyph was painted in between, and the next gesture moves again.
TEST(PathEditGlyph, ReleasesInOneGestureMoveTheNodeOnce) {
    struct Case {
        const char* name;
        bool paint_between;
    };
    for (const Case c : {Case{"no paint", false}, Case{"painted between", true}}) {
        SCOPED_TRACE(c.name);
        PathGlyphScene e;
        const Vector2 start = e.position();
        const Matrix44 m = translation(10, 5);
        e.glyph->dw_glyph_will_drag(m);
        EXPECT_TRUE(near_path_glyph(e.position(), start + Vector2(10, 5)));
        // The live write has already moved the node, but no undo step exists until the release.
        EXPECT_EQ(e.undo_label(), KRVString("<none>"));
        e.glyph->dw_glyph_transform(&m);
        if (c.paint_between) {
            RecordingPainter painter;
            e.glyph->do_draw_self(&painter);
        }
        // The second release of the same gesture. Had it been applied, the node would stand at
        // start + (20, 10) and not at start + (10, 5).
        e.glyph->dw_glyph_transform(&m);
        EXPECT_TRUE(near_path_glyph(e.position(), start + Vector2(10, 5)));
        EXPECT_EQ(e.undo_label(), KRVString("Move"));
        // The next gesture, with no painting at all, moves again.
        e.glyph->dw_glyph_will_drag(m);
        e.glyph->dw_glyph_transform(&m);
        // The second gesture adds to the first: 10 + 10 and 5 + 5.
        EXPECT_TRUE(near_path_glyph(e.position(), start + Vector2(20, 10)));
        // One undo for each gesture takes the node from (20, 10) over (10, 5) back to the start.
        // An extra step recorded by the repeated release would leave it short of that.
        e.s.ui->undo();
        e.s.ui->undo();
        EXPECT_TRUE(near_path_glyph(e.position(), start));
    }
}

TEST(PathEditGlyph, ADragStepUnderAHundredthWritesNothingLive) {
    PathGlyphScene e;
    const Vector2 start = e.position();
    // Both components are smaller than 0.01 in size, one positive and one negative. The comparison
    // below allows only 1e-6, so a live write of even 0.005 would fail it.
    e.glyph->dw_glyph_will_drag(translation(0.005, -0.009));
    EXPECT_TRUE(near_path_glyph(e.position(), start));
    EXPECT_TRUE(near_path_glyph(e.glyph->inq_live_position(), start + Vector2(1, 1)));
}

TEST(PathEditGlyph, InPathModeThePathShowsAndBodyDragsMoveNothing) {
    PathGlyphScene e;
    EXPECT_FALSE(e.glyph->inq_path_shown());
    e.to_path_mode();
    EXPECT_TRUE(e.glyph->inq_is_path_mode());
    EXPECT_TRUE(e.glyph->inq_path_shown());
    EXPECT_EQ(e.curve_glyphs(), 1);
    ASSERT_NE(e.glyph->inq_marker_glyph(), nullptr);
    const Vector2 on_path = e.position();
    // The bead sits at 0.5 between x = 0 and x = 100, and the frame-1 key follows it.
    EXPECT_NEAR(on_path.x, 50, 1e-6);
    // Taken after the switch to path mode, whose own edits may have left a label. Only a change
    // recorded by the drag itself could make the later comparison fail.
    const KRVString before = e.undo_label();
    const Matrix44 m = translation(30, 0);
    e.glyph->dw_glyph_will_drag(m);
    e.glyph->dw_glyph_transform(&m);
    EXPECT_TRUE(near_path_glyph(e.position(), on_path));
    EXPECT_EQ(e.undo_label(), before);
    // Leaving path mode takes the path down.
    static_cast<DisplayMoveColumn*>(e.node->inq_pos_subcolumn()->inq_display_graphic())
        ->set_mode(MoveColumn::SEPARATE_MODE);
    EXPECT_FALSE(e.glyph->inq_path_shown());
    EXPECT_EQ(e.curve_glyphs(), 0);
    EXPECT_EQ(e.glyph->inq_marker_glyph(), nullptr);
}

TEST(PathEditGlyph, TheInverterUndoesTheNodesTransform) {
    PathGlyphScene e;
    e.node->transform = translation(40, -20) * scaling(2);
    // The transform was assigned straight to the node, so set_bounds() is called to have the glyph
    // and its inverter take it up.
    e.glyph->set_bounds();
    const Matrix44 both = e.glyph->inq_transform() * e.glyph->inq_inverter()->inq_transform();
    // The inverter acts first: (7, 3) becomes ((7 - 40) / 2, (3 + 20) / 2) = (-16.5, 11.5). The
    // node's transform then doubles and shifts it back to (-33 + 40, 23 - 20) = (7, 3).
    EXPECT_TRUE(near_path_glyph(both * Vector2(7, 3), Vector2(7, 3)));
    // A transform without an inverse leaves the identity.
    e.node->transform = scaling(0);
    e.glyph->set_bounds();
    EXPECT_TRUE(e.glyph->inq_inverter()->inq_transform() == Matrix44());
}

TEST(PathEditGlyph, MarkerLabelsShowTheKeysFrame) {
    PathGlyphScene e;
    e.to_path_mode();
    DWKeyMarkerGlyph* labels = e.glyph->inq_marker_glyph();
    ASSERT_NE(labels, nullptr);
    EXPECT_TRUE(labels->inq_bounds().is_empty());
    PathSubColumn* path = e.node->inq_pos_subcolumn()->inq_path_column();
    // Frame 1 is where to_path_mode inserted the key, hence the label "1".
    KeyCell* key = static_cast<KeyCell*>(path->inq_cell(1));
    EXPECT_EQ(labels->inq_label_text(key), "1");
    e.glyph->do_select(1);
    RecordingPainter painter;
    labels->do_draw_self(&painter);
    bool drawn = false;
    for (const auto& item : painter.inq_items()) {
        // Searches all the recorded items, because the labels may be painted among other shapes.
        // One text item reading "1" is enough.
        drawn = drawn || (item.kind == RecordingPainter::Text && item.text.str() == "1");
    }
    EXPECT_TRUE(drawn);
}
