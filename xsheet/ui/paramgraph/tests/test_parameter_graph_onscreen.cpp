// The parameter graph window on a real display, opened from the numeric
// column page for a track of three keys: the curve is drawn between the
// axes, and the dialog bar sits under the canvas with all its controls.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"
#include "xsheet/ui/paramgraph/ParameterFairingEditor.h"
#include "xsheet/ui/paramgraph/ParameterGraphDialogBar_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphFrame_qt.h"
#include "xsheet/ui/paramgraph/ParameterGraphWindow.h"

TEST(ParameterGraphOnScreen, AThreeKeyCurveIsDrawnBetweenTheAxesAboveTheBar) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    // The empty column just added is the last one in the sheet's list; the track is put into it
    // below.
    window->add_empty_column();
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* track = new NumericSubColumn(1);
    track->init_after_construction();
    track->set_unit_type(6);
    window->add_and_display_sub_column(track,
                                       static_cast<DisplayColumn*>(column->inq_display_graphic()));
    // The values rise from 0 to 10 and fall to 2, so the curve runs across the plot and uses its
    // height.
    for (auto [frame, value] : {std::pair{1, 0.0}, std::pair{12, 10.0}, std::pair{24, 2.0}}) {
        KeyCell* key = track->make_key(frame);
        static_cast<BaseNumericCellData*>(key->inq_data())->set_element(0, value);
    }
    window->inq_display_xsheet()->install_contents();

    NumericColumnSubInspector* inspector = NumericColumnSubInspector::inq_inspector();
    KRVLinkedList list(false);
    // The inspector takes the displays of tracks, not the tracks themselves.
    list.add(track->inq_display_graphic());
    inspector->set_col_list(list);
    inspector->open_parameter_graph();
    // The inspector knows the window only through the general graph interface, so the cast also
    // checks that the registered maker built the right kind.
    auto* graph = dynamic_cast<ParameterGraphWindow*>(inspector->inq_graph_window());
    ASSERT_NE(graph, nullptr);
    ParameterGraphFrame* frame = graph->inq_graph_frame();
    frame->resize(640, 480);
    // The resize and the layout must be through before anything is measured or grabbed; the second
    // round of events takes in what the idle pass set off.
    harness.process_events();
    harness.run_idle_pass();
    harness.process_events();

    GraphicCanvasView* view = frame->inq_view();
    ParameterFairingEditor* editor = graph->inq_editor();
    const QImage image = view->viewport()->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Dark pixels inside the plot, away from the axes' ticks and labels.
    const KRVRectangle plot = editor->inq_plot_rect();
    // Canvas y grows upwards and widget y downwards, so the plot's top left becomes the smaller
    // corner and its bottom right the larger one, as the loops below need.
    const QPointF a = view->canvas2widget(Vector2(plot.inq_left() + 4, plot.inq_top() - 2));
    const QPointF b = view->canvas2widget(Vector2(plot.inq_right() - 4, plot.inq_bottom() + 2));
    int dark = 0;
    // The range is cut to the image, since a pixel outside it cannot be read.
    for (int y = std::max(0, int(a.y())); y < std::min(image.height(), int(b.y())); ++y) {
        for (int x = std::max(0, int(a.x())); x < std::min(image.width(), int(b.x())); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as dark when the mean of its red, green and blue is below 100 of 255.
            dark += (c.red() + c.green() + c.blue()) / 3 < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 200) << "the curve across the plot";
    ParameterGraphDialogBar* bar = frame->inq_graph_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    // Both heights are taken in the frame's coordinates: the top of the bar must not lie above the
    // bottom edge of the canvas view.
    EXPECT_GE(bar->mapTo(frame, QPoint(0, 0)).y(),
              view->mapTo(frame, QPoint(0, view->height())).y());
    const QImage whole = frame->grab().toImage();
    EXPECT_FALSE(whole.isNull());
    // When the variable is set, it names a file for a picture of the whole frame; the result of
    // the test does not depend on it.
    if (const char* out = std::getenv("CELVAN_PARAMGRAPH_PNG")) {
        whole.save(out);
    }
    // Zoomed in both ways from showing all, the view keeps the bottom-left
    // corner, and the bars say so.
    editor->zoom_in_x();
    // Events are handled after each zoom, so that a scroll bar that appears and the view it
    // narrows have settled before the next step.
    harness.process_events();
    editor->zoom_in_y();
    harness.process_events();
    EXPECT_DOUBLE_EQ(editor->inq_zoom_xy().y, 0.0);
    EXPECT_EQ(view->horizontalScrollBar()->value(), 0);
    // A vertical Qt scroll bar counts from the top, so the bottom of the graph is its maximum.
    EXPECT_EQ(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    // The inspectors keep the one graph window for the whole process, so the zoom is put back and
    // the track dropped before the application ends; a later test would otherwise start from this
    // state.
    editor->show_all_x();
    editor->show_all_y();
    graph->set_graph_column(nullptr);
    inspector->set_col_list(KRVLinkedList(false));
    app.terminated();
}

// The window as the numeric page opens it, left at the size it comes up
// with: the first zoom is the bar's Y "Zoom In", so the vertical bar appears
// only then and narrows the view. The bottom half is shown; so must the
// thumb be.
TEST(ParameterGraphOnScreen, TheFirstYZoomFromTheBarPutsTheThumbAtTheBottom) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_empty_column();
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* track = new NumericSubColumn(1);
    track->init_after_construction();
    track->set_unit_type(6);
    window->add_and_display_sub_column(track,
                                       static_cast<DisplayColumn*>(column->inq_display_graphic()));
    for (auto [frame, value] : {std::pair{1, 10.2}, std::pair{48, 12.7}}) {
        KeyCell* key = track->make_key(frame);
        static_cast<BaseNumericCellData*>(key->inq_data())->set_element(0, value);
    }
    window->inq_display_xsheet()->install_contents();

    NumericColumnSubInspector* inspector = NumericColumnSubInspector::inq_inspector();
    KRVLinkedList list(false);
    list.add(track->inq_display_graphic());
    inspector->set_col_list(list);
    inspector->open_parameter_graph();
    auto* graph = dynamic_cast<ParameterGraphWindow*>(inspector->inq_graph_window());
    ASSERT_NE(graph, nullptr);
    // The frame is not resized here, unlike in the test above: the case depends on the size the
    // window opens with.
    harness.process_events();
    harness.run_idle_pass();
    harness.process_events();
    ParameterGraphFrame* frame = graph->inq_graph_frame();
    GraphicCanvasView* view = frame->inq_view();
    ParameterFairingEditor* editor = graph->inq_editor();
    // The cast gives null when the id finds nothing or another kind of control, which the next
    // check catches before the click.
    auto* zoom_in = qobject_cast<QPushButton*>(
        frame->inq_graph_bar()->find_control(ParameterGraphDialogBar::y_zoom_in_id));
    ASSERT_NE(zoom_in, nullptr);
    // The click goes through the dialog bar as a user's would, not directly to the editor.
    zoom_in->click();
    harness.process_events();
    const QScrollBar* bar = view->verticalScrollBar();
    EXPECT_DOUBLE_EQ(editor->inq_zoom_xy().y, 0.0) << "the bottom half is shown";
    EXPECT_TRUE(bar->isVisible());
    // Without a range both value and maximum would be 0 and the comparison below would hold for
    // nothing, so the range is checked first.
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    editor->show_all_y();
    graph->set_graph_column(nullptr);
    inspector->set_col_list(KRVLinkedList(false));
    app.terminated();
}

// Opened from the numeric column page at the size it comes up with, the
// bar under the graph shows every control whole inside the window.
TEST(ParameterGraphOnScreen, TheBarShowsEveryControlWholeAtTheOpeningSize) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    window->add_empty_column();
    auto* column = static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
    auto* track = new NumericSubColumn(1);
    track->init_after_construction();
    window->add_and_display_sub_column(track,
                                       static_cast<DisplayColumn*>(column->inq_display_graphic()));
    // One key is enough, since only the controls are looked at and no curve has to be drawn.
    track->make_key(1);
    window->inq_display_xsheet()->install_contents();

    NumericColumnSubInspector* inspector = NumericColumnSubInspector::inq_inspector();
    KRVLinkedList list(false);
    list.add(track->inq_display_graphic());
    inspector->set_col_list(list);
    // The window is opened by pressing the button on the numeric page itself, so the button's
    // connection is tested along with it.
    inspector->inq_form()
        ->control<QPushButton>(NumericColumnSubInspector::id_parameter_graph)
        ->click();
    auto* graph = dynamic_cast<ParameterGraphWindow*>(inspector->inq_graph_window());
    ASSERT_NE(graph, nullptr);
    harness.process_events();
    harness.run_idle_pass();
    harness.process_events();
    ParameterGraphFrame* frame = graph->inq_graph_frame();
    ASSERT_TRUE(frame->isVisible());
    ParameterGraphDialogBar* bar = frame->inq_graph_bar();
    // This is the widget inside the MDI frame, so the title bar and borders do not count as room
    // for the controls.
    const QRect inside = frame->widget()->rect();
    int controls = 0;
    // The search goes through all levels below the bar, and the filter keeps only buttons of any
    // kind and combo boxes; labels, containers and the inner parts of a combo box are passed over.
    for (QWidget* control : bar->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(control) == nullptr &&
            qobject_cast<QComboBox*>(control) == nullptr) {
            continue;
        }
        ++controls;
        const QRect at(control->mapTo(frame->widget(), QPoint(0, 0)), control->size());
        // The whole rectangle of the control must lie inside; one that sticks out at an edge
        // fails, and the message gives its class, text and place.
        EXPECT_TRUE(inside.contains(at))
            << control->metaObject()->className() << " \""
            << control->property("text").toString().toStdString() << "\" at " << at.x() << ","
            << at.y() << " " << at.width() << "x" << at.height() << " in " << inside.width() << "x"
            << inside.height();
        // A control can lie inside the window and still be squeezed until its text is cut, so its
        // width is checked against the least its contents ask for.
        EXPECT_GE(control->width(), control->minimumSizeHint().width());
    }
    // The count keeps the loop from passing because it found too little. It has to be changed
    // along with the bar when a button or combo box is added or removed.
    EXPECT_EQ(controls, 12);
    // The window outlives this test, so it lets go of the track before the scene is taken down.
    graph->set_graph_column(nullptr);
    inspector->set_col_list(KRVLinkedList(false));
    app.terminated();
}
