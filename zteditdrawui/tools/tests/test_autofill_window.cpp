// Autofill from the painting window: from the previous drawing by default,
// or from a drawing chosen with "From", never from the drawing itself.

#include <gtest/gtest.h>

#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Gives the paint colour at pixel (10, 10), which lies inside the outline of square_ring. The
// label is looked up in each drawing, so two drawings can be compared without assuming equal
// labels.
zt_lcolour inside_colour(int id) {
    DrawingBorrow d(id);
    const RegionLayer* paint = d->inq_layers()->inq_layer(0);
    return paint->inq_entry(paint->label_at(10, 10))->colour;
}

using AutofillWindow = CanvasStoreTest;

TEST_F(AutofillWindow, FillsFromThePreviousDrawingInOneStep) {
    tools_qt_app();
    ChangeMngr mngr(10);
    const int prev = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring, &mngr);
    const int curr = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring, &mngr);
    ASSERT_TRUE(fill_ring_inside(prev, mngr));
    const zt_lcolour painted = inside_colour(prev);
    // The two drawings must differ first, or the equality after the autofill would hold even if
    // nothing had been filled.
    ASSERT_NE(inside_colour(curr), painted);

    ZtDrawWindow* window = ZtDrawWindow::inq_window();
    // The arguments are the current, previous and next drawing, with -1 for none.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, prev, -1);
    window->set_autofill_mode(true);
    EXPECT_TRUE(window->update_autofill());
    EXPECT_GT(window->autofill(), 0);
    EXPECT_EQ(inside_colour(curr), painted);
    EXPECT_EQ(mngr.inq_undo_menu_text(), KRVString("Undo Autofill"));
    // fill_ring_inside closed its own "Fill" step, so this undo takes back the autofill alone.
    ASSERT_TRUE(mngr.undo());
    EXPECT_NE(inside_colour(curr), painted);

    // "From" on the current drawing: it cannot fill itself.
    window->set_autofill_source_to_current();
    // The chosen source is remembered although it is the current drawing. Only the mode goes off,
    // and autofill then reports 0 regions.
    EXPECT_EQ(window->inq_autofill_source(), curr);
    EXPECT_FALSE(window->inq_autofill_mode());
    EXPECT_FALSE(window->update_autofill());
    EXPECT_EQ(window->autofill(), 0);

    // Another drawing as the source works; a source the store no longer
    // has gives way to the previous drawing.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(prev, -1, -1);
    // The source is whichever drawing is current at the call, so prev is made current just for
    // this line. Afterwards curr has no previous drawing, and a true update can only come from the
    // chosen source.
    window->set_autofill_source_to_current();
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, -1, -1);
    EXPECT_TRUE(window->update_autofill());
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(4242, -1, -1);
    window->set_autofill_source_to_current();
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, prev, -1);
    EXPECT_TRUE(window->update_autofill());
    EXPECT_TRUE(window->inq_autofill_mode());
    // Falling back resets the stored source to -1 and turns the mode on again, which the self-fill
    // check above had left off.
    EXPECT_EQ(window->inq_autofill_source(), -1);
    // The manager outlives this test, so no id of its drawings is left current.
    CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
}

// Each case sets up a source and a current drawing, then checks the count, the message and the
// undo text together.
TEST_F(AutofillWindow, TellsThePainterHowManyRegionsItFilledNoneIncluded) {
    tools_qt_app();
    struct Case {
        const char* name;
        bool paint_source;
        Vector2 source_origin;  // where the source drawing lies
        int filled;
        const char* message;
    };
    const Case cases[] = {
        {"painted source over the drawing", true, Vector2(0, 0), 1, "Autofill filled 1 region"},
        {"source with nothing painted", false, Vector2(0, 0), 0, "Autofill filled no regions"},
        {"painted source far away", true, Vector2(3000, 0), 0, "Autofill filled no regions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new undo manager per case keeps steps of the previous case out of the menu text
        // compared below.
        ChangeMngr mngr(10);
        const int prev = store_drawing(20, 20, 120.0, c.source_origin, square_ring, &mngr);
        const int curr = store_drawing(20, 20, 120.0, Vector2(0, 0), square_ring, &mngr);
        if (c.paint_source) {
            ASSERT_TRUE(fill_ring_inside(prev, mngr));
        }
        // Taken after the source was painted: the far away case must still show the "Fill" step
        // here, not an autofill step.
        const KRVString before = mngr.inq_undo_menu_text();
        ZtDrawWindow* window = ZtDrawWindow::inq_window();
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(curr, prev, -1);
        window->update();
        window->set_autofill_mode(true);
        EXPECT_EQ(window->autofill(), c.filled);
        EXPECT_EQ(window->inq_status_message().toStdString(), c.message);
        EXPECT_EQ(mngr.inq_undo_menu_text(), c.filled > 0 ? KRVString("Undo Autofill") : before)
            << "a step only when something was filled";
        // The message stays with its drawing.
        window->update();
        EXPECT_EQ(window->inq_status_message().toStdString(), c.message);
        // Moving to another drawing must clear the message, but only the window's update makes it
        // notice the change.
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(prev, -1, -1);
        window->update();
        EXPECT_EQ(window->inq_status_message().toStdString(), "");
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        window->update();
    }
    // All cases use one window, which is removed once the loop is done.
    ZtDrawWindow::delete_window();
}

}  // namespace
