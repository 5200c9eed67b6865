// The painting canvas's zoom box, title and drawing description.

#include <gtest/gtest.h>

#include <QApplication>
#include <limits>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Line predicate for store_drawing that answers no for any pixel, which gives a drawing without
// lines. The tests below depend on its size, resolution and name, not on its content.
bool no_line_draw_canvas_view(int, int) {
    return false;
}

using DrawCanvasView = CanvasStoreTest;

// The factor is turned into a rounded percentage: 0.125 is 12.5% and gives "13%", while 0.004 is
// 0.4% and gives "0%". Zero, negative and infinite factors have no percentage and give an empty
// text, so "0%" still means a real, very small zoom.
TEST(DrawCanvasZoomText, WholePercentages) {
    const struct {
        double factor;
        const char* text;
    } cases[] = {{0.125, "13%"},
                 {1.0, "100%"},
                 {2.5, "250%"},
                 {0.004, "0%"},
                 {0.0, ""},
                 {-1.0, ""},
                 {std::numeric_limits<double>::infinity(), ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZtDrawCanvas::zoom_factor_text(c.factor), KRVString(c.text)) << c.factor;
    }
}

TEST_F(DrawCanvasView, ZoomBoxScalesTheView) {
    tools_qt_app();
    // 120 dpi: two pixels per field unit, a drawing-to-canvas scale of 0.5.
    const int id = store_drawing(200, 100, 120.0, Vector2(0, 0), no_line_draw_canvas_view);
    ZtDrawCanvas canvas;
    canvas.resized(Vector2(400, 300));
    canvas.add_graphic(new DisplayDraw(id, KRVRectangle(), nullptr, false));
    // With a drawing-to-canvas scale of 0.5, a view zoom of 1.0 shows the drawing at 50%. Its full
    // size therefore needs a view zoom of 2.0, which is what the 100% request below must set.
    canvas.set_zoom(Zoom2(ScaleVector2(1.0), Vector2(0, 0)));

    // These values are refused: the call returns false and the view zoom stays at 1.0.
    for (int z : {0, -10, 10001, 12345, -100}) {
        EXPECT_FALSE(canvas.zoom_abs_ui(z)) << z;
        EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 1.0) << z;
    }
    EXPECT_TRUE(canvas.zoom_abs_ui(100));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 2.0);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom_factor(), 1.0);
    EXPECT_EQ(canvas.inq_ui_zoom_text(), KRVString("100%"));
    // False also means that nothing changed, so the result alone does not tell a refused value
    // from a zoom already reached.
    EXPECT_FALSE(canvas.zoom_abs_ui(100));  // already there

    // The centre is kept to show that a zoom step works about the middle of the view instead of a
    // corner.
    const Vector2 centre = canvas.inq_area().inq_centre();
    // Small numbers are steps, not percentages. Here -2 divides the view zoom by two, from 2.0 to
    // 1.0, and the 3 further down multiplies it, from 1.0 to 3.0; read as 3% it would have given
    // 0.06.
    EXPECT_TRUE(canvas.zoom_abs_ui(-2));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 1.0);
    EXPECT_NEAR(canvas.inq_area().inq_centre().x, centre.x, 1e-9);
    EXPECT_NEAR(canvas.inq_area().inq_centre().y, centre.y, 1e-9);
    EXPECT_EQ(canvas.inq_ui_zoom_text(), KRVString("50%"));
    EXPECT_TRUE(canvas.zoom_abs_ui(3));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom().x, 3.0);
}

TEST(DrawCanvasTitle, DescriptionsAndTitles) {
    // Of these names the long one is shortened, to its last part; the others, among them the empty
    // name, come back as they are.
    const struct {
        const char* name;
        const char* desc;
    } descs[] = {
        {"A 1", "A 1"}, {"AB CD", "AB CD"}, {"Scene 12 A 7", "7"}, {"ABCDEF", "ABCDEF"}, {"", ""}};
    for (const auto& d : descs) {
        EXPECT_EQ(ZtDrawCanvas::short_draw_desc(d.name), KRVString(d.desc)) << d.name;
    }
    // The name in brackets is the folder that holds the drawing, so "/work/lvl/A_1" gives "lvl".
    // The flag tells whether the drawing is processed, and false adds the word UNPROCESSED.
    EXPECT_EQ(ZtDrawCanvas::make_title("A 1", "/work/lvl/A_1", true),
              KRVString("A 1 (in lvl) - Painting Window"));
    EXPECT_EQ(ZtDrawCanvas::make_title("A 1", "/work/lvl/A_1", false),
              KRVString("A 1 (in lvl) UNPROCESSED - Painting Window"));
}

TEST_F(DrawCanvasView, TitleFollowsTheShownDrawing) {
    tools_qt_app();
    ZtDrawCanvas canvas;
    canvas.set_win_characteristics();
    EXPECT_EQ(canvas.inq_ui_title(), KRVString("[No drawing] - Painting Window"));

    const int id = store_drawing(20, 10, 300.0, Vector2(0, 0), no_line_draw_canvas_view);
    auto* dd = new DisplayDraw(id, KRVRectangle(), nullptr, false);
    canvas.add_graphic(dd);
    // The rename needs write access, which is handed back through finished_with_draw before the
    // title is built from the drawing again.
    Drawing* d = dd->inq_draw4readwrite();
    ASSERT_NE(d, nullptr);
    d->set_name("Scene 12 A 7");
    dd->finished_with_draw(&d);
    canvas.set_win_characteristics();
    // This stored drawing yields no folder name, so the brackets keep an empty place after "in".
    // The title carries the full name, while the description below carries the shortened one.
    EXPECT_EQ(canvas.inq_ui_title(), KRVString("Scene 12 A 7 (in ) - Painting Window"));
    EXPECT_EQ(canvas.inq_ui_draw_desc(), KRVString("7"));
}

}  // namespace
