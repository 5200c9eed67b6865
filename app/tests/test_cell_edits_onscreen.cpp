// Typing into the exposure sheet's cells of the example scene as a user
// does: the cell being edited is where the user sees it. CTest runs these
// again under Xvfb (app_tests_onscreen), where the keys are the keyboard's.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <string>

#include "DrawingWindowAppSupport.h"
#include "OrvaneTestSupport.h"
#include "compositor/affine/CNodeCamera.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "tests/fixtures/TypingHand.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetCanvas.h"
#include "xsheet/ui/XSheetMDIWindow_qt.h"
#include "xsheet/ui/XSheetWindow_qt.h"
#include "xsheet/ui/columns/DisplayNumericKeyCell.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"

using namespace orvanetest;

namespace {

// A key's number as the sheet shows it (in the track's units).
std::string shown_value(KeyCell* key) {
    auto* cell = dynamic_cast<DisplayNumericKeyCell*>(key->inq_display_cell());
    return cell->value_text(0, static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(0))
        .str();
}

}  // namespace

// Tab moves a number's edit to the track's next key, wherever it lies: the
// sheet scrolls to it, so what is typed next goes into a cell the user
// sees. The camera's Size track has keys at frames 1 and 48; the sheet
// opens on rows 1 to about 30.
TEST(CellEditsOnScreen, TabBringsTheNextKeyOfTheTrackIntoViewBeforeANumberIsTyped) {
    ExampleInOrvane e("tab-into-view");
    ASSERT_NE(e.ui, nullptr);
    CNodeCamera* camera = nullptr;
    for (KRVObject* o : *e.ui->inq_scene()->inq_graph()->inq_nodes_list()) {
        if (auto* c = dynamic_cast<CNodeCamera*>(o)) {
            camera = c;
        }
    }
    ASSERT_NE(camera, nullptr);
    SubColumn* size = camera->inq_width_subcolumn();
    ASSERT_NE(size, nullptr);
    KeyCell* first = size->inq_first_key();
    ASSERT_NE(first, nullptr);
    KeyCell* last = first->inq_next_key();
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->inq_next_key(), nullptr);
    ASSERT_EQ(first->inq_number(), 1);
    ASSERT_EQ(last->inq_number(), 48);

    XSheetWindow* window = e.ui->inq_xsheet_window();
    if (QGuiApplication::platformName() == "offscreen") {
        // The offscreen platform makes every window it shows the active
        // one, which a window system leaves to a tool window's owner: with
        // the Inspector shown first, the double-click below only raises it.
        e.app.orderfront_inspector_window();
        e.idle();
    }
    window->make_key_and_order_to_front();
    e.idle();
    DisplayXSheet* sheet = window->inq_display_xsheet();
    ASSERT_EQ(sheet->inq_first_shown_row(), 1);
    ASSERT_LT(sheet->inq_vis_scroll_lines(), 48) << "frame 48 must start out of view";
    GraphicCanvasView* view = window->inq_mdi_frame()->inq_canvas_view();
    auto* opened = dynamic_cast<DisplayNumericKeyCell*>(first->inq_display_cell());
    ASSERT_NE(opened, nullptr);
    const KRVRectangle r = opened->inq_bounds().inq_rectangle();
    e.harness.double_click(
        view, Vector2(r.inq_left() + opened->inq_numeric_display()->inq_value_width() / 2,
                      (r.inq_bottom() + r.inq_top()) / 2));
    e.harness.process_events();
    auto* editor = dynamic_cast<CellTextEditor*>(window->inq_main_canvas()->inq_cell_editor());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->is_editing());
    QLineEdit* line = editor->inq_control();
    ASSERT_NE(line, nullptr);

    // Where the user sees the edit: the cell's row among the rows shown,
    // its line edit inside the sheet's view.
    const auto shown = [&](KeyCell* key) {
        const int row = key->inq_number();
        const int top = sheet->inq_first_shown_row();
        const QRect place(line->mapTo(view, QPoint(0, 0)), line->size());
        return row >= top && row < top + sheet->inq_vis_scroll_lines() && line->isVisible() &&
               view->rect().contains(place);
    };
    typing_hand::Hand keys(e.harness);
    ASSERT_TRUE(keys.click_into(line));
    struct Step {
        const char* typed;
        KeyCell* typed_into;
        KeyCell* tab_goes_to;
    };
    const Step steps[] = {{"11", first, last}, {"12", last, first}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.typed);
        ASSERT_EQ(editor->inq_cell(), step.typed_into->inq_display_cell());
        EXPECT_TRUE(shown(step.typed_into));
        ASSERT_TRUE(keys.type_over(line, step.typed));
        EXPECT_TRUE(keys.press("Tab", [&] {
            return editor->is_editing() &&
                   editor->inq_cell() == step.tab_goes_to->inq_display_cell();
        }));
        EXPECT_TRUE(shown(step.tab_goes_to));
    }
    EXPECT_EQ(shown_value(first), "11.00");
    EXPECT_EQ(shown_value(last), "12.00");
}
