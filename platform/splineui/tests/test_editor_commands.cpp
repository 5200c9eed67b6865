// The curve editor's commands (presets, flip, copy and paste) and what it
// draws.

#include <gtest/gtest.h>

#include <vector>

#include "platform/panelkit/RecordingPainter.h"
#include "platform/splinelib/Fairing.h"
#include "platform/splineui/FairingEditor_PBC.h"
#include "platform/splineui/tests/FairingTestSupport.h"

using splineui_test::preset;

namespace {

// Runs the curve editor's commands without a mouse and checks the curve's new shape, the number of
// edit callbacks and the recorded strokes. The struct ties together a curve, an editor showing it
// and a counter; the editor changes the curve through the pointer it was given, so tests read the
// curve directly afterwards. The callback captures this, so an object has to stay where it was
// built, and the curve is declared before the editor so that it outlives it. Editors share one
// clipboard, which the tests that use it clear at both ends.
struct CountingEditor {
    CountingEditor() {
        // Leaves a plot of 200 by 200 inside a margin of 12 on each side, the numbers the drawing
        // test relies on.
        editor.resized(Vector2(224, 224));
        editor.set_current_fairing(&curve);
        editor.set_edit_callback([this] { ++edits; });
    }
    Fairing curve{8};
    FairingEditor_PBC editor;
    int edits = 0;
};

// The plain function form of the callback. data must be the address of an int that is still alive
// when the editor reports an edit.
void count_edit(void* data) {
    ++*static_cast<int*>(data);
}

// The stroke items of a drawing in one grey level.
std::vector<const RecordingPainter::Item*> strokes_in(
    const RecordingPainter& painter, double grey,
    RecordingPainter::ItemKind kind = RecordingPainter::Stroke) {
    // The results point into the painter's own items, so they hold while the painter lives and
    // draws nothing more. Greys are compared exactly.
    std::vector<const RecordingPainter::Item*> found;
    for (const auto& item : painter.inq_items()) {
        if (item.kind == kind && item.colour == KRVColour(grey)) {
            found.push_back(&item);
        }
    }
    return found;
}

}  // namespace

TEST(FairingEditorCommands, PresetCodesReshapeTheCurveAndUnknownCodesChangeNothing) {
    CountingEditor e;
    // The codes run from 1 without a gap and each makes one edit, so the code doubles as the
    // expected count: after code 3 there have been 3 edits.
    for (int code = 1; code <= 7; ++code) {
        EXPECT_TRUE(e.editor.set_fairing_type(code)) << code;
        Fairing expected = preset(code);
        EXPECT_TRUE(e.curve.is_same_shape(&expected)) << code;
        // A preset replaces the shape and leaves the 8 inbetweens the curve was made with.
        EXPECT_EQ(e.curve.inq_number_between(), 8) << code;
        EXPECT_EQ(e.edits, code) << code;
    }
    const Fairing before = e.curve;
    // 13 and 14 need the panels of the Qt editor; the portable one has none.
    for (int code : {0, -2, 8, 12, 13, 14, 15, 99}) {
        EXPECT_FALSE(e.editor.set_fairing_type(code)) << code;
        EXPECT_TRUE(e.curve.is_same_shape(&before)) << code;
    }
    // Still the 7 edits of the accepted codes: a refused code must not call back.
    EXPECT_EQ(e.edits, 7);
}

TEST(FairingEditorCommands, FlipOfSlowinIsSlowoutAndEachCommandCallsBackOnce) {
    CountingEditor e;
    int plain_edits = 0;
    // Takes the place of the callback set by CountingEditor, which is why e.edits has to stay 0
    // below.
    e.editor.set_edit_callback(count_edit, &plain_edits);
    e.editor.set_fairing_type(FairingShapes::Slowin);
    e.editor.flip_fairing();
    Fairing slowout = preset(FairingShapes::Slowout);
    EXPECT_TRUE(e.curve.is_same_shape(&slowout));
    // One call for the preset and one for the flip. The ease and the oscillation bring it to 4.
    EXPECT_EQ(plain_edits, 2);
    EXPECT_EQ(e.edits, 0);
    EXPECT_TRUE(e.editor.apply_ease(1, 1));
    Fairing both = preset(FairingShapes::SlowoutSlowin);
    EXPECT_TRUE(e.curve.is_same_shape(&both));
    EXPECT_TRUE(e.editor.apply_oscillation(2, 0.5));
    EXPECT_EQ(e.curve.inq_number_of_cps(), 9);
    EXPECT_EQ(plain_edits, 4);
}

TEST(FairingEditorCommands, CopyInOneEditorAndPasteInAnotherGivesTheSameShape) {
    // The clipboard is static and outlives a test, so whatever an earlier one left there must go
    // before the empty case is checked.
    FairingEditor_PBC::clear_clipboard();
    CountingEditor source;
    CountingEditor target;
    source.editor.set_fairing_type(FairingShapes::SlowoutToLinear);
    const Fairing target_before = target.curve;

    // An empty clipboard pastes nothing.
    EXPECT_FALSE(FairingEditor_PBC::inq_clipboard_has_curve());
    // An empty paste is no edit: the shape stays and the callback is not run.
    target.editor.cmd_paste();
    EXPECT_TRUE(target.curve.is_same_shape(&target_before));
    EXPECT_EQ(target.edits, 0);

    source.editor.cmd_copy();
    EXPECT_TRUE(FairingEditor_PBC::inq_clipboard_has_curve());
    // Later changes to the source do not reach the clipboard.
    source.editor.set_fairing_type(FairingShapes::Linear);
    // The source is Linear by now, so getting SlowoutToLinear here shows that copying took a
    // snapshot.
    target.editor.cmd_paste();
    Fairing expected = preset(FairingShapes::SlowoutToLinear);
    EXPECT_TRUE(target.curve.is_same_shape(&expected));
    EXPECT_EQ(target.curve.inq_number_between(), 8);
    EXPECT_EQ(target.edits, 1);

    // Without a curve, copying keeps what the clipboard holds.
    CountingEditor empty;
    // From here the four commands have no curve to work on; each must do nothing and report no
    // edit.
    empty.editor.set_current_fairing(nullptr);
    empty.editor.cmd_copy();
    empty.editor.cmd_paste();
    empty.editor.flip_fairing();
    EXPECT_FALSE(empty.editor.set_fairing_type(1));
    EXPECT_EQ(empty.edits, 0);
    // Moves the target off the copied shape first, or the paste below would pass without doing
    // anything.
    target.editor.set_fairing_type(FairingShapes::Linear);
    target.editor.cmd_paste();
    EXPECT_TRUE(target.curve.is_same_shape(&expected));
    FairingEditor_PBC::clear_clipboard();
}

TEST(FairingEditorCommands, AWholeColumnCurveIsOnlyEditedPointByPoint) {
    FairingEditor_PBC::clear_clipboard();
    CountingEditor e;
    Fairing other = preset(FairingShapes::Slowin);
    FairingEditor_PBC source;
    source.set_current_fairing(&other);
    // Fills the clipboard, so that the paste further down is refused because of the mode and not
    // for want of a curve.
    source.cmd_copy();
    e.editor.set_points_are_keys(true);
    const Fairing before = e.curve;
    EXPECT_FALSE(e.editor.set_fairing_type(FairingShapes::Slowout));
    EXPECT_FALSE(e.editor.apply_ease(1, 0));
    EXPECT_FALSE(e.editor.apply_oscillation(3, 1));
    // Flip and paste return nothing, so their refusal shows in the unchanged shape and the edit
    // count.
    e.editor.flip_fairing();
    e.editor.cmd_paste();
    EXPECT_TRUE(e.curve.is_same_shape(&before));
    EXPECT_EQ(e.edits, 0);
    FairingEditor_PBC::clear_clipboard();
}

TEST(FairingEditorCommands, DrawsTheCurveInThePlotWithItsHandlesAndPoints) {
    CountingEditor e;
    e.editor.set_fairing_type(FairingShapes::SlowoutFlatSlowin);
    // Set on the curve itself: the editor reads the selection from it when drawing.
    e.curve.inq_control_point(1)->set_selected(true);
    RecordingPainter painter;
    e.editor.display(painter, e.editor.inq_area());

    // The curve: one black stroke from the plot's bottom-left to its top-right.
    const auto curves = strokes_in(painter, 0.0);
    ASSERT_EQ(curves.size(), 1u);
    const auto& els = curves[0]->path.inq_elements();
    // Three points make one move and two cubics. The middle point at (0.5, 0.5) ends the first
    // cubic, in the plot's centre.
    ASSERT_EQ(els.size(), 3u);
    const KRVRectangle plot = e.editor.inq_plot_rect();
    EXPECT_EQ(plot, KRVRectangle(Vector2(12, 12), Vector2(212, 212)));
    EXPECT_EQ(els.front().p[0], plot.inq_bottom_left());
    EXPECT_EQ(els.back().p[2], plot.inq_top_right());
    EXPECT_EQ(els[1].p[2], plot.inq_centre());
    // Tangent lines in grey, four handles (the ends' outer handles shape
    // nothing), the selected point filled black, the others hollow.
    const auto tangents = strokes_in(painter, 0.5);
    ASSERT_EQ(tangents.size(), 2u);  // lines, then rings
    int lines = 0;
    for (const auto& el : tangents[0]->path.inq_elements()) {
        // Adds 1 for each line and 0 for each move, as the tangents share one path.
        lines += el.type == PainterPath::LineTo;
    }
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(strokes_in(painter, 0.0, RecordingPainter::Fill).size(), 1u);
    EXPECT_EQ(strokes_in(painter, 0.4).size(), 1u);
    // The plot's frame and grid.
    EXPECT_EQ(strokes_in(painter, 0.85).size(), 1u);
    EXPECT_EQ(strokes_in(painter, 0.6, RecordingPainter::RectStroke).size(), 1u);
}

TEST(FairingEditorCommands, ACurveForSeveralKeysIsDrawnGreyedAndSuppressionDropsTheFrame) {
    CountingEditor e;
    e.curve.set_multiple(true);
    e.editor.set_suppressed(true);
    RecordingPainter painter;
    e.editor.display(painter, e.editor.inq_area());
    EXPECT_TRUE(strokes_in(painter, 0.0).empty());
    // In the ordinary drawing 0.5 is the grey of the tangents, so the levels have to be read
    // together with the multiple flag.
    ASSERT_EQ(strokes_in(painter, 0.5).size(), 1u);  // the curve, greyed
    EXPECT_EQ(strokes_in(painter, 0.7).size(), 2u);  // tangents and rings, greyed
    EXPECT_EQ(strokes_in(painter, 0.9).size(), 1u);  // point marks, greyed
    EXPECT_TRUE(strokes_in(painter, 0.93).empty());
    EXPECT_TRUE(strokes_in(painter, 0.8, RecordingPainter::RectStroke).empty());

    // Without a curve, only the canvas's clear colour.
    e.editor.set_current_fairing(nullptr);
    RecordingPainter none;
    e.editor.display(none, e.editor.inq_area());
    EXPECT_EQ(none.count(RecordingPainter::Stroke), 0);
    EXPECT_EQ(none.count(RecordingPainter::Fill), 0);
}
