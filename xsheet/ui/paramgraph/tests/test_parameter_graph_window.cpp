// The parameter graph window as the numeric column page opens it: its
// frame and dialog bar, the bar's controls driving the canvas, closing and
// reopening, another track, and edits written back to the sheet.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphDialogBar_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphFrame_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphWindow.h"
#include "xsheet/ui/paramgraph/tests/ParamGraphTestSupport.h"

namespace {

using Bar = ParameterGraphDialogBar;

// ASSERT_NE in a void helper only returns from the helper, so after a missing button the calling
// test goes on with its failure recorded. QAbstractButton::click() toggles a checkable button and
// emits its signals, but does nothing on a disabled one.
void click(KRVForm* form, int id) {
    auto* button = form->control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    button->click();
}

// Qt emits activated only when a user picks an entry, never from setCurrentIndex, so the signal is
// sent by hand after the index is set. Without it, a handler connected to activated would not run.
void choose(KRVForm* form, int id, int index) {
    auto* box = form->control<QComboBox>(id);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A missing control reads as unchecked, so an EXPECT_FALSE on this does not prove that the button
// exists.
bool checked(KRVForm* form, int id) {
    auto* button = form->control<QAbstractButton>(id);
    return button && button->isChecked();
}

// A missing box gives an empty string, which fails any comparison with a real entry instead of
// crashing.
std::string chosen(KRVForm* form, int id) {
    auto* box = form->control<QComboBox>(id);
    return box ? box->currentText().toStdString() : std::string();
}

// A numeric sheet whose tracks the column page inspects.
struct PageSheet : NumericToolSheet {
    // The inspector and its window are reached through static calls and are not owned by this
    // sheet. They are made to let go of the track here because this body runs before the harness
    // member and the base sheet are destroyed.
    ~PageSheet() {
        if (ParameterGraphWindow* w = window()) {
            w->set_graph_column(nullptr);
            w->order_out();
        }
        // An empty list takes the track's display graphic out of the inspector before the sheet
        // goes.
        inspector()->set_col_list(KRVLinkedList(false));
    }
    static NumericColumnSubInspector* inspector() {
        return NumericColumnSubInspector::inq_inspector();
    }
    // The column page's "Parameter Graph" button with track inspected.
    ParameterGraphWindow* open_graph(NumericSubColumn* track) {
        // The inspector takes a list of display graphics, not of tracks. It has to be filled
        // before the click, since the button opens the graph for the track being inspected.
        KRVLinkedList list(false);
        list.add(track->inq_display_graphic());
        inspector()->set_col_list(list);
        ::click(inspector()->inq_form(), NumericColumnSubInspector::id_parameter_graph);
        return window();
    }
    static ParameterGraphWindow* window() {
        // The cast gives null when there is no graph window yet or it is of another type, so
        // callers check the result.
        return dynamic_cast<ParameterGraphWindow*>(inspector()->inq_graph_window());
    }

    // Being a member of the derived struct, the harness is built after the base sheet and
    // destroyed before it, yet it is still alive while the destructor body hides the window.
    KRVAppTestHarness harness;
};

}  // namespace

TEST(ParameterGraphWindow, OpensFromTheColumnPageWithItsBarAndDefaults) {
    PageSheet s;
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {4.0});
    // Read before opening, because the window can remain from an earlier test in the same process
    // with its controls changed. The defaults are compared only when this test is the one that
    // creates it.
    const bool first_opening = PageSheet::window() == nullptr;
    ParameterGraphWindow* window = s.open_graph(track);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inq_name(), KRVString("ParameterGraphPanel"));
    EXPECT_TRUE(window->is_visible());
    EXPECT_EQ(window->inq_graph_column(), track);
    ParameterGraphFrame* frame = window->inq_graph_frame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(window->inq_title(), KRVString("Parameter Graph"));
    ParameterGraphDialogBar* bar = frame->inq_graph_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(frame->inq_dialog_bar(), bar);
    EXPECT_EQ(bar->objectName().toStdString(), "IDD_PARAMGRAPH_DIALOGBAR");
    // Both positions are mapped into the frame, where y grows downward, so the bar's top must be
    // at or past the view's bottom edge.
    EXPECT_GE(bar->mapTo(frame, QPoint(0, 0)).y(),
              frame->inq_view()->mapTo(frame, QPoint(0, frame->inq_view()->height())).y())
        << "the bar is under the canvas";
    if (first_opening) {
        EXPECT_TRUE(checked(bar, Bar::marks_id));
        EXPECT_TRUE(checked(bar, Bar::text_id));
        EXPECT_FALSE(checked(bar, Bar::lines_id));
        EXPECT_FALSE(checked(bar, Bar::points_id));
        EXPECT_EQ(chosen(bar, Bar::units_id), "Frames");
        EXPECT_EQ(chosen(bar, Bar::interval_id), "1's");
    }
    // Every control of the bar, with the texts it shows.
    const std::vector<std::pair<int, std::string>> texts = {
        {Bar::marks_id, "Marks"},         {Bar::text_id, "Text"},
        {Bar::lines_id, "Lines"},         {Bar::points_id, "Points"},
        {Bar::x_show_all_id, "Show All"}, {Bar::x_zoom_in_id, "Zoom In"},
        {Bar::x_zoom_out_id, "Zoom Out"}, {Bar::y_show_all_id, "Show All"},
        {Bar::y_zoom_in_id, "Zoom In"},   {Bar::y_zoom_out_id, "Zoom Out"},
    };
    for (const auto& [id, text] : texts) {
        auto* button = bar->control<QAbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->text().toStdString(), text);
        EXPECT_TRUE(button->isEnabled());
    }
    for (int id : {Bar::display_group_id, Bar::samples_group_id, Bar::x_zoom_group_id,
                   Bar::y_zoom_group_id}) {
        EXPECT_NE(bar->find_control(id), nullptr) << id;
    }
    auto* intervals = bar->control<QComboBox>(Bar::interval_id);
    // Sixteen entries give indexes 0 to 15. The tests choose intervals by index, so a change in
    // the order of the entries breaks them too.
    ASSERT_EQ(intervals->count(), 16);
    EXPECT_EQ(intervals->itemText(5).toStdString(), "6s");
    EXPECT_EQ(intervals->itemText(15).toStdString(), "Frames / Sec x 4");
}

TEST(ParameterGraphWindow, TheBarDrivesTheCanvas) {
    PageSheet s;
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {4.0});
    ParameterGraphWindow* window = s.open_graph(track);
    ASSERT_NE(window, nullptr);
    ParameterFairingEditor* editor = window->inq_editor();
    ParameterGraphDialogBar* bar = window->inq_graph_frame()->inq_graph_bar();
    // The click flips whatever state an earlier test left, so the editor is compared with the
    // button and not with a fixed value.
    click(bar, Bar::lines_id);
    EXPECT_EQ(editor->inq_lines(), checked(bar, Bar::lines_id));
    click(bar, Bar::marks_id);
    EXPECT_EQ(editor->inq_marks(), checked(bar, Bar::marks_id));
    // The second clicks put marks and lines back as they were found.
    click(bar, Bar::marks_id);
    click(bar, Bar::lines_id);
    // The rate comes first because the interval is worked out from it: 2's in seconds at 25 frames
    // a second is 2 * 25 = 50.
    editor->set_frame_rate(25);
    choose(bar, Bar::units_id, 1);
    choose(bar, Bar::interval_id, 1);
    EXPECT_EQ(editor->inq_sample_interval(), 50) << "2's in seconds at 25";
    choose(bar, Bar::units_id, 0);
    choose(bar, Bar::interval_id, 13);
    EXPECT_EQ(editor->inq_sample_interval(), 2 * editor->inq_frame_rate()) << "frames / sec x 2";
    choose(bar, Bar::interval_id, 0);

    // Each zoom in doubles and each zoom out halves: 1 to 2 to 4, then back to 2. This counts on
    // the zoom being 1.0 at the start, which is why tests that change it show all again at their
    // end.
    click(bar, Bar::x_zoom_in_id);
    click(bar, Bar::x_zoom_in_id);
    EXPECT_DOUBLE_EQ(editor->inq_x_zoom(), 4.0);
    click(bar, Bar::x_zoom_out_id);
    EXPECT_DOUBLE_EQ(editor->inq_x_zoom(), 2.0);
    click(bar, Bar::x_show_all_id);
    EXPECT_DOUBLE_EQ(editor->inq_x_zoom(), 1.0);
    click(bar, Bar::y_zoom_in_id);
    EXPECT_DOUBLE_EQ(editor->inq_y_zoom(), 2.0);
    click(bar, Bar::y_zoom_out_id);
    // One step out takes 2.0 to 1.0, and the second must stay there: 1.0 is the lower limit.
    click(bar, Bar::y_zoom_out_id);
    EXPECT_DOUBLE_EQ(editor->inq_y_zoom(), 1.0);
    click(bar, Bar::y_zoom_in_id);
    click(bar, Bar::y_show_all_id);
    EXPECT_DOUBLE_EQ(editor->inq_y_zoom(), 1.0);
}

TEST(ParameterGraphWindow, ClosingHidesAndReopeningShowsTheSameWindowAsItWas) {
    PageSheet s;
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {4.0});
    ParameterGraphWindow* window = s.open_graph(track);
    ASSERT_NE(window, nullptr);
    ParameterFairingEditor* editor = window->inq_editor();
    ParameterGraphDialogBar* bar = window->inq_graph_frame()->inq_graph_bar();
    // Showing all first makes the zoom known, so one step in gives the 2.0 expected after
    // reopening.
    editor->show_all_x();
    editor->zoom_in_x();
    // Points may be on or off at this stage, so the value after the click is worked out as the
    // opposite of the present one.
    const bool points = !editor->inq_points();
    click(bar, Bar::points_id);
    ASSERT_EQ(editor->inq_points(), points);
    window->inq_graph_frame()->close();
    EXPECT_FALSE(window->is_visible());
    EXPECT_EQ(s.open_graph(track), window);
    EXPECT_TRUE(window->is_visible());
    EXPECT_DOUBLE_EQ(editor->inq_x_zoom(), 2.0);
    EXPECT_EQ(editor->inq_points(), points);
    EXPECT_EQ(checked(bar, Bar::points_id), points);
    // Undoes the changes to points and zoom, as the window keeps its state for the next test.
    click(bar, Bar::points_id);
    editor->show_all_x();
}

TEST(ParameterGraphWindow, AnotherTrackDropsTheOldCurveAndWatcher) {
    PageSheet s;
    NumericSubColumn* first = s.add_track(1);
    NumericSubColumn* second = s.add_track(1);
    s.key_at(first, 1, {0.0});
    NumericKeyCell* key = s.key_at(first, 10, {4.0});
    s.key_at(second, 1, {2.0});
    s.key_at(second, 8, {3.0});
    ParameterGraphWindow* window = s.open_graph(first);
    ASSERT_NE(window, nullptr);
    Fairing* old_curve = window->inq_editor()->get_current_fairing();
    ASSERT_NE(old_curve, nullptr);
    EXPECT_EQ(s.open_graph(second), window);
    EXPECT_EQ(window->inq_graph_column(), second);
    Fairing* shown = window->inq_editor()->get_current_fairing();
    EXPECT_NE(shown, old_curve);
    // A point for the second track's first key shows that the curve was built from that track, not
    // merely that it is a different object.
    ASSERT_NE(point_of(shown, second->inq_first_key()), nullptr);
    // This key is on the first track, which is no longer shown. If the window still listened to
    // it, the curve would be rebuilt and the pointer compared below could change.
    key->key_changed();
    EXPECT_EQ(window->inq_editor()->get_current_fairing(), shown);
    window->set_graph_column(nullptr);
    EXPECT_EQ(window->inq_editor()->get_current_fairing(), nullptr);
}

TEST(ParameterGraphWindow, DraggingAPointChangesTheKeyAndTheSheetShowsIt) {
    PageSheet s;
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {4.0});
    ParameterGraphWindow* window = s.open_graph(track);
    ASSERT_NE(window, nullptr);
    ParameterFairingEditor* editor = window->inq_editor();
    // A fixed size with the whole graph shown gives the point a definite screen position to press
    // on.
    editor->resized(Vector2(600, 400));
    editor->show_all_x();
    editor->show_all_y();
    RecordingPainter painter;
    draw(*editor, painter);
    FairingCP* cp = point_of(editor->get_current_fairing(), key);
    ASSERT_NE(cp, nullptr);
    // The press point is computed from the control point itself, so the mouse goes down exactly on
    // it.
    const Vector2 at = editor->canvas_to_screen(cp->inq_position());
    const KRVMouseEvent down(KRVMouseEvent::MouseDown, at);
    const KRVMouseEvent drag(KRVMouseEvent::MouseDragged, at + Vector2(0, 40));
    const KRVMouseEvent up(KRVMouseEvent::MouseUp, at + Vector2(0, 40));
    editor->mouse_down(&down);
    editor->mouse_dragged(&drag);
    editor->mouse_up(&up);
    // The result is read from the key and not from cp, which belongs to the curve that the edit
    // replaces.
    const double value = NumericToolSheet::value_of(key);
    EXPECT_GT(value, 0.0) << "dragged up";
    EXPECT_NE(editor->get_current_fairing(), nullptr) << "rebuilt after the edit";

    RecordingPainter sheet;
    s.canvas->display(sheet, s.canvas->inq_area());
    const std::vector<std::string> row =
        texts_in_row(sheet, NumericToolSheet::numeric_display(track), 1);
    ASSERT_FALSE(row.empty());
    // The cell holds the number as text, so the tolerance allows for digits lost in formatting.
    EXPECT_NEAR(std::stod(row.front()), value, 0.01);
}

TEST(ParameterGraphWindow, TheViewsBarsFollowTheZoomedGraph) {
    PageSheet s;
    NumericSubColumn* track = s.add_track(1);
    s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {4.0});
    ParameterGraphWindow* window = s.open_graph(track);
    ASSERT_NE(window, nullptr);
    ParameterFairingEditor* editor = window->inq_editor();
    GraphicCanvasView* view = window->inq_graph_frame()->inq_view();
    editor->show_all_x();
    editor->show_all_y();
    editor->zoom_in_x();
    s.harness.process_events();
    editor->zoom_in_y();
    s.harness.process_events();
    // The bottom half is shown: Qt's vertical bar counts from the top.
    EXPECT_DOUBLE_EQ(editor->inq_zoom_xy().y, 0.0);
    // Without this check the next comparison would also pass for a bar with no range, as 0 equals
    // 0.
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    editor->show_all_x();
    editor->show_all_y();
}

// A drag writes the track at every step it moves; it is still one edit:
// the Edit menu names it once the drag is let go, one Undo puts every value
// back, and the next edit is a step of its own.
TEST(ParameterGraphWindow, ADragIsOneUndoStepThatRestoresTheValues) {
    PageSheet s;
    NumericSubColumn* track = s.add_track(1);
    NumericKeyCell* key = s.key_at(track, 1, {0.0});
    s.key_at(track, 10, {4.0});
    ParameterGraphWindow* window = s.open_graph(track);
    ASSERT_NE(window, nullptr);
    ParameterFairingEditor* editor = window->inq_editor();
    editor->resized(Vector2(600, 400));
    editor->show_all_x();
    editor->show_all_y();
    RecordingPainter painter;
    draw(*editor, painter);
    // Taken after the keys are made, so it names whatever step setting up the sheet left on top.
    const KRVString before = s.undo_label();

    // Steps are offsets from where the drag began, not from the previous step: {15, 30, 45} ends
    // 45 up, not 90. Negative values drag down.
    auto drag_key_up = [&](std::initializer_list<double> steps) {
        // The point is looked up anew for each drag, since the previous edit replaced the curve
        // and its points.
        FairingCP* cp = point_of(editor->get_current_fairing(), key);
        ASSERT_NE(cp, nullptr);
        const Vector2 at = editor->canvas_to_screen(cp->inq_position());
        const KRVMouseEvent down(KRVMouseEvent::MouseDown, at);
        editor->mouse_down(&down);
        double last = 0.0;
        for (double dy : steps) {
            const KRVMouseEvent drag(KRVMouseEvent::MouseDragged, at + Vector2(0, dy));
            editor->mouse_dragged(&drag);
            last = dy;
            // Mid-drag the menu still offers the step before the drag.
            EXPECT_EQ(s.undo_label(), before);
        }
        // The release is at the last dragged position, so letting go adds no movement of its own.
        const KRVMouseEvent up(KRVMouseEvent::MouseUp, at + Vector2(0, last));
        editor->mouse_up(&up);
    };

    drag_key_up({15, 30, 45});
    const double dragged = NumericToolSheet::value_of(key);
    ASSERT_GT(dragged, 0.0);
    EXPECT_EQ(s.undo_label(), KRVString("edit graph"));

    // A second drag does not join the first.
    drag_key_up({-10});
    const double second = NumericToolSheet::value_of(key);
    ASSERT_NE(second, dragged);
    ASSERT_TRUE(s.mngr.undo());
    // The first undo takes back only the second drag. The label stays the same because the first
    // drag, with the same name, is now on top.
    EXPECT_NEAR(NumericToolSheet::value_of(key), dragged, 1e-9);
    EXPECT_EQ(s.undo_label(), KRVString("edit graph"));

    // One undo covers all three moves of the first drag, back to the key's starting 0.0.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_NEAR(NumericToolSheet::value_of(key), 0.0, 1e-9);
    EXPECT_EQ(s.undo_label(), before);
}
