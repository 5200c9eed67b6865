// The parameter graph's canvas: its samples and labels, zoom by buttons and
// keys, the layout without marks, unit labels of path tracks, tracks with
// too few keys, and keeping the curve in step with its track.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/Column.h"
#include "xsheet/ui/paramgraph/ParameterGraphScrollHandler.h"
#include "xsheet/ui/paramgraph/tests/ParamGraphTestSupport.h"

namespace {

// One row of the sample test: the display setting (units and code) with the frame rate, a track of
// the given length with keys at two frames, and what must come out. The rows with units 1 expect
// labels in seconds, those with units 0 labels in frames.
struct SampleCase {
    const char* name;
    int units;
    int code;
    int rate;
    int length;
    int first_key;
    int last_key;
    std::vector<std::string> frame_labels;
    // The interval is counted in frames whatever the labels show: samples 2 seconds apart are 50
    // frames at rate 25 and 48 at rate 24.
    int interval;
};

}  // namespace

TEST(ParameterGraphCanvas, ANewGraphShowsAllWithMarksAndTextEveryFrame) {
    ParameterFairingEditor editor;
    set_up_graph(editor);
    EXPECT_TRUE(editor.inq_marks());
    EXPECT_TRUE(editor.inq_text());
    EXPECT_FALSE(editor.inq_lines());
    EXPECT_FALSE(editor.inq_points());
    EXPECT_EQ(editor.inq_sample_interval(), 1);
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 1.0);
    EXPECT_DOUBLE_EQ(editor.inq_y_zoom(), 1.0);
    EXPECT_DOUBLE_EQ(editor.inq_graph_width(), 600.0);
    EXPECT_DOUBLE_EQ(editor.inq_graph_height(), 400.0);
    // The plot lies between the value axis and the frame axis.
    const KRVRectangle plot = editor.inq_plot_rect();
    // Without marks the plot keeps 4 units on each side of the 600 x 400 canvas, so the value axis
    // takes 54 units here and the frame axis 40.
    EXPECT_DOUBLE_EQ(plot.inq_left(), 58.0);
    EXPECT_DOUBLE_EQ(plot.inq_bottom(), 44.0);
    EXPECT_DOUBLE_EQ(plot.inq_top(), 396.0);
    EXPECT_LT(plot.inq_right(), 596.0) << "room for the last frame's label";
}

TEST(ParameterGraphCanvas, SamplesFallEveryIntervalAfterTheFirstFrame) {
    // Samples fall on multiples of the interval strictly between the two keys. With interval 5 and
    // keys at 3 and 20 that gives 5, 10 and 15: frame 20 is the last key and gets no sample label.
    // Likewise a first key at 10 starts the samples at 15.
    const std::vector<SampleCase> cases = {
        {"interval 5 from frame 3", 0, 5, 25, 30, 3, 20, {"5", "10", "15"}, 5},
        {"interval 5 from frame 10", 0, 5, 25, 40, 10, 30, {"15", "20", "25"}, 5},
        {"seconds 2's at 25", 1, 2, 25, 200, 1, 160, {"2", "4", "6"}, 50},
        {"seconds 2's at 24", 1, 2, 24, 200, 1, 160, {"2", "4", "6"}, 48},
        {"frames / sec x 2 at 25", 0, 1002, 25, 200, 1, 160, {"50", "100", "150"}, 50},
        {"interval 1 near the end", 0, 1, 25, 10, 6, 9, {"7", "8"}, 1},
    };
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        GraphSheet s(c.length);
        NumericSubColumn* track = s.add_track(1);
        s.key_at(track, c.first_key, {0.0});
        s.key_at(track, c.last_key, {10.0});
        s.editor.set_frame_rate(c.rate);
        s.editor.set_sample_display(c.units, c.code);
        // No track is shown yet, so the interval must follow from the rate and the display setting
        // alone.
        EXPECT_EQ(s.editor.inq_sample_interval(), c.interval);
        show_track(s.editor, track);
        RecordingPainter painter;
        draw(s.editor, painter);
        // The labels of the two ends are drawn at another height, so sample_frame_labels leaves
        // them out and the lists hold sample ticks only.
        EXPECT_EQ(sample_frame_labels(s.editor, painter), c.frame_labels);
    }
}

TEST(ParameterGraphCanvas, EndLabelsInSecondsShowOneDecimal) {
    GraphSheet s(200);
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 160, {10.0});
    s.editor.set_frame_rate(24);
    s.editor.set_sample_display(1, 2);
    show_track(s.editor, track);
    RecordingPainter painter;
    draw(s.editor, painter);
    std::vector<std::string> end_labels;
    // End labels sit 2 units above the bottom of the frame axis, while sample labels sit at half
    // the font size plus 4; the height is what tells the two kinds apart.
    const double y = s.editor.inq_frame_axis_rect().inq_bottom() + 2;
    for (const auto& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::Text && item.at.y == y) {
            end_labels.push_back(item.text.str());
        }
    }
    // (first frame - 1) / rate and (last key's frame) / rate.
    EXPECT_EQ(end_labels, (std::vector<std::string>{"0.0", "6.7"}));
}

TEST(ParameterGraphCanvas, ZoomingOutPastOneShowsAll) {
    ParameterFairingEditor editor;
    set_up_graph(editor);
    editor.zoom_in_x();
    editor.zoom_in_x();
    // Each step doubles the zoom, so two steps make 4 and the graph 4 x 600 = 2400 units wide.
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 4.0);
    EXPECT_DOUBLE_EQ(editor.inq_graph_width(), 2400.0);
    editor.zoom_out_x();
    editor.zoom_out_x();
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 1.0);
    // Halving again would give 0.5 and a graph of 300 units, narrower than the view; the zoom has
    // to stay at 1 instead, with the view back at the left end.
    editor.zoom_out_x();
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 1.0);
    EXPECT_DOUBLE_EQ(editor.inq_graph_width(), 600.0) << "the graph is the visible width";
    EXPECT_DOUBLE_EQ(editor.inq_zoom_xy().x, 0.0);
}

TEST(ParameterGraphCanvas, ControlMinusAndPlusZoomBothAxes) {
    ParameterFairingEditor editor;
    set_up_graph(editor);
    // The second argument holds the modifiers: 4 stands for Control held down, 0 for none.
    const KRVKeyEvent zoom_in(KRVKeyEvent::KeyZoomIn, 4);
    const KRVKeyEvent zoom_out(KRVKeyEvent::KeyZoomOut, 4);
    EXPECT_TRUE(editor.key_down(&zoom_in));
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 2.0);
    EXPECT_DOUBLE_EQ(editor.inq_y_zoom(), 2.0);
    EXPECT_DOUBLE_EQ(editor.inq_graph_height(), 800.0);
    EXPECT_TRUE(editor.key_down(&zoom_out));
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 1.0);
    EXPECT_DOUBLE_EQ(editor.inq_y_zoom(), 1.0);
    // Without Control the keys are not the graph's.
    const KRVKeyEvent plain(KRVKeyEvent::KeyZoomIn, 0);
    // The return value is left open here; what counts is that the plain key leaves the zoom alone.
    editor.key_down(&plain);
    EXPECT_DOUBLE_EQ(editor.inq_x_zoom(), 1.0);
}

TEST(ParameterGraphCanvas, ZoomStopsAtTheCanvasLimitAndShowAllReturns) {
    ParameterFairingEditor editor;
    set_up_graph(editor);
    // Forty doublings without a limit would reach 2^40, about 1.1 x 10^12, so this loop is sure to
    // run into any sensible limit on both axes.
    for (int i = 0; i < 40; ++i) {
        editor.zoom_in_x();
        editor.zoom_in_y();
    }
    // The limit is asked of the editor, so the test holds whatever its value is.
    EXPECT_LE(editor.inq_x_zoom(), editor.inq_max_zoom());
    EXPECT_LE(editor.inq_y_zoom(), editor.inq_max_zoom());
    EXPECT_TRUE(std::isfinite(editor.inq_graph_width()));
    // One call per axis must undo all the zooming and also bring the offset back to the
    // bottom-left corner.
    editor.show_all_x();
    editor.show_all_y();
    EXPECT_DOUBLE_EQ(editor.inq_graph_width(), 600.0);
    EXPECT_DOUBLE_EQ(editor.inq_graph_height(), 400.0);
    EXPECT_DOUBLE_EQ(editor.inq_zoom_xy().x, 0.0);
    EXPECT_DOUBLE_EQ(editor.inq_zoom_xy().y, 0.0);
}

TEST(ParameterGraphCanvas, WithoutMarksThePlotFillsTheCanvasAndNothingElseIsDrawn) {
    GraphSheet s(30);
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {5.0});
    s.key_at(track, 25, {2.0});
    show_track(s.editor, track);
    s.editor.set_marks(false);
    s.editor.set_text(false);
    // Two drawings without marks are compared: this one with text off too, the next with text,
    // lines and points all on. Equal item counts show that those three switches have no effect
    // while marks are off.
    RecordingPainter bare;
    draw(s.editor, bare);
    const KRVRectangle plot = s.editor.inq_plot_rect();
    EXPECT_DOUBLE_EQ(plot.inq_left(), 4.0);
    EXPECT_DOUBLE_EQ(plot.inq_bottom(), 4.0);
    EXPECT_DOUBLE_EQ(plot.inq_right(), 596.0);
    EXPECT_DOUBLE_EQ(plot.inq_top(), 396.0);
    s.editor.set_text(true);
    s.editor.set_lines(true);
    s.editor.set_points(true);
    RecordingPainter all_on;
    draw(s.editor, all_on);
    EXPECT_EQ(all_on.count(RecordingPainter::Text), 0);
    EXPECT_EQ(all_on.inq_items().size(), bare.inq_items().size());
    // With marks the axes, samples and labels come back.
    s.editor.set_marks(true);
    // The draw helper clears the painter first, so the texts counted next come from this drawing
    // alone.
    draw(s.editor, all_on);
    EXPECT_GT(all_on.count(RecordingPainter::Text), 0);
}

TEST(ParameterGraphCanvas, PathDistancesInUnit8AreLabelledInUnit3) {
    PathTrackSheet s(30, {1, 20}, {0.2, 0.8});
    ParameterFairingEditor editor;
    set_up_graph(editor);
    s.path->set_unit_type(8);
    KRVDefaultUnitHandler* units = s.path->inq_unit_handler();
    show_track(editor, s.path);
    ASSERT_NE(editor.get_current_fairing(), nullptr);
    RecordingPainter painter;
    draw(editor, painter);
    // Labelling in unit 3 must not leave the track's own unit handler changed, or whatever reads
    // it next would get the wrong unit.
    EXPECT_EQ(units->inq_default_unit(), 8) << "put back after drawing";
    // A copy is switched to unit 3, so that working out the expected text does not itself alter
    // the track's handler.
    KRVDefaultUnitHandler unit3 = *units;
    unit3.set_default_unit(3);
    // The expected label is formatted from the track's own distance, as a y or an x length
    // depending on its column, so no number has to be written down here.
    const KRVString first = s.path->is_y_column(0)
                                ? unit3.y_to_units(s.path->inq_distance_along_path(1), true)
                                : unit3.x_to_units(s.path->inq_distance_along_path(1), true);
    const std::vector<KRVString> texts = painter.inq_texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), first), texts.end()) << first.str();
    bool caption = false;
    for (const KRVString& t : texts) {
        caption = caption || t.str().find("(Distance Along Path)") != std::string::npos;
    }
    EXPECT_TRUE(caption);
    // This editor is not part of a GraphSheet, whose destructor would drop the track, so the test
    // lets go of it while the track still exists.
    show_track(editor, nullptr);
}

TEST(ParameterGraphCanvas, TracksWithOneKeyOrNoneDrawNothingAndIgnoreDrags) {
    for (int keys : {0, 1}) {
        SCOPED_TRACE(keys);
        GraphSheet s(30);
        NumericSubColumn* track = s.add_track(1);
        // The run without keys leaves this null, and the value check at the end is then skipped;
        // that run only shows that drawing and dragging on an empty graph are harmless.
        NumericKeyCell* key = keys ? s.key_at(track, 5, {3.0}) : nullptr;
        show_track(s.editor, track);
        RecordingPainter painter;
        draw(s.editor, painter);
        EXPECT_EQ(painter.count(RecordingPainter::Text), 0);
        // A full press, drag and release, from the middle of the canvas 100 units upwards. With
        // fewer than two keys there is no curve to take hold of, so a lone key must keep its value
        // of 3.
        const KRVMouseEvent down(KRVMouseEvent::MouseDown, Vector2(300, 200));
        const KRVMouseEvent drag(KRVMouseEvent::MouseDragged, Vector2(300, 300));
        const KRVMouseEvent up(KRVMouseEvent::MouseUp, Vector2(300, 300));
        s.editor.mouse_down(&down);
        s.editor.mouse_dragged(&drag);
        s.editor.mouse_up(&up);
        if (key) {
            EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), 3.0);
        }
    }
}

TEST(ParameterGraphCanvas, TheCurveFollowsItsTrackAndAnotherTrackDropsTheOld) {
    GraphSheet s(30);
    NumericSubColumn* first = s.add_track(1);
    NumericSubColumn* second = s.add_track(1);
    s.key_at(first, 1, {0.0});
    NumericKeyCell* key = s.key_at(first, 10, {5.0});
    s.key_at(second, 1, {1.0});
    s.key_at(second, 5, {2.0});
    show_track(s.editor, first);
    Fairing* before = s.editor.get_current_fairing();
    ASSERT_NE(before, nullptr);
    // The value goes straight into the key's data; key_changed then reports it to whoever watches
    // the track, here the canvas.
    static_cast<BaseNumericCellData*>(key->inq_data())->set_element(0, 8.0);
    key->key_changed();
    // The old pointer is only compared, not followed, because the curve it named may be gone once
    // the canvas has rebuilt.
    EXPECT_NE(s.editor.get_current_fairing(), before) << "rebuilt from the track";

    show_track(s.editor, second);
    EXPECT_EQ(s.editor.inq_watched_column(), second);
    Fairing* shown = s.editor.get_current_fairing();
    // The same report from the first track's key must now pass the canvas by, so the pointer to
    // the second track's curve stays as it was.
    key->key_changed();
    EXPECT_EQ(s.editor.get_current_fairing(), shown) << "the old track is no longer watched";
}

TEST(ParameterGraphCanvas, ADeletedTrackLeavesTheGraphEmptyAndUnwatched) {
    auto s = std::make_unique<GraphSheet>(30);
    NumericSubColumn* track = s->add_track(1);
    s->key_at(track, 1, {0.0});
    s->key_at(track, 10, {5.0});
    show_track(s->editor, track);
    ASSERT_NE(s->editor.get_current_fairing(), nullptr);
    // Taking the track out of the sheet does not delete it, so the test does that itself. The
    // canvas is not told by any call of its own: it has to notice the deletion through its watch
    // on the track.
    s->numbers->remove_sub_column(track);
    delete track;
    EXPECT_EQ(s->editor.inq_watched_column(), nullptr);
    EXPECT_EQ(s->editor.get_current_fairing(), nullptr);
    RecordingPainter painter;
    // Drawing after the deletion shows that nothing in the canvas still reaches for the track.
    draw(s->editor, painter);
    EXPECT_EQ(painter.count(RecordingPainter::Text), 0);
}

TEST(ParameterGraphCanvas, ATrackChangedAtEveryDragStepIsRebuiltOnlyOnceTheDragEnds) {
    GraphSheet s(30);
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    NumericKeyCell* middle = s.key_at(track, 10, {5.0});
    s.key_at(track, 20, {0.0});
    show_track(s.editor, track);
    RecordingPainter painter;
    draw(s.editor, painter);
    Fairing* dragged = s.editor.get_current_fairing();
    int steps = 0;
    // The edit changes the track, whose watcher would replace the curve
    // being dragged.
    s.editor.set_edit_callback([&] {
        ++steps;
        static_cast<BaseNumericCellData*>(middle->inq_data())->set_element(0, 5.0 + steps);
        middle->key_changed();
    });
    // The press has to land on the point of the middle key to start a drag, so its canvas position
    // is converted to the coordinates mouse events use.
    const Vector2 at = s.editor.canvas_to_screen(point_of(dragged, middle)->inq_position());
    const KRVMouseEvent down(KRVMouseEvent::MouseDown, at);
    s.editor.mouse_down(&down);
    for (int i = 1; i <= 5; ++i) {
        const KRVMouseEvent drag(KRVMouseEvent::MouseDragged, at + Vector2(0, 10.0 * i));
        s.editor.mouse_dragged(&drag);
        // The drag works on a point of this very curve, so a change of the track may only mark the
        // curve stale until the button is released.
        EXPECT_EQ(s.editor.get_current_fairing(), dragged);
        EXPECT_TRUE(s.editor.inq_curve_stale());
    }
    // One callback for each of the five drag events and none for the press.
    EXPECT_EQ(steps, 5);
    const KRVMouseEvent up(KRVMouseEvent::MouseUp, at + Vector2(0, 50));
    // The release ends the edit: only now is the curve taken anew from the track and the stale
    // mark cleared.
    s.editor.mouse_up(&up);
    EXPECT_FALSE(s.editor.inq_curve_stale());
    EXPECT_NE(s.editor.get_current_fairing(), nullptr);
    EXPECT_NE(s.editor.get_current_fairing(), dragged);
}

TEST(ParameterGraphCanvas, DraggingOutOfViewScrollsBySteadyStepsWithinTheEnds) {
    GraphSheet s(30);
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    NumericKeyCell* middle = s.key_at(track, 10, {5.0});
    s.key_at(track, 20, {0.0});
    ParameterGraphScrollHandler handler(&s.editor, nullptr, true, true);
    s.editor.set_scroll_handler(&handler);
    show_track(s.editor, track);
    // Two doublings make the graph 1600 units high in a view of 400, which leaves 1200 units to
    // scroll over. The start at 0.5 is halfway, so there is room both ways.
    s.editor.zoom_in_y();
    s.editor.zoom_in_y();
    s.editor.scroll_vertically_to(0.5);
    s.editor.set_bounds();
    EXPECT_DOUBLE_EQ(handler.inq_vertical_scroll_position(), 0.5);
    RecordingPainter painter;
    draw(s.editor, painter);
    const Vector2 at =
        s.editor.canvas_to_screen(point_of(s.editor.get_current_fairing(), middle)->inq_position());
    const KRVMouseEvent down(KRVMouseEvent::MouseDown, at);
    s.editor.mouse_down(&down);
    double expected = 0.5;
    for (int i = 0; i < 30; ++i) {
        // Below the visible area: towards the bottom.
        const Vector2 below(at.x, s.editor.inq_area().inq_bottom() - 5);
        const KRVMouseEvent drag(KRVMouseEvent::MouseDragged, below);
        s.editor.mouse_dragged(&drag);
        // Each drag event outside the view moves the bar by 0.025 however far out the mouse is.
        // From 0.5 the bottom is reached after 20 steps, so the last 10 of the 30 check that the
        // position stops at 1.
        expected = std::min(1.0, expected + 0.025);
        EXPECT_NEAR(handler.inq_vertical_scroll_position(), expected, 1e-9);
    }
    EXPECT_DOUBLE_EQ(handler.inq_vertical_scroll_position(), 1.0);
    EXPECT_DOUBLE_EQ(s.editor.inq_zoom_xy().y, 0.0) << "never past the bottom";
    // The whole way from 1 to 0 takes 40 steps of 0.025; the other 10 push against the top.
    for (int i = 0; i < 50; ++i) {
        const Vector2 above(at.x, s.editor.inq_area().inq_top() + 5);
        const KRVMouseEvent drag(KRVMouseEvent::MouseDragged, above);
        s.editor.mouse_dragged(&drag);
    }
    EXPECT_DOUBLE_EQ(handler.inq_vertical_scroll_position(), 0.0);
    // The offset plus the visible 400 units may not exceed the graph's 1600, so the offset ends at
    // 1200 at most; the small allowance is for rounding.
    EXPECT_LE(s.editor.inq_zoom_xy().y + s.editor.inq_area().inq_height(),
              s.editor.inq_graph_height() + 1e-9)
        << "never past the top";
    const KRVMouseEvent up(KRVMouseEvent::MouseUp, at);
    s.editor.mouse_up(&up);
    // The handler was made after the sheet and is destroyed before it, so it is taken off first;
    // otherwise the editor would be left with a pointer to a dead handler.
    s.editor.set_scroll_handler(nullptr);
}

TEST(ParameterGraphCanvas, LabelsOfDenseSamplesDoNotRunIntoEachOther) {
    GraphSheet s(400);
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 390, {10.0});
    show_track(s.editor, track);
    RecordingPainter painter;
    draw(s.editor, painter);
    const double y =
        s.editor.inq_frame_axis_rect().inq_bottom() + s.editor.inq_label_font().inq_size() / 2 + 4;
    std::vector<const RecordingPainter::Item*> labels;
    for (const auto& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::Text && item.at.y == y) {
            labels.push_back(&item);
        }
    }
    // Guards against passing by dropping nearly all the labels.
    ASSERT_GT(labels.size(), 5U);
    EXPECT_EQ(labels.front()->text.str(), "2") << "the first sample is labelled";
    // At interval 1 the samples are frames 2 to 389, which is 388 of them. The plot is under 540
    // units wide, so they stand less than 1.4 units apart and most must go unlabelled.
    EXPECT_LT(labels.size(), 388U) << "not one per frame at this density";
    for (size_t i = 1; i < labels.size(); ++i) {
        // From one label to the next there must be at least the width of the earlier text,
        // measured with the font the labels use.
        EXPECT_GE(labels[i]->at.x - labels[i - 1]->at.x,
                  s.editor.inq_label_font().inq_string_width(labels[i - 1]->text));
    }
}

TEST(ParameterGraphCanvas, ScrollBarsShowTheVisiblePartOfTheZoomedGraph) {
    ParameterFairingEditor editor;
    ParameterGraphScrollHandler handler(&editor, nullptr, true, true);
    // The handler is attached before the graph is set up, so it sees the sizes from the start.
    editor.set_scroll_handler(&handler);
    set_up_graph(editor);
    EXPECT_DOUBLE_EQ(handler.inq_h_size(), 1.0);
    EXPECT_DOUBLE_EQ(handler.inq_v_size(), 1.0);
    editor.zoom_in_x();
    editor.zoom_in_y();
    // Zooming keeps the bottom-left corner: the bars are at the left and at
    // the bottom (the framework's vertical position 0).
    EXPECT_DOUBLE_EQ(handler.inq_h_size(), 0.5);
    EXPECT_DOUBLE_EQ(handler.inq_h_pos(), 0.0);
    EXPECT_DOUBLE_EQ(handler.inq_v_size(), 0.5);
    EXPECT_DOUBLE_EQ(handler.inq_v_pos(), 0.0);
    // The two vertical measures run opposite ways: inq_v_pos is 0 at the bottom, while the scroll
    // position is 0 at the top and 1 at the bottom.
    EXPECT_DOUBLE_EQ(handler.inq_vertical_scroll_position(), 1.0);
    // The user moves both bars to the other end.
    handler.did_scroll(1.0, 1.0);
    EXPECT_DOUBLE_EQ(editor.inq_zoom_xy().x, 600.0);
    EXPECT_DOUBLE_EQ(editor.inq_zoom_xy().y, 400.0);
    EXPECT_DOUBLE_EQ(handler.inq_vertical_scroll_position(), 0.0);
    // The value axis stays at the left of the view, the frame axis at its
    // bottom.
    editor.set_bounds();
    // Both axes keep 2 units from the edge of the view, so they move along with the offset: 600 +
    // 2 and 400 + 2.
    EXPECT_DOUBLE_EQ(editor.inq_value_axis_rect().inq_left(), 602.0);
    EXPECT_DOUBLE_EQ(editor.inq_frame_axis_rect().inq_bottom(), 402.0);
    // As the handler is destroyed before the editor, the editor must let go of it here.
    editor.set_scroll_handler(nullptr);
}
