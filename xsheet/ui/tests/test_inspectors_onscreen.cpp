// The inspector's pages on a real display: a held key's Timing tab shows
// its controls, and making the key an inbetween draws its ease curve on the
// page's canvas; a numeric key's Key tab follows the values typed into its
// cell.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QWidget>
#include <map>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/InspectorWindow_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/KeyCellTimingInspector_qt.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/NumericKeyCellSubInspector_qt.h"

namespace {

// How many pixels differ from the image's most common colour.
int pixels_off_background(const QImage& image) {
    // The background is whatever exact colour occurs most often, so no theme colour has to be
    // known here. With 100 pixels of which 90 are white, 6 black and 4 grey, the result is 100 -
    // 90 = 10. An image without pixels gives 0.
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            ++counts[image.pixel(x, y)];
        }
    }
    int most = 0;
    int total = 0;
    for (const auto& [colour, count] : counts) {
        most = std::max(most, count);
        total += count;
    }
    return total - most;
}

}  // namespace

TEST(InspectorsOnScreen, TimingTabOfAHeldKeyThenItsEaseCurve) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    auto* column = new Column();
    column->init_after_construction();
    window->inq_xsheet()->add_column(column, nullptr);
    auto* track = new SubColumn();
    track->init_after_construction();
    column->add_sub_column(track, nullptr);
    // The key under test sits on frame 1; the one on frame 9 gives it a later neighbour on the
    // same track.
    KeyCell* key = track->make_key(1);
    track->make_key(9);
    // Starting from hold makes the click on the inbetween button further down a real change of
    // mode.
    key->set_mode(interp_hold);
    window->inq_display_xsheet()->install_contents();
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_NE(cell, nullptr);
    // Selection is kept in two places, the cell's own flag and the canvas's list, and both are set
    // here by hand because no mouse click does it.
    cell->set_selected(true);
    window->inq_main_canvas()->add_selection(cell);
    harness.run_idle_pass();
    harness.process_events();

    InspectorWindow* inspector_window = InspectorWindow::inq_inspector_window();
    ASSERT_NE(inspector_window, nullptr);
    KeyCellTimingInspector* timing = KeyCellTimingInspector::inq_with_editor();
    ASSERT_EQ(inspector_window->inq_current_inspector(), timing);
    QWidget* page = inspector_window->inq_shown_page();
    ASSERT_EQ(page, timing->inq_property_page());
    // The size goes to the top-level window that holds the page, and is set before anything is
    // grabbed so that both pictures of the canvas are taken at one size.
    page->window()->resize(420, 460);
    page->window()->show();
    harness.process_events();
    harness.run_idle_pass();
    harness.process_events();

    const QImage held = page->grab().toImage();
    ASSERT_FALSE(held.isNull());
    // The threshold is a floor, not an expected count, so differences in font or widget style do
    // not matter.
    EXPECT_GT(pixels_off_background(held), 500) << "the page's controls are drawn";
    KRVForm* form = timing->inq_form();
    EXPECT_EQ(form->inq_radio(KeyCellTimingInspector::id_blank), 1) << "Hold is set";
    auto* canvas = form->control<GraphicCanvasView>(KeyCellTimingInspector::id_canvas);
    ASSERT_NE(canvas, nullptr);
    ASSERT_GT(canvas->viewport()->width(), 50);
    // This baseline already contains whatever the canvas draws for a held key, so only what the
    // change of mode adds counts later.
    const int without_curve = pixels_off_background(canvas->viewport()->grab().toImage());

    // click() emits the button's signals as a user's click would, so the mode has to change
    // through the page and not through set_mode.
    form->control<QAbstractButton>(KeyCellTimingInspector::id_inbetween)->click();
    harness.run_idle_pass();
    harness.process_events();
    EXPECT_EQ(key->inq_mode(), interp_inbetween);
    const QImage eased = canvas->viewport()->grab().toImage();
    // If the held canvas had 200 pixels off the background, the eased one must have more than 250.
    EXPECT_GT(pixels_off_background(eased), without_curve + 50) << "the ease curve is drawn";
    app.terminated();
}

namespace {

// Searches depth first and returns the first numeric track in list order. A column is itself a
// SubColumn, so the search calls itself for nested columns. A track that is neither numeric nor a
// column, or a column with nothing numeric below it, gives null.
NumericSubColumn* first_numeric_track(SubColumn* column) {
    if (auto* numeric = dynamic_cast<NumericSubColumn*>(column)) {
        return numeric;
    }
    if (auto* parent = dynamic_cast<Column*>(column)) {
        for (KRVObject* o : *parent->inq_sub_column_list()) {
            if (NumericSubColumn* found = first_numeric_track(static_cast<SubColumn*>(o))) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

// The Key tab shows the selected key's value as it is now: a value typed
// into the key's cell and ended with Return shows there at once, the cell
// still open for the next value; and so does the value an Undo brings back.
TEST(InspectorsOnScreen, TheKeyTabFollowsValuesTypedIntoTheCell) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* ui = app.inq_current_ui_scene();
    XSheetWindow* window = ui->inq_xsheet_window();
    NumericSubColumn* track = nullptr;
    // The first top-level column with a numeric track ends the loop. If none has one, track is
    // null again after the last pass and the assertion below stops the test.
    for (KRVObject* o : *window->inq_xsheet()->inq_sub_column_list()) {
        if ((track = first_numeric_track(static_cast<SubColumn*>(o))) != nullptr) {
            break;
        }
    }
    ASSERT_NE(track, nullptr);
    KeyCell* key = track->make_key(3);
    ASSERT_NE(key, nullptr);
    window->inq_display_xsheet()->install_contents();
    window->make_key_and_order_to_front();
    // Events are processed on both sides of the idle pass: first so that idle work sees the latest
    // input, then again to deliver what that work posted.
    auto settle = [&] {
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    };
    settle();
    BaseDisplayCell* cell = key->inq_display_cell();
    ASSERT_NE(cell, nullptr);
    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    // The same point serves the click that selects the cell and the later double click that opens
    // its editor.
    const Vector2 middle = cell->inq_bounds().inq_rectangle().inq_centre();
    harness.click(view, middle);
    settle();
    ASSERT_TRUE(cell->is_selected());

    // View > Properties: the inspector on the key's own tab; then the sheet
    // has the keyboard again, as after a click into it.
    ASSERT_TRUE(harness.choose_menu_item(51078));
    settle();
    QWidget* main_frame = app.inq_main_frame();
    main_frame->activateWindow();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), main_frame);
    InspectorWindow* inspector_window = InspectorWindow::inq_inspector_window();
    ASSERT_NE(inspector_window, nullptr);
    QTabBar* tabs = inspector_window->inq_tab_bar();
    // The tab is found by its text, so its position may change. If no tab matches, the current one
    // stays and the check of the shown page decides.
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) == "Key") {
            tabs->setCurrentIndex(i);
        }
    }
    settle();
    NumericKeyCellSubInspector* inspector = NumericKeyCellSubInspector::inq_inspector();
    ASSERT_EQ(inspector_window->inq_shown_page(), inspector->inq_property_page());
    KRVForm* page = inspector->inq_form();
    // Reads the form's field anew at each call, so a stale value on the page cannot pass
    // unnoticed.
    auto shown = [&] { return page->inq_text(NumericKeyCellSubInspector::id_value).str(); };
    ASSERT_EQ(shown(), "0.00");

    harness.double_click(view, middle);
    settle();
    auto* editor = dynamic_cast<CellTextEditor*>(window->inq_main_canvas()->inq_cell_editor());
    ASSERT_NE(editor, nullptr);
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);
    // sendEvent delivers at once and does not take ownership, which is why the events may live on
    // the stack. They go straight to the line edit, wherever the keyboard focus is.
    auto send = [line](int key, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(line, &release);
    };
    for (const char* typed : {"7", "9"}) {
        SCOPED_TRACE(typed);
        // The character doubles as the key code, since Qt's codes for digits equal their ASCII
        // values: '7' is Qt::Key_7.
        send(typed[0], QString(typed));
        send(Qt::Key_Return, "\r");
        settle();
        ASSERT_EQ(editor->inq_cell(), cell) << "Return stays on the cell";
        // The second round must show 9.00 and not 79.00, so each entry replaces the value before
        // it.
        EXPECT_EQ(shown(), std::string(typed) + ".00");
    }
    // Each Return is an undo step of its own: one Undo takes back the 9 and leaves 7.00, not the
    // initial 0.00.
    ASSERT_TRUE(harness.choose_menu_item(57643));  // Edit > Undo
    settle();
    EXPECT_EQ(shown(), "7.00");
    app.terminated();
}
