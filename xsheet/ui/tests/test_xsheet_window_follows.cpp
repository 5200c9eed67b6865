// The exposure-sheet window keeps what the user sees in step with the
// scene: a column added or found past the right edge is panned into view,
// and an Undo of it pans back to the sheet's edge; the scroll bars span the
// sheet as it is, and the header's Frame and
// Footage fields and the vertical bar follow the current frame and the
// length, whichever window or command changed them; a press on the bar
// below the header applies what is being typed there; the inspector's
// tabs follow the selection once a drag has ended.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QWidget>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "drawwindow/DrawingWindowBar_qt.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/InspectorWindow_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVSplitter_qt.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/BaseDisplayCell.h"
#include "xsheet/ui/DisplayColumn.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetFindDialog_qt.h"
#include "xsheet/ui/XSheetFinder.h"
#include "xsheet/ui/XSheetHeader_qt.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"

namespace {

// Return pressed in a field, as the keyboard delivers it.
void press_return(QWidget* field) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &release);
}

constexpr int add_notes_column_xsheet_window_follows = 51057;
constexpr int show_header_area = 51021;
constexpr int hide_unselected = 51011;
constexpr int expand_all = 51012;
constexpr int undo_xsheet_window_follows = 57643;
constexpr int redo = 57644;
constexpr int drawing_window = 51074;

// A new scene's exposure-sheet window in a started program, sized w x h.
struct XsheetWindowFollowsSheetOnScreen {
    XsheetWindowFollowsSheetOnScreen(int w, int h) {
        started = harness.start(app);
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_xsheet_window();
        window->inq_frame_widget()->resize(w, h);
        settle();
    }
    ~XsheetWindowFollowsSheetOnScreen() { app.terminated(); }

    void settle() {
        harness.process_events();
        harness.run_idle_pass();
        harness.process_events();
    }
    void menu(int id) {
        ASSERT_TRUE(harness.choose_menu_item(id)) << id;
        settle();
    }
    GraphicCanvasView* view() const { return window->inq_mdi_frame()->inq_canvas_view(); }
    XSheetHeader* header() const { return window->inq_header(); }
    // The field loses the focus, as when the user tabs out of it.
    void leave(int id, const char* text) {
        header()->set_text(id, KRVString(text));
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(header()->find_control(id), &out);
        settle();
    }
    SubColumn* last_track() const {
        auto* column =
            static_cast<Column*>(window->inq_xsheet()->inq_sub_column_list()->inq_last());
        return static_cast<SubColumn*>(column->inq_sub_column_list()->inq_last());
    }
    // Whether the display lies wholly inside the canvas's visible area.
    bool in_view(const DisplaySubColumn* display) const {
        const KRVRectangle area = window->inq_main_canvas()->inq_area();
        const BoundingBox b = display->inq_bounds();
        return !b.is_empty() && b.inq_min().x >= area.inq_left() - 0.5 &&
               b.inq_max().x <= area.inq_right() + 0.5;
    }
    // The centre of a track's cell at frame, in canvas units.
    Vector2 cell_at(const DisplaySubColumn* display, int frame) const {
        const KRVRectangle r = display->inq_bounds_for_row(frame);
        return Vector2((r.inq_left() + r.inq_right()) / 2.0, (r.inq_bottom() + r.inq_top()) / 2.0);
    }

    KRVAppTestHarness harness;
    OrvaneApp app;
    bool started = false;
    UIKRVScene* ui = nullptr;
    XSheetWindow* window = nullptr;
};

}  // namespace

TEST(XSheetWindowFollows, AColumnAddedOrFoundPastTheRightEdgeIsPannedIntoView) {
    XsheetWindowFollowsSheetOnScreen s(360, 420);
    ASSERT_TRUE(s.started);
    QScrollBar* bar = s.view()->horizontalScrollBar();
    for (int i = 0; i < 8; ++i) {
        s.menu(add_notes_column_xsheet_window_follows);
        EXPECT_TRUE(s.in_view(s.last_track()->inq_display_graphic())) << "column " << i + 1;
    }
    SubColumn* last = s.last_track();
    ASSERT_FALSE(
        s.in_view(static_cast<SubColumn*>(
                      static_cast<Column*>(s.window->inq_xsheet()->inq_sub_column_list()->inq_at(1))
                          ->inq_sub_column_list()
                          ->inq_first())
                      ->inq_display_graphic()))
        << "the sheet is wider than its window";
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_GT(bar->value(), 0) << "panned to the right";

    // Back to the left edge with the bar: the last column is out of view.
    last->make_key(5)->inq_data()->set_string("pear");
    s.window->inq_display_xsheet()->install_contents();
    bar->setValue(0);
    s.settle();
    ASSERT_FALSE(s.in_view(last->inq_display_graphic()));

    // Edit > Find brings it back.
    XSheetFinder* finder = XSheetFinder::inq_finder();
    finder->show_dialog();
    XSheetFindDialog* dialog = finder->inq_dialog();
    ASSERT_NE(dialog, nullptr);
    dialog->inq_form()->set_text(XSheetFindDialog::id_text, "pear");
    dialog->inq_form()->set_radio(XSheetFindDialog::id_forwards, 0);
    dialog->inq_form()->set_check(XSheetFindDialog::id_headers_only, false);
    auto* find_next =
        dialog->findChild<QPushButton*>(KRVForm::id_name(XSheetFindDialog::id_find_next));
    ASSERT_NE(find_next, nullptr);
    find_next->click();
    s.settle();
    EXPECT_EQ(s.window->inq_display_xsheet()->inq_current_row(), 5);
    EXPECT_TRUE(s.in_view(last->inq_display_graphic()));
    EXPECT_GT(bar->value(), 0);
    dialog->hide();
}

// The bar spans the sheet as it is after columns are hidden or shown
// again, not as it was.
TEST(XSheetWindowFollows, TheHorizontalBarSpansTheSheetAfterColumnsHideOrShow) {
    XsheetWindowFollowsSheetOnScreen s(360, 420);
    ASSERT_TRUE(s.started);
    for (int i = 0; i < 8; ++i) {
        s.menu(add_notes_column_xsheet_window_follows);
    }
    QScrollBar* bar = s.view()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    s.menu(hide_unselected);  // only the last column added stays
    EXPECT_EQ(bar->maximum(), 0) << "the sheet fits its window";
    s.menu(expand_all);
    EXPECT_GT(bar->maximum(), 0) << "the sheet is wide again";
}

// A column added past the right edge pans the sheet to it; undoing the
// addition leaves the sheet's right edge at the window's, not the empty
// place where the column was, and Redo pans to the column again.
TEST(XSheetWindowFollows, UndoingAnAddedColumnPansBackToTheSheetsRightEdge) {
    XsheetWindowFollowsSheetOnScreen s(360, 420);
    ASSERT_TRUE(s.started);
    for (int i = 0; i < 8; ++i) {
        s.menu(add_notes_column_xsheet_window_follows);
    }
    QScrollBar* bar = s.view()->horizontalScrollBar();
    ASSERT_GT(bar->value(), 0) << "panned to the right";
    DisplayXSheet* sheet = s.window->inq_display_xsheet();
    XSheetCanvas* canvas = s.window->inq_main_canvas();
    auto sheet_right = [sheet] { return sheet->inq_bounds().inq_max().x; };
    auto view_right = [canvas] { return canvas->inq_area().inq_right(); };
    ASSERT_GT(sheet_right(), canvas->inq_area().inq_width()) << "wider than the window";
    ASSERT_GE(sheet_right(), view_right() - 1.0);

    const int columns = s.window->inq_xsheet()->inq_sub_column_list()->count();
    s.menu(undo_xsheet_window_follows);
    ASSERT_EQ(s.window->inq_xsheet()->inq_sub_column_list()->count(), columns - 1)
        << "the last column is gone";
    EXPECT_GE(sheet_right(), view_right() - 1.0) << "nothing but the sheet in view";
    EXPECT_EQ(bar->value(), bar->maximum());
    s.menu(redo);
    EXPECT_TRUE(s.in_view(s.last_track()->inq_display_graphic()));
    EXPECT_GE(sheet_right(), view_right() - 1.0);
}

TEST(XSheetWindowFollows, TheFrameFieldAndTheVerticalBarFollowTheCurrentFrame) {
    XsheetWindowFollowsSheetOnScreen s(420, 480);
    ASSERT_TRUE(s.started);
    s.window->change_length(100);
    s.menu(add_notes_column_xsheet_window_follows);
    s.menu(show_header_area);
    ASSERT_TRUE(s.header()->isVisible());
    DisplayXSheet* sheet = s.window->inq_display_xsheet();
    DisplaySubColumn* track = s.last_track()->inq_display_graphic();
    QScrollBar* bar = s.view()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    ASSERT_EQ(bar->value(), 0);
    const int vis = sheet->inq_vis_scroll_lines();
    ASSERT_LT(vis, 40) << "frame 40 starts out of view";

    // The user scrolls down to frame 40 with the bar and clicks it.
    bar->setValue(bar->maximum() * 35 / (100 - vis));
    s.settle();
    ASSERT_GE(40, sheet->inq_first_shown_row());
    ASSERT_LT(40, sheet->inq_first_shown_row() + vis);
    const int bar_at_40 = bar->value();
    s.harness.click(s.view(), s.cell_at(track, 40));
    s.settle();
    EXPECT_EQ(sheet->inq_current_row(), 40);
    EXPECT_EQ(s.header()->inq_text(XSheetHeader::frame_id), KRVString("40"));
    EXPECT_EQ(bar->value(), bar_at_40) << "frame 40 was in view: nothing scrolls";

    // Frame 2 typed into the drawing window's bar: the sheet goes back to
    // the top, and its bar and Frame field with it.
    s.menu(drawing_window);
    DrawingWindow* drawing = s.ui->inq_swatch_manager()->inq_window();
    ASSERT_NE(drawing, nullptr);
    auto* field =
        drawing->inq_bar()->findChild<QLineEdit*>(KRVForm::id_name(DrawingWindowBar::frame_id));
    ASSERT_NE(field, nullptr);
    field->setText("2");
    press_return(field);
    s.settle();
    EXPECT_EQ(s.ui->inq_current_frame(), 2);
    EXPECT_EQ(sheet->inq_first_shown_row(), 1);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(s.header()->inq_text(XSheetHeader::frame_id), KRVString("2"));

    // And to frame 90, below the view.
    field->setText("90");
    press_return(field);
    s.settle();
    EXPECT_LE(sheet->inq_first_shown_row(), 90);
    EXPECT_GT(sheet->inq_first_shown_row() + vis, 90);
    EXPECT_GT(bar->value(), bar_at_40);
    EXPECT_EQ(s.header()->inq_text(XSheetHeader::frame_id), KRVString("90"));
}

// Undo and Redo of a length change set the Footage field and the bar's
// span back as they set the length.
TEST(XSheetWindowFollows, UndoingALengthChangeShowsTheLengthAgain) {
    XsheetWindowFollowsSheetOnScreen s(420, 480);
    ASSERT_TRUE(s.started);
    s.menu(show_header_area);
    s.leave(XSheetHeader::footage_id, "200");
    ASSERT_EQ(s.window->inq_xsheet()->inq_scene_length(), 200);
    QScrollBar* bar = s.view()->verticalScrollBar();
    const int long_page = bar->pageStep();
    s.leave(XSheetHeader::footage_id, "60");
    ASSERT_EQ(s.window->inq_xsheet()->inq_scene_length(), 60);
    const int short_page = bar->pageStep();
    ASSERT_GT(short_page, long_page);

    s.menu(undo_xsheet_window_follows);
    EXPECT_EQ(s.window->inq_xsheet()->inq_scene_length(), 200);
    EXPECT_EQ(s.header()->inq_text(XSheetHeader::footage_id), KRVString("200"));
    EXPECT_EQ(bar->pageStep(), long_page);
    s.menu(redo);
    EXPECT_EQ(s.window->inq_xsheet()->inq_scene_length(), 60);
    EXPECT_EQ(s.header()->inq_text(XSheetHeader::footage_id), KRVString("60"));
    EXPECT_EQ(bar->pageStep(), short_page);
}

// A frame typed into the header and then a press on the bar between header
// and sheet: the field gives up the keyboard, so the sheet goes to the
// typed frame before the panes move, as leaving the field by Tab would.
TEST(XSheetWindowFollows, APressOnTheSplitterBarAppliesTheFrameBeingTyped) {
    XsheetWindowFollowsSheetOnScreen s(420, 480);
    ASSERT_TRUE(s.started);
    s.window->change_length(100);
    s.menu(show_header_area);
    ASSERT_TRUE(s.header()->isVisible());
    auto* field = qobject_cast<QLineEdit*>(s.header()->find_control(XSheetHeader::frame_id));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(s.harness.press_key("Shift"));  // the main frame is the active window
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);
    field->selectAll();
    for (const QChar c : QStringLiteral("40")) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(field, &typed);
    }
    ASSERT_EQ(field->text(), QStringLiteral("40"));
    ASSERT_NE(s.ui->inq_current_frame(), 40);

    QSplitterHandle* bar = s.window->inq_mdi_frame()->inq_splitter()->handle(1);
    ASSERT_NE(bar, nullptr);
    const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, bar->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &release);
    s.settle();
    EXPECT_NE(QApplication::focusWidget(), field);
    EXPECT_EQ(s.ui->inq_current_frame(), 40);
    EXPECT_EQ(s.window->inq_display_xsheet()->inq_current_row(), 40);
    EXPECT_EQ(s.header()->inq_text(XSheetHeader::frame_id), KRVString("40"));
}

// The inspector's tabs follow the selection at the next update, but not in
// the middle of a drag: a node column's header pressed to drag it shows its
// "Node" tab once the button is released.
TEST(XSheetWindowFollows, TheInspectorTabsWaitForTheEndOfADrag) {
    XsheetWindowFollowsSheetOnScreen s(700, 480);
    ASSERT_TRUE(s.started);
    Column* node_column = nullptr;
    for (KRVObject* o : *s.window->inq_xsheet()->inq_sub_column_list()) {
        auto* column = dynamic_cast<Column*>(o);
        if (column != nullptr && column->inq_node() != nullptr && node_column == nullptr) {
            node_column = column;
        }
    }
    ASSERT_NE(node_column, nullptr);
    BaseDisplayCell* header = node_column->inq_header_cell()->inq_display_cell();
    ASSERT_NE(header, nullptr);
    const Vector2 at = header->inq_bounds().inq_rectangle().inq_centre();
    InspectorWindow_PBC* inspector = InspectorWindow_PBC::inq_inspector_window();
    s.settle();
    ASSERT_EQ(inspector->inq_tab_count(), 0);

    // Meta makes the press start a drag of the column.
    const int meta = 2;
    s.harness.press(s.view(), at, meta);
    s.harness.move_to(s.view(), at + Vector2(2, 0), meta);
    s.settle();
    ASSERT_TRUE(header->is_selected());
    EXPECT_EQ(inspector->inq_tab_count(), 0) << "the tabs were rebuilt during the drag";

    s.harness.release(s.view(), at + Vector2(2, 0), meta);
    s.settle();
    ASSERT_EQ(inspector->inq_tab_count(), 1);
    EXPECT_EQ(inspector->inq_tab(0).name, KRVString("Node"));
}
