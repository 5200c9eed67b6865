// The extra layers of the painting canvas (light box, added drawings, the
// Erased layer), the erased-trace store and the two greyscale undo events.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ErasedTraceChangeEvt.h"
#include "zteditdrawui/tools/ErasedTraceRecord.h"
#include "zteditdrawui/tools/ErasedTraceStore.h"
#include "zteditdrawui/tools/ExtraDrawingGraphic.h"
#include "zteditdrawui/tools/ExtraDrawingMgr.h"
#include "zteditdrawui/tools/LightboxOptionsWin_qt.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

// Line function for a drawing without any trace; the greyscale of such a drawing reads 255
// throughout the probes below.
bool nothing(int, int) {
    return false;
}

// Line function for a vertical bar of four columns, x 4 to 7, over the full height. In a drawing
// 20 wide that is a fifth of the pixels.
bool bar(int x, int) {
    return x >= 4 && x < 8;
}

// Here y counts up from the bottom while pixmap rows count from the top, hence height - 1 - y: in
// a drawing 10 high, y = 3 is row 6. The value is copied out before the unlock, since the pixmap
// belongs to the locked drawing.
int grey_at(int id, int x, int y) {
    Drawing* d = DrawingProvider::lock(id);
    const KRVPixmap* g = d->inq_grey_pixmap();
    const int v = g->inq_row_RO(g->inq_height() - 1 - y)[x];
    DrawingProvider::unlock(id);
    return v;
}

// Fills area, whose x2 and y2 are exclusive, with one grey value. It edits a pixmap obtained from
// the drawing and then sets it back, naming the changed area.
void set_grey(int id, const IntRect& area, int value) {
    Drawing* d = DrawingProvider::lock(id);
    std::unique_ptr<KRVPixmap> g = d->inq_grayscale(0);
    for (int y = area.y1; y < area.y2; ++y) {
        for (int x = area.x1; x < area.x2; ++x) {
            g->inq_row(g->inq_height() - 1 - y)[x] = static_cast<unsigned char>(value);
        }
    }
    // release() ends the unique_ptr's ownership, so the pixmap is not deleted here when the
    // function returns.
    d->set_grayscale(g.release(), area, 1);
    DrawingProvider::unlock(id);
}

class ExtraDrawings : public CanvasStoreTest {
  protected:
    // The record store is reached through a static accessor and outlives a single test. It is
    // emptied before the base class tears down, so no record of this test's drawings is left for
    // the next one.
    void TearDown() override {
        ErasedTraceStore::inq_store()->reset();
        CanvasStoreTest::TearDown();
    }
};

// The position of g in the canvas's display list (-1 when not there).
int position(const ZtDrawCanvas& canvas, const DisplayGraphic* g) {
    // The index counts from the head of the list. The light box test relies on it: a layer with a
    // smaller index than the current drawing lies behind it.
    int i = 0;
    for (DisplayGraphic* x = canvas.inq_first_graphic(); x != nullptr; x = x->inq_next(), ++i) {
        if (x == g) {
            return i;
        }
    }
    return -1;
}

}  // namespace

TEST(ExtraDrawingTint, BlackTakesTheFullTintAndWhiteIsTransparent) {
    ExtraDrawingGraphic g(ExtraDrawingGraphic::key_previous);
    struct Case {
        KRVColour colour;
        int grey;
        std::array<uint8_t, 4> want;
    };
    // Entries are red, green, blue, alpha, with the colour already multiplied by alpha. Darkness
    // 255 - grey scales the tint: grey 128 leaves 127, so opaque red gives {127, 0, 0, 127}. Blue
    // at alpha 0.5 and grey 0 gives 127.5, cut to 127 in both the blue and the alpha byte.
    const Case cases[] = {
        {KRVColour(1, 0, 0), 0, {255, 0, 0, 255}},
        {KRVColour(1, 0, 0), 255, {0, 0, 0, 0}},
        {KRVColour(1, 0, 0), 128, {127, 0, 0, 127}},
        {KRVColour(0, 0, 1, 0.5), 0, {0, 0, 127, 127}},
        {KRVColour(0, 1, 0, 0.5), 255, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        g.set_tint(c.colour);
        EXPECT_EQ(g.inq_tint_entry(c.grey), c.want) << "grey " << c.grey;
    }
    // A new graphic starts opaque black; the same tint again rebuilds nothing.
    ExtraDrawingGraphic fresh(ExtraDrawingGraphic::key_erased);
    EXPECT_EQ(fresh.inq_tint_entry(0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // set_tint returns whether the tint changed: false for the black it already has, true for
    // white.
    EXPECT_FALSE(fresh.set_tint(KRVColour(0, 0, 0)));
    EXPECT_TRUE(fresh.set_tint(KRVColour(1, 1, 1)));
}

// One undo step is built from two events, one holding the greyscale before the edit and one after
// it. Undo must bring back the first picture and redo the second, both within the area alone.
TEST_F(ExtraDrawings, GreyscaleEventsUndoAndRedoThroughTheStore) {
    ToolStage<> stage;
    stage.show(20, 10, nothing);
    // Corner, width and height: the area covers x 2 to 5 and y 3 to 4.
    const IntRect area(IntVector2(2, 3), 4, 2);
    Drawing* d = DrawingProvider::lock(stage.id);
    std::unique_ptr<KRVPixmap> before = d->inq_grayscale(0);
    DrawingProvider::unlock(stage.id);
    ChangeRecorder* rec = d->inq_change_recorder();
    // The last argument tells the two events apart: true for the picture taken before the edit,
    // false for the one taken after. The pixmap therefore has to be fetched before set_grey runs.
    rec->add(new GreyscaleChangeEvt(*before, area, stage.id, true));
    set_grey(stage.id, area, 40);
    d = DrawingProvider::lock(stage.id);
    std::unique_ptr<KRVPixmap> after = d->inq_grayscale(0);
    DrawingProvider::unlock(stage.id);
    rec->add(new GreyscaleChangeEvt(*after, area, stage.id, false));
    // Closes the recorded events into one step under this label, which the menu text then shows
    // after "Undo".
    ASSERT_TRUE(stage.undo.end_update("Trace change"));
    EXPECT_EQ(stage.undo.inq_undo_menu_text(), KRVString("Undo Trace change"));

    struct Probe {
        int x, y, after_edit;
    };
    // The first two points are opposite corners of the area and take the new value. The other
    // three lie one pixel outside it, to the right, above and to the left, and must stay white
    // through undo and redo.
    const Probe probes[] = {{2, 3, 40}, {5, 4, 40}, {6, 4, 255}, {2, 5, 255}, {1, 3, 255}};
    ASSERT_TRUE(stage.undo.undo());
    for (const Probe& p : probes) {
        EXPECT_EQ(grey_at(stage.id, p.x, p.y), 255) << p.x << "," << p.y << " after undo";
    }
    ASSERT_TRUE(stage.undo.redo());
    for (const Probe& p : probes) {
        EXPECT_EQ(grey_at(stage.id, p.x, p.y), p.after_edit) << p.x << "," << p.y << " after redo";
    }
}

// The event is given the pixmap's origin and an area but no earlier picture. Undo then has nothing
// to restore and sets the area to 255, which means no erased trace.
TEST_F(ExtraDrawings, UndoingAnEraseWithoutARecordClearsTheErasedArea) {
    ToolStage<> stage;
    stage.show(20, 10, nothing);
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(stage.id, true);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->inq_pixmap(), nullptr);
    KRVPixmap* p = r->inq_pixmap();
    p->set_colour(KRVColour(0.0));  // everything kept as erased black
    const IntRect area(IntVector2(1, 1), 3, 2);
    ChangeRecorder* rec = DrawingProvider::lock(stage.id)->inq_change_recorder();
    DrawingProvider::unlock(stage.id);
    rec->add(new ErasedTraceChangeEvt(p->inq_origin(), area, stage.id, true));
    ASSERT_TRUE(stage.undo.end_update("Trace change"));
    // Read after the step is closed, so the difference of one at the end comes from the undo
    // alone.
    const int count = r->inq_change_count();
    ASSERT_TRUE(stage.undo.undo());
    const int h = p->inq_height();
    // The area covers x 1 to 3 and y 1 to 2, and h - 1 - y turns y into a row. The first two cells
    // are its opposite corners; the next two lie just beyond it and keep their 0.
    EXPECT_EQ(p->inq_row_RO(h - 1 - 1)[1], 255);
    EXPECT_EQ(p->inq_row_RO(h - 1 - 2)[3], 255);
    EXPECT_EQ(p->inq_row_RO(h - 1 - 3)[1], 0) << "above the area";
    EXPECT_EQ(p->inq_row_RO(h - 1 - 1)[4], 0) << "right of the area";
    EXPECT_EQ(r->inq_change_count(), count + 1);
}

// A record made for a 10 x 10 drawing is matched to a 15 x 14 one. The width is 3 + 10 + 2 and the
// height 2 + 10 + 2, so the old cells must land 3 columns in and 2 rows up.
TEST_F(ExtraDrawings, RecordsGrowWithTheirDrawingKeepingCellsInPlace) {
    ToolStage<> stage;
    stage.show(10, 10, nothing);
    ErasedTraceRecord r(stage.id);
    ASSERT_NE(r.inq_pixmap(), nullptr);
    EXPECT_EQ(r.inq_pixmap()->inq_width(), 10);
    const double dpi = r.inq_pixmap()->inq_dpi();
    r.inq_pixmap()->inq_row(9)[0] = 7;  // drawing pixel (0, 0)
    // Grown by 3 to the left and 2 below: the origin moves by that much.
    KRVPixmap grown(15, 14, kPixTypeGrey8);
    grown.set_dpi(dpi, 1.0);
    // An origin is in field units, so the shift in pixels is multiplied by 60 / dpi. At 120 dpi,
    // for example, a pixel is 0.5 units and the origin moves by (1.5, 1).
    grown.set_origin(r.inq_pixmap()->inq_origin() - Vector2(3, 2) * (60.0 / dpi));
    r.match_pixmap(grown);
    ASSERT_EQ(r.inq_pixmap()->inq_width(), 15);
    ASSERT_EQ(r.inq_pixmap()->inq_height(), 14);
    // Old pixel (0, 0) is now (3, 2), which is row 14 - 1 - 2 = 11, column 3.
    EXPECT_EQ(r.inq_pixmap()->inq_row(14 - 1 - 2)[3], 7);
    // Row 13 is the new bottom row, and its added cells start as 255, no trace.
    EXPECT_EQ(r.inq_pixmap()->inq_row(13)[0], 255);
    // Matching counts as one change, while the direct write of 7 above did not count.
    EXPECT_EQ(r.inq_change_count(), 1);
}

// The second argument of inq_record asks for a missing record to be created; with false the call
// just looks. The checks after each update pass false, as creating one there would hide that it
// had been dropped.
TEST_F(ExtraDrawings, RecordsAreKeptOnlyWhileTheirDrawingIsDirty) {
    ToolStage<> stage;
    stage.show(10, 10, nothing);
    ErasedTraceStore* store = ErasedTraceStore::inq_store();
    ASSERT_NE(store->inq_record(stage.id, true), nullptr);
    // An id of -1 stands for no drawing and gets no record, even when creation is asked for.
    EXPECT_EQ(store->inq_record(-1, true), nullptr);
    store->update_layer(stage.id, &stage.canvas, nullptr);
    EXPECT_NE(store->inq_record(stage.id, false), nullptr) << "a new drawing is dirty";
    // Clearing the dirty flag puts the drawing in the state it has once saved. The record goes
    // with the next update_layer, even though that call names no current drawing.
    DrawingProvider::lock(stage.id)->set_dirty(false);
    DrawingProvider::unlock(stage.id);
    store->update_layer(-1, &stage.canvas, nullptr);
    EXPECT_EQ(store->inq_record(stage.id, false), nullptr) << "saved: forgotten";
}

// One manager is led through a series of states. Each change to the options, the canvas mode or
// the current drawing is followed by update(), and the layers are looked at after that.
TEST_F(ExtraDrawings, LightBoxLayersFollowTheOptionsModesAndCurrentDrawing) {
    ToolStage<> stage;
    stage.show(20, 10, bar);
    const int prev = store_drawing(20, 10, 120.0, Vector2(0, 0), bar, &stage.undo);
    // Same size and trace as the others, but with its origin at (5, 0), which the registration
    // check below needs.
    const int other = store_drawing(20, 10, 120.0, Vector2(5, 0), bar, &stage.undo);
    CurrDrawMngr curr;
    LightboxOptionsWin lightbox;
    auto mgr = std::make_unique<ExtraDrawingMgr>(&stage.canvas, &lightbox);
    mgr->set_curr_draw_mngr(&curr);
    stage.canvas.set_display_mode(ZtCanvasMode::ink);
    lightbox.set_option(LightboxPrevious, true);
    lightbox.set_option(OverrideTrace, true);

    // Previous on but there is no previous drawing: no layer, nothing extra.
    curr.set_curr_prev_next(stage.id, -1, -1);
    mgr->update();
    EXPECT_EQ(mgr->inq_previous(), nullptr);
    // The trace override is on as well, yet it does not count as an extra drawing while there is
    // no layer to show.
    EXPECT_FALSE(mgr->inq_display_extra_drawings());

    curr.set_curr_prev_next(stage.id, prev, -1);
    mgr->update();
    ASSERT_NE(mgr->inq_previous(), nullptr);
    EXPECT_EQ(mgr->inq_previous()->inq_drawing_id(), prev);
    EXPECT_TRUE(mgr->inq_display_extra_drawings());
    const ExtraDrawingGraphic* g = mgr->inq_previous()->inq_graphic();
    EXPECT_LT(position(stage.canvas, g), position(stage.canvas, stage.dd))
        << "layers lie behind the current drawing";
    EXPECT_EQ(DrawingProvider::inq_borrow_count(prev), 1) << "lent while shown";

    // A new colour only re-tints the same layer.
    lightbox.set_colour(LightboxPrevious, KRVColour(0, 1, 0));
    mgr->update();
    // Comparing pointers shows that the graphic was kept and not replaced by an equal one.
    EXPECT_EQ(mgr->inq_previous()->inq_graphic(), g);

    // Moving to another drawing rebuilds the layer at its registration
    // (its origin lies 5 field units further right).
    const double left = g->inq_bottom_left().x;
    // The left edge was read before this point because the update may replace the graphic g points
    // to; from here on the graphic is asked for afresh.
    curr.set_curr_prev_next(other, prev, -1);
    mgr->update();
    ASSERT_NE(mgr->inq_previous(), nullptr);
    // The layer is placed relative to the current drawing. With that one 5 units further right,
    // the unmoved previous drawing appears 5 units further left.
    EXPECT_DOUBLE_EQ(mgr->inq_previous()->inq_graphic()->inq_bottom_left().x, left - 5.0);

    // Leaving modes 4 and 5 removes the layers and the trace tint.
    stage.canvas.set_display_mode(ZtCanvasMode::paint);
    mgr->update();
    EXPECT_EQ(mgr->inq_previous(), nullptr);
    EXPECT_FALSE(mgr->inq_display_extra_drawings());
    // Removing the layer also hands the borrowed drawing back, so the count returns from 1 to 0.
    EXPECT_EQ(DrawingProvider::inq_borrow_count(prev), 0);
    EXPECT_TRUE(lightbox.inq_option_flag(LightboxPrevious)) << "the stored flag stays";
    // The manager was given pointers to the canvas, the options and curr, so it is destroyed while
    // they still exist.
    mgr.reset();
}

TEST_F(ExtraDrawings, TheErasedLayerShowsTheRecordWhileItsOptionIsOn) {
    ToolStage<> stage;
    stage.show(20, 10, nothing);
    CurrDrawMngr curr;
    curr.set_curr_prev_next(stage.id, -1, -1);
    LightboxOptionsWin lightbox;
    auto mgr = std::make_unique<ExtraDrawingMgr>(&stage.canvas, &lightbox);
    mgr->set_curr_draw_mngr(&curr);
    stage.canvas.set_display_mode(ZtCanvasMode::fix);
    lightbox.set_option(UneraseLayer, true);
    lightbox.set_colour(UneraseLayer, KRVColour(0, 1, 0));
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(stage.id, true);
    r->inq_pixmap()->inq_row(0)[0] = 0;
    // Writing through inq_row is not counted by itself, so the edit is announced here before the
    // layer is updated.
    r->count_change();
    mgr->update();
    ExtraDrawingGraphic* layer = ErasedTraceStore::inq_store()->inq_layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(mgr->inq_display_extra_drawings());
    // A pixel takes four bytes. px[1] and px[3] are green and alpha of the first pixel, the one
    // set to black; px[4 + 3] is the alpha of its untouched neighbour.
    const unsigned char* px = layer->inq_buffer()->inq_row_RO(0);
    EXPECT_EQ(px[1], 255) << "black kept: full tint";
    EXPECT_EQ(px[3], 255);
    EXPECT_EQ(px[4 + 3], 0) << "white: transparent";
    lightbox.set_option(UneraseLayer, false);
    mgr->update();
    // Switching the option off removes the layer from the store; the record itself is not looked
    // at here.
    EXPECT_EQ(ErasedTraceStore::inq_store()->inq_layer(), nullptr);
    mgr.reset();
}

TEST_F(ExtraDrawings, ALightBoxLayerDrawsTheTraceInItsTintOnly) {
    ToolStage<> stage;
    stage.show(20, 10, nothing);
    const int prev = store_drawing(20, 10, 120.0, Vector2(0, 0), bar, &stage.undo);
    CurrDrawMngr curr;
    curr.set_curr_prev_next(stage.id, prev, -1);
    LightboxOptionsWin lightbox;
    lightbox.set_option(LightboxPrevious, true);
    lightbox.set_colour(LightboxPrevious, KRVColour(1, 0, 0));
    auto mgr = std::make_unique<ExtraDrawingMgr>(&stage.canvas, &lightbox);
    mgr->set_curr_draw_mngr(&curr);
    stage.canvas.set_display_mode(ZtCanvasMode::ink);
    mgr->update();
    ASSERT_NE(mgr->inq_previous(), nullptr);
    RecordingPainter painter;
    // The painter takes the canvas's own zoom and area, so the display call below runs with the
    // view the stage has set up.
    painter.set_view(stage.canvas.inq_zoom_xy(), stage.canvas.GraphicCanvas_PBC::inq_zoom(),
                     stage.canvas.inq_s_area());
    stage.canvas.display(painter, stage.canvas.inq_area());
    const KRVPixmap* buffer = mgr->inq_previous()->inq_graphic()->inq_buffer();
    ASSERT_NE(buffer, nullptr);
    // Each buffer pixel falls into one of three groups. A half-tinted pixel would land in other
    // and fail the test, so the bar must have hard edges.
    int red = 0;
    int clear = 0;
    int other = 0;
    for (int y = 0; y < buffer->inq_height(); ++y) {
        const unsigned char* row = buffer->inq_row_RO(y);
        for (int x = 0; x < buffer->inq_width(); ++x) {
            const unsigned char* px = row + 4 * x;
            if (px[0] == 255 && px[1] == 0 && px[2] == 0 && px[3] == 255) {
                ++red;
            } else if (px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0) {
                ++clear;
            } else {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 0) << "the bar, fully tinted";
    // The bar fills 4 of 20 columns, so about four times as many pixels are clear as red.
    EXPECT_GT(clear, red) << "white paper is transparent";
    EXPECT_EQ(other, 0);
    mgr.reset();
}
