// The sequence browser window: three drawings grabbed to a PNG with real
// pixels checked, clicks and keys through its toolkit, scrolling by cells,
// and the current drawing cleared when the window goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/panelkit/KRVEvent.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/SeqBrowserScrollDelegate.h"
#include "platform/pgfvui/SeqBrowserToolkit.h"
#include "platform/pgfvui/SeqBrowserWindow_qt.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

QApplication* browser_app() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        return app;
    }
    static int argc = 1;
    static char name[] = "pgfvui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// A thick black cross over white: easy to see in a thumbnail.
bool cross(int x, int y) {
    return std::abs(x - 40) < 6 || std::abs(y - 30) < 6;
}

class SeqBrowserWindowTest : public CanvasStoreTest {
  protected:
    void SetUp() override {
        browser_app();
        CanvasStoreTest::SetUp();
    }
    void make(int n) {
        for (int i = 0; i < n; ++i) {
            const int id = store_drawing(80, 60, 60.0, Vector2(0, 0), cross);
            DrawingProvider::inq_header(id)->set_name(KRVString("cel " + std::to_string(i + 1)));
            ids.push_back(id);
            list.insert(id, i);
        }
    }
    DrawingList list{nullptr};
    CurrDrawMngr mngr;
    std::vector<int> ids;
};

TEST_F(SeqBrowserWindowTest, ThreeDrawingsInDraftModeGrabToAPngWithTheirPixelsOnScreen) {
    make(3);
    SeqBrowserWindow window;
    MFCZtWindow* frame = window.create_frame("Sequence", KRVRectangle(Vector2(0, 0), 480, 260));
    ASSERT_NE(frame, nullptr);
    window.show_list(&list, 2, &mngr);
    ASSERT_TRUE(window.inq_browser_canvas()->set_sel(1, 2));
    QApplication::processEvents();

    const QImage whole = frame->grab().toImage();
    ASSERT_FALSE(whole.isNull());
    ScratchFolder dir;
    const std::string path = dir / "seqbrowser.png";
    ASSERT_TRUE(whole.save(QString::fromStdString(path), "PNG"));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    if (const char* keep = std::getenv("PGFVUI_SCREENSHOT_DIR")) {
        whole.save(QString::fromStdString(std::string(keep) + "/seqbrowser.png"), "PNG");
    }

    const QImage canvas = window.grab_canvas();
    ASSERT_FALSE(canvas.isNull());
    SeqBrowserCanvas_PBC* b = window.inq_browser_canvas();
    auto at = [&](const Vector2& p) {
        const Vector2 s = b->canvas2screen(p);
        return canvas.pixelColor(static_cast<int>(s.x),
                                 canvas.height() - 1 - static_cast<int>(s.y));
    };
    // Each thumbnail's centre is the cross (dark), a corner of its drawing
    // white; the selection border is blue on the second only.
    for (int i = 0; i < 3; ++i) {
        const KRVRectangle f = b->inq_thumbnail(i)->inq_frame();
        const Vector2 centre((f.inq_left() + f.inq_right()) / 2,
                             (f.inq_bottom() + f.inq_top()) / 2);
        EXPECT_LT(at(centre).lightness(), 80) << i;
        EXPECT_GT(at(f.inq_origin() + Vector2(3, 3)).lightness(), 200) << i;
        const KRVRectangle box = b->inq_thumbnail(i)->inq_box();
        const QColor edge =
            at(Vector2(box.inq_left() + 0.4, (box.inq_bottom() + box.inq_top()) / 2));
        EXPECT_EQ(edge.blue() > 150 && edge.red() < 100, i == 1) << i;
    }
}

TEST_F(SeqBrowserWindowTest, ClicksAndKeysGoThroughTheToolkit) {
    make(4);
    SeqBrowserWindow window;
    window.show_list(&list, 9, &mngr);
    SeqBrowserCanvas_PBC* b = window.inq_browser_canvas();
    EXPECT_EQ(b->inq_display_mode(), 9);
    auto* tk = dynamic_cast<SeqBrowserToolkit*>(window.inq_zt_toolkit());
    ASSERT_NE(tk, nullptr);
    auto click = [&](int pos, int modifiers) {
        const KRVMouseEvent e(KRVMouseEvent::MouseDown,
                              b->inq_cell(pos).inq_origin() + Vector2(30, 40), modifiers);
        tk->mouse_down(&e);
    };
    auto key = [&](int code) {
        const KRVKeyEvent e(code);
        return tk->handle_keydown(&e);
    };
    int s = 0;
    int e = 0;
    click(2, 0);
    b->inq_sel(&s, &e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(2, 3));
    EXPECT_EQ(mngr.inq_curr(), ids[2]);
    click(0, KRVEvent::ShiftMask);
    b->inq_sel(&s, &e);
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 3));
    EXPECT_TRUE(key(KRVKeyEvent::KeyEnd));
    EXPECT_EQ(b->inq_curr_pos(), 3);
    EXPECT_TRUE(key(KRVKeyEvent::KeyLeft));
    EXPECT_EQ(b->inq_curr_pos(), 2);
    EXPECT_TRUE(key(KRVKeyEvent::KeyHome));
    EXPECT_EQ(mngr.inq_curr(), ids[0]);
    // A click between cells changes nothing.
    const KRVMouseEvent off(KRVMouseEvent::MouseDown, Vector2(-50, 50));
    tk->mouse_down(&off);
    EXPECT_EQ(b->inq_curr_pos(), 0);

    window.close_browser();
    EXPECT_EQ(mngr.inq_curr(), -1);
}

TEST_F(SeqBrowserWindowTest, ScrollingMovesByWholeCellsWithinTheThumbnails) {
    make(6);
    SeqBrowserWindow window;
    window.show_list(&list, 2, &mngr);
    SeqBrowserCanvas_PBC* b = window.inq_browser_canvas();
    b->resized(Vector2(240, 140));
    b->set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, -SeqBrowserCanvas_PBC::cell_height)));
    SeqBrowserScrollDelegate* scroll = window.inq_scroll_delegate();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(b->inq_scroll_handler(), scroll);  // the canvas's own delegate
    EXPECT_EQ(scroll->inq_first_shown(), 0);
    EXPECT_FALSE(scroll->scroll_cells(-1));
    EXPECT_TRUE(scroll->scroll_cells(2));
    EXPECT_EQ(scroll->inq_first_shown(), 2);
    EXPECT_TRUE(scroll->scroll_cells(10));
    EXPECT_EQ(scroll->inq_first_shown(), 5);
    EXPECT_FALSE(scroll->scroll_cells(1));
    ASSERT_TRUE(b->set_orientation(1));
    b->set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, -SeqBrowserCanvas_PBC::cell_height)));
    EXPECT_TRUE(scroll->scroll_cells(1));
    EXPECT_EQ(scroll->inq_first_shown(), 1);
}

TEST_F(SeqBrowserWindowTest, DestroyingTheWindowClearsTheCurrentDrawing) {
    make(2);
    {
        SeqBrowserWindow window;
        window.create_frame("Sequence", KRVRectangle(Vector2(0, 0), 300, 200));
        window.show_list(&list, 2, &mngr);
        window.inq_browser_canvas()->set_track_state(1);
        ASSERT_TRUE(window.inq_browser_canvas()->f_forward());
        EXPECT_EQ(mngr.inq_curr(), ids[0]);
    }
    EXPECT_EQ(mngr.inq_curr(), -1);
    EXPECT_EQ(mngr.inq_num_watchers(), 0);
}

}  // namespace
