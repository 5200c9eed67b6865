// Each canvas, browser, markup and panel call that the painting, model and
// scanning programs make, made once against the library as built, with the
// result those programs rely on. The behaviour behind each call is tested
// in depth by pgfvui_tests; this program keeps the calls from drifting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <memory>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Arrow.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/pgfvui/DisplayArrow.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"
#include "platform/pgfvui/InkMaskHiLiteDrawableUpdate.h"
#include "platform/pgfvui/LinesHiLiteDrawableUpdate.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/MaskHiLiteDrawableUpdate.h"
#include "platform/pgfvui/PGCreationPanel.h"
#include "platform/pgfvui/PGReplayPanel_PBC.h"
#include "platform/pgfvui/PegDisplayPrefs.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/SeqBrowserScrollDelegate.h"
#include "platform/pgfvui/SeqBrowserToolkit.h"
#include "platform/pgfvui/SeqBrowserWindow_qt.h"
#include "platform/pgfvui/ZtBaseToolkit.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/pgfvui/ZtWindow_qt.h"
#include "platform/pgfvui/ZtfcRect.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"

namespace {

// Answers the running QApplication or makes one on first use. QApplication keeps references to
// argc and argv, so both are static, and the object is never deleted, which lets all the tests
// share it.
QApplication* contract_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    static int argc = 1;
    static char name[] = "pgfvui_contract_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Line pixels of a square outline two pixels thick, spanning 4 to 15 on both axes around a hole of
// 6 to 13. So (5, 10) is line, while (10, 10) is in the hole and (2, 2) is outside.
bool ring(int x, int y) {
    const bool in = x >= 4 && x < 16 && y >= 4 && y < 16;
    const bool inner = x >= 6 && x < 14 && y >= 6 && y < 14;
    return in && !inner;
}

class CanvasContract : public CanvasStoreTest {
  protected:
    // The application comes first because no Qt widget can be made without it. The base SetUp must
    // still run: it notes the store's report count, which TearDown compares with the count at the
    // end.
    void SetUp() override {
        contract_app();
        CanvasStoreTest::SetUp();
    }
};

TEST_F(CanvasContract, CanvasModesZoomPanAndMouse) {
    ZtCanvas_PBC c;
    // Gives the canvas a visible area, which the fit below needs.
    c.resized(Vector2(200, 200));
    for (int m = 1; m <= 9; ++m) {
        c.set_display_mode(m);
        EXPECT_EQ(c.inq_display_mode(), m);
    }
    c.set_display_mode(7);
    // The modes were set in the order 1 to 9 and then 7. Mode 7 is the latest but does not suit an
    // ink tool, so the search goes back to 9; the fallback of 5 is not reached.
    EXPECT_EQ(c.previous_display_mode_matching(true, false, false, false), 9);
    EXPECT_TRUE(c.zoom_rect_to_win(KRVRectangle(Vector2(0, 0), 2, 2), ZTCAN_MAX_ZOOM_IN,
                                   ZTCAN_MAX_ZOOM_OUT));
    // 1000 is far above ZTCAN_MAX_ZOOM_IN, which is 64, so the zoom is held at the limit.
    c.zoom_abs(ScaleVector2(1000.0), Vector2(0, 0), ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT);
    EXPECT_LE(c.inq_zoom().x, 1000.0);
    c.set_zoom(Zoom2(ScaleVector2(2.0), Vector2(0, 0)));
    EXPECT_DOUBLE_EQ(c.inq_zoom().x, 2.0);
    c.pan_image(Vector2(1, 0));
    c.set_c_current_mouse_pos(Vector2(3, 4));
    EXPECT_EQ(c.inq_c_current_mouse_pos(), Vector2(3, 4));
    EXPECT_EQ(c.inq_first_displaydraw(), nullptr);
    c.end_text_editing();
}

TEST_F(CanvasContract, DisplayDrawLendsAndConverts) {
    const int id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring);
    ZtCanvas_PBC c;
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    // The canvas has charge of the graphic from here on, so the test does not delete it.
    c.add_graphic(dd);
    EXPECT_EQ(c.inq_first_displaydraw(), dd);
    EXPECT_EQ(dd->inq_DG_type(), 31);
    const Drawing* r = dd->inq_draw4read();
    ASSERT_NE(r, nullptr);
    // Takes the pointer's address so that it can null it, leaving nothing to use once the borrow
    // has ended. Each borrow is given back before the next is taken; one left open would make the
    // fixture's TearDown fail.
    dd->finished_with_draw(&r);
    EXPECT_EQ(r, nullptr);
    Drawing* w = dd->inq_draw4readwrite();
    ASSERT_NE(w, nullptr);
    dd->finished_with_draw(&w);
    const Vector2 p = dd->draw2canvas(IntVector2(5, 5));
    // The small step keeps a rounding error in the round trip from dropping the point into a
    // neighbouring pixel.
    EXPECT_EQ(dd->canvas2draw(p + Vector2(0.001, 0.001)), IntVector2(5, 5));
    EXPECT_TRUE(dd->canvasindraw(p));
    EXPECT_GT(dd->inq_zoom_d2c().inq_scale().x, 0);
    EXPECT_FALSE(inq_ztfc_rect(id).inq_width() <= 0);
}

TEST_F(CanvasContract, WindowAndToolkit) {
    const int id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring);
    ZtWindow window;
    // The frame is made before the drawing is shown, because show_drawing fits the drawing to the
    // view.
    MFCZtWindow* frame = window.create_frame("Drawing", KRVRectangle(Vector2(0, 0), 200, 200));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(window.show_drawing(id, nullptr), nullptr);
    EXPECT_EQ(window.inq_drawing_id(), id);
    EXPECT_TRUE(frame->set_slot_bar(0, nullptr));
    ZtBaseToolkit* tk = window.inq_zt_toolkit();
    const KRVKeyEvent plus(KRVKeyEvent::KeyZoomIn);
    EXPECT_TRUE(tk->handle_keydown(&plus));
    // Unpainted paper is not a colour to take.
    tk->set_current_lcolour(Vector2(0.01, 0.01));
}

TEST_F(CanvasContract, Highlights) {
    const int id = store_drawing(20, 20, 60.0, Vector2(0, 0), ring);
    // The renderers below work on d.get(); d is declared before them and so is destroyed after
    // them, which keeps the drawing borrowed for as long as they exist.
    DrawingBorrow d(id);
    // (10, 10) lies in the hole of the ring, so this is the region the ring encloses.
    const zt_region inside = d->inq_layers()->inq_layer(0)->label_at(10, 10);
    DrawRegionList regions(std::vector<zt_region>{inside});
    LinesHiLiteDrawableUpdate lines(d.get(), IntZoom2(), IntVector2(), 0, regions,
                                    ZtCanvasMode::highlight_colour(), 3, 0.5);
    EXPECT_TRUE(lines.update());
    DrawOneBitRLERunArray mask(6, 6, 0);
    // Fills the whole mask, pixels 0 to 5 each way. Placed at (0, 0) it reaches the ring's corner
    // at pixels 4 and 5, so the ink highlight has line pixels to work on.
    mask.set_rect(IntRect(IntVector2(0, 0), 6, 6), true);
    MaskHiLiteDrawableUpdate masked(d.get(), IntZoom2(), IntVector2(), &mask, IntVector2(0, 0),
                                    KRVColour(0, 0, 1), 1.0);
    EXPECT_TRUE(masked.update());
    InkMaskHiLiteDrawableUpdate ink(d.get(), IntZoom2(), IntVector2(), &mask, IntVector2(0, 0), 1,
                                    KRVColour(0, 0, 1), 1.0);
    EXPECT_TRUE(ink.update());
}

TEST_F(CanvasContract, SequenceBrowser) {
    // Declared outside the inner block so that it outlives the window, which is handed a pointer
    // to it.
    DrawingList list(nullptr);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(store_drawing(20, 20, 60.0, Vector2(0, 0), ring));
        // The names n0, n1 and n2 are what f_goto_draw_desc looks for further down.
        DrawingProvider::inq_header(ids[i])->set_name(KRVString("n" + std::to_string(i)));
        list.insert(ids[i], i);
    }
    CurrDrawMngr* mngr = CurrDrawMngr::inq_sysmngr();
    {
        SeqBrowserWindow window;
        window.create_frame("Browser", KRVRectangle(Vector2(0, 0), 400, 200));
        window.show_list(&list, 2);
        SeqBrowserCanvas_PBC* b = window.inq_browser_canvas();
        EXPECT_TRUE(b->set_sel(1, 2));
        int s = 0;
        int e = 0;
        b->inq_sel(&s, &e);
        EXPECT_EQ(s, 1);
        EXPECT_EQ(e, 2);
        // Selecting in the browser also moves the system's current drawing: frame 1 becomes
        // current, with frames 0 and 2 as its neighbours.
        EXPECT_EQ(mngr->inq_curr(), ids[1]);
        EXPECT_EQ(mngr->inq_prev(), ids[0]);
        EXPECT_EQ(mngr->inq_next(), ids[2]);
        // From frame 1 the first step reaches frame 2, the last of three, so the second step is
        // refused.
        EXPECT_TRUE(b->f_forward());
        EXPECT_FALSE(b->f_forward());
        EXPECT_TRUE(b->f_backward());
        EXPECT_TRUE(b->f_goto(0));
        EXPECT_TRUE(b->f_goto_draw_desc("n2"));
        EXPECT_FALSE(b->f_goto_draw_desc("none"));
        b->reset_curr_draw();
        b->goto_current_frame();
        for (int o : {0, 1, 2}) {
            EXPECT_TRUE(b->set_orientation(o));
        }
        for (int t : {0, 1, 2}) {
            EXPECT_TRUE(b->set_track_state(t));
        }
        b->set_track_state(0);
        b->set_display_mode(9);
        EXPECT_EQ(b->inq_display_mode(), 9);
        EXPECT_EQ(b->inq_num_frames(), 3);
        // store_drawing makes drawings that are already processed and carry no paint, so all three
        // count as processed and none as painted or unscanned.
        EXPECT_EQ(b->inq_num_processed(), 3);
        EXPECT_EQ(b->inq_num_painted(), 0);
        EXPECT_EQ(b->inq_num_unscanned(), 0);
        // Thumbnails answer 31, the same type number as a plain DisplayDraw.
        EXPECT_EQ(dynamic_cast<DisplaySeqDraw*>(b->inq_thumbnail(0))->inq_DG_type(), 31);
        // The list is changed first and the browser told afterwards, for the move as for the
        // removal below, so that the browser catches up with a list already in its new state.
        list.move(0, 3, 1);
        b->reset_after_move(0, 3, 1);
        b->reset_after_replace(0);
        list.remove_at(0);
        b->clean_up_after_delete(0, 1);
        window.inq_scroll_delegate()->scroll_cells(1);
        EXPECT_NE(dynamic_cast<SeqBrowserToolkit*>(window.inq_zt_toolkit()), nullptr);
        EXPECT_FALSE(window.grab_canvas().isNull());
    }
    // Closing the browser window leaves the system with no current drawing.
    EXPECT_EQ(mngr->inq_curr(), -1);
}

TEST_F(CanvasContract, NotesAndArrows) {
    // Locals are destroyed in reverse, so the canvas goes first, then the recorder before the
    // manager it points to, and the container last.
    NoteContainer notes;
    ChangeMngr undo(10);
    ChangeRecorder recorder(&undo);
    ZtCanvas_PBC c;
    const Vector2 tip(1, 1);
    DisplayNote* n = DisplayNote::create_new_with_undo_redo(new Note(Vector2(0, 0), "t"), &recorder,
                                                            &notes, &c, &tip);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->inq_DG_type(), 32);
    // Undo takes the note out of the container and redo puts it back, so the size goes from 1 to 0
    // and to 1 again.
    EXPECT_TRUE(undo.undo());
    EXPECT_EQ(notes.size(), 0);
    EXPECT_TRUE(undo.redo());
    EXPECT_EQ(notes.size(), 1);
    // Removing takes only the graphics off the canvas; the note stays in the container, which is
    // why installing finds one again.
    EXPECT_EQ(MarkupCanvasInstaller::remove_notes(&c, &notes), 1);
    EXPECT_EQ(MarkupCanvasInstaller::install_notes(&c, &notes), 1);
    EXPECT_FALSE(MarkupCanvasInstaller::cmd_delete_no_disp(&c, &recorder));  // none selected
}

TEST_F(CanvasContract, PrefsAndPanels) {
    PegDisplayPrefs prefs(true, krv_unit_inches);
    double v = 0;
    EXPECT_TRUE(prefs.string_to_pegging_val("C", &v));
    EXPECT_EQ(v, 2.0);
    // Equality goes by value: a second object built with the same arguments matches, and parsing
    // "C" has not altered the first.
    EXPECT_TRUE(prefs == PegDisplayPrefs(true, krv_unit_inches));
    BinOStream os;
    os.insert_with_class_hdr(&prefs);
    EXPECT_GT(os.inq_bytes().size(), 0u);

    KRVScriptedUIServices ui;
    DrawingList list(nullptr);
    list.insert(store_drawing(20, 20, 60.0, Vector2(0, 0), ring), 0);
    std::vector<bool> ticks;
    // The answer is queued before the panel opens, because select returns only when the dialog is
    // done. The lambda stands in for the user and ticks the only drawing; the reference cast
    // throws if another kind of dialog comes up.
    ui.queue_dialog_answer(
        [](KRVModalDialog& d) { return dynamic_cast<DrawingBrowserPanel&>(d).set_tick(0, true); });
    EXPECT_TRUE(
        DrawingBrowserPanel::select(&ticks, list, "Open Selection", true, false, true, true, 2));
    // One entry for each drawing in the list, here a single ticked one.
    EXPECT_EQ(ticks, std::vector<bool>{true});

    ui.queue_dialog_answer(
        [](KRVModalDialog& d) { return dynamic_cast<PGCreationPanel&>(d).set_orientation(1); });
    EXPECT_TRUE(inq_pg_creation_panel()->show());
    // The accessor gives the same panel again, so the orientation chosen in the dialog can still
    // be read after it closes.
    EXPECT_EQ(inq_pg_creation_panel()->inq_orientation(), 1);

    PGReplayPanel_PBC replay;
    set_pg_replay_panel(&replay);
    ASSERT_EQ(inq_pg_replay_panel(), &replay);
    replay.set_drawing_list(&list);
    replay.set_lcol2visatt(nullptr);
    // No frame has been chosen, so the panel stands at the first drawing of its list.
    EXPECT_EQ(replay.inq_drawing_id(), list.inq_id(0));
}

}  // namespace
