// Painting only what changed: the display-list index, the rubber band's
// outline, scrolling that moves painted pixels, graphics added out of view,
// and the wheel, scroll bars and autoscroll of the Qt view driven as a hand
// would through the test harness.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/BitmapBackground.h"
#include "platform/panelkit/GraphicCanvasHost.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/SelectGTool.h"
#include "platform/panelkit/Toolkit_PBC.h"
#include "platform/panelkit/VBoundingBox.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

bool meets(const BoundingBox& a, const BoundingBox& b) {
    return !(a & b).is_empty();
}

// The graphics a walk of the whole list would draw in area, in list order.
std::vector<DisplayGraphic*> brute_force(const GraphicCanvas_PBC& canvas, const BoundingBox& area) {
    std::vector<DisplayGraphic*> found;
    for (DisplayGraphic* g = canvas.inq_first_graphic(); g; g = g->inq_next()) {
        if (g->is_visible() && (g->inq_bounds().is_empty() || meets(g->inq_bounds(), area))) {
            found.push_back(g);
        }
    }
    return found;
}

TEST(DisplayListIndex, AnswersWhatAWalkOfTheListWouldInPaintOrderThroughEdits) {
    GraphicCanvas_PBC canvas;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-500, 500);
    std::uniform_real_distribution<double> size(1, 30);
    auto random_box = [&] {
        Vector2 a(pos(rng), pos(rng));
        return BoundingBox(a, a + Vector2(size(rng), size(rng)));
    };
    std::vector<BoxGraphic*> all;
    for (int i = 0; i < 600; ++i) {
        BoundingBox b = random_box();
        auto* g = new BoxGraphic(b.inq_min(), b.inq_max());
        all.push_back(g);
        canvas.add_graphic(g);
    }
    // One graphic over everything, one without bounds, one inserted in the
    // middle and one at the front: all keep their places in paint order.
    auto* huge = new BoxGraphic(Vector2(-5000, -5000), Vector2(5000, 5000));
    canvas.add_graphic(huge, [&](const DisplayGraphic* g) { return g == all[300]; });
    auto* unbounded = new DisplayGraphic();
    canvas.add_graphic(unbounded, [&](const DisplayGraphic* g) { return g == all[10]; });
    canvas.add_graphic_at_front(new BoxGraphic(Vector2(0, 0), Vector2(5, 5)));
    ASSERT_FALSE(canvas.inq_graphics_in(BoundingBox(Vector2(0, 0), Vector2(1, 1))).empty());
    ASSERT_TRUE(canvas.inq_index().inq_is_built());

    // Moves (through transform and set_bounds), removals, hidden graphics
    // and many inserts at one place (which exhaust the order keys there).
    for (int i = 0; i < 100; ++i) {
        Matrix44 m;
        m.set_translation(Vector2(pos(rng) / 5, pos(rng) / 5));
        all[i]->transform(&m);
    }
    for (int i = 100; i < 150; ++i) {
        all[i]->set_bounds(random_box());
    }
    for (int i = 150; i < 200; ++i) {
        canvas.remove_graphic(all[i]);
    }
    for (int i = 200; i < 220; ++i) {
        all[i]->set_visible(false);
    }
    for (int i = 0; i < 80; ++i) {
        BoundingBox b = random_box();
        canvas.add_graphic(new BoxGraphic(b.inq_min(), b.inq_max()),
                           [&](const DisplayGraphic* g) { return g == all[400]; });
    }

    const BoundingBox areas[] = {
        BoundingBox(Vector2(-100, -100), Vector2(100, 100)),
        BoundingBox(Vector2(-500, -500), Vector2(-480, 500)),   // a thin strip
        BoundingBox(Vector2(2000, 2000), Vector2(2100, 2100)),  // beyond every small graphic
        BoundingBox(Vector2(-600, -600), Vector2(600, 600)),    // everything
        BoundingBox(Vector2(13, 13), Vector2(13, 13)),          // a point
    };
    for (const BoundingBox& area : areas) {
        EXPECT_EQ(canvas.inq_graphics_in(area), brute_force(canvas, area));
    }
    BoundingBox total;
    for (DisplayGraphic* g = canvas.inq_first_graphic(); g; g = g->inq_next()) {
        total.add(g->inq_bounds());
    }
    EXPECT_EQ(canvas.inq_graphics_bounds(), total);
}

// A partner that keeps the screen rectangles asked for, moves nothing, and
// paints what is pending through a recording painter.
class RecordingHost : public GraphicCanvasHost {
  public:
    explicit RecordingHost(const Vector2& size) : m_size(size) {}
    Vector2 inq_host_size() const override { return m_size; }
    void invalidate_screen_rect(const KRVRectangle& r) override {
        BoundingBox b = BoundingBox(r) & BoundingBox(Vector2(0, 0), m_size);
        if (!b.is_empty() && b.inq_width() > 0 && b.inq_height() > 0) {
            pending.push_back(b);
        }
    }
    void invalidate_all() override { pending.assign(1, BoundingBox(Vector2(0, 0), m_size)); }
    void repaint_now() override {}
    void show_cursor(const KRVCursor*) override {}
    void scroll_screen_rect(const KRVRectangle& r, const Vector2& delta) override {
        scrolls.push_back(delta);
        // What the moved pixels no longer cover.
        const double x0 = r.inq_left(), x1 = r.inq_right();
        const double y0 = r.inq_bottom(), y1 = r.inq_top();
        if (delta.y > 0) {
            invalidate_screen_rect(KRVRectangle(Vector2(x0, y0), Vector2(x1, y0 + delta.y)));
        } else if (delta.y < 0) {
            invalidate_screen_rect(KRVRectangle(Vector2(x0, y1 + delta.y), Vector2(x1, y1)));
        }
        if (delta.x > 0) {
            invalidate_screen_rect(KRVRectangle(Vector2(x0, y0), Vector2(x0 + delta.x, y1)));
        } else if (delta.x < 0) {
            invalidate_screen_rect(KRVRectangle(Vector2(x1 + delta.x, y0), Vector2(x1, y1)));
        }
    }
    ScrollBarHost* inq_scroll_bar_host() override { return nullptr; }
    void canvas_detached(GraphicCanvas_PBC*) override {}

    void paint(GraphicCanvas_PBC& canvas, RecordingPainter& painter) {
        std::vector<BoundingBox> areas;
        areas.swap(pending);
        for (const BoundingBox& s : areas) {
            canvas.display(painter, canvas.screen2canvasarea(s.inq_rectangle()));
        }
    }

    std::vector<BoundingBox> pending;
    std::vector<Vector2> scrolls;

  private:
    Vector2 m_size;
};

// A sheet of 10 x 10 pixel boxes every 20 pixels, over a 400 x 300 view.
class SheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (int x = 0; x < 40; ++x) {
            for (int y = 0; y < 40; ++y) {
                auto* g =
                    new BoxGraphic(Vector2(x * 20, y * 20), Vector2(x * 20 + 10, y * 20 + 10));
                boxes.push_back(g);
                canvas.add_graphic(g);
            }
        }
        canvas.set_partner(&host);
        host.paint(canvas, painter);
        painter.clear();
        reset_draws();
    }
    void TearDown() override { canvas.set_partner(nullptr); }

    void reset_draws() {
        for (BoxGraphic* g : boxes) {
            g->draws = 0;
        }
    }
    std::vector<BoxGraphic*> drawn() const {
        std::vector<BoxGraphic*> d;
        for (BoxGraphic* g : boxes) {
            if (g->draws > 0) {
                d.push_back(g);
            }
        }
        return d;
    }

    RecordingHost host{Vector2(400, 300)};
    GraphicCanvas_PBC canvas;
    std::vector<BoxGraphic*> boxes;
    RecordingPainter painter;
};

TEST_F(SheetTest, MovingARubberBandRepaintsOnlyItsOldAndNewOutline) {
    VBoundingBox band(&canvas);
    band.mouse_down(Vector2(5, 5));
    band.mouse_dragged(Vector2(305, 205));
    host.paint(canvas, painter);
    painter.clear();
    reset_draws();

    band.mouse_dragged(Vector2(308, 208));
    host.paint(canvas, painter);
    // Within two pixels (plus the canvas's margin) of either outline.
    auto near_outline = [](const KRVRectangle& r, const BoundingBox& b) {
        BoundingBox outer(r);
        outer.add_border(5);
        BoundingBox inner(r);
        inner.add_border(-5);
        return meets(b, outer) && !(inner.is_inside(b.inq_min()) && inner.is_inside(b.inq_max()));
    };
    const KRVRectangle old_band(Vector2(5, 5), Vector2(305, 205));
    const KRVRectangle new_band(Vector2(5, 5), Vector2(308, 208));
    ASSERT_FALSE(drawn().empty());
    for (BoxGraphic* g : drawn()) {
        EXPECT_TRUE(near_outline(old_band, g->inq_bounds()) ||
                    near_outline(new_band, g->inq_bounds()))
            << "repainted a box away from the outline at " << g->inq_bounds().inq_min().x << ","
            << g->inq_bounds().inq_min().y;
    }
    // Every box drawn touches an area the band asked for; the boxes well
    // inside the band were not drawn again.
    for (const RecordingPainter::Item& item : painter.inq_items()) {
        if (item.kind == RecordingPainter::RectFill && item.colour == KRVColour(1, 0, 0)) {
            EXPECT_TRUE(near_outline(old_band, item.bounds) || near_outline(new_band, item.bounds));
        }
    }
    EXPECT_EQ(boxes[5 * 40 + 5]->draws, 0);  // the box at (100, 100)
    EXPECT_LT(drawn().size(), boxes.size() / 4);
}

TEST_F(SheetTest, ScrollingOneRowMovesThePixelsAndPaintsOneRowStrip) {
    // The view shows y 0 to 300; one row (20 units at zoom 1) up.
    canvas.set_zoom_xy(0, 20);
    ASSERT_EQ(host.scrolls.size(), 1u);
    EXPECT_EQ(host.scrolls[0], Vector2(0, -20));
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_EQ(host.pending[0], BoundingBox(Vector2(0, 280), Vector2(400, 300)));
    host.paint(canvas, painter);
    // Only the boxes of the row newly shown at the top (y 300 to 310).
    for (BoxGraphic* g : drawn()) {
        EXPECT_GE(g->inq_bounds().inq_max().y, 300);
        EXPECT_LE(g->inq_bounds().inq_min().y, 320);
    }
    // That row across the view (and the boxes just touching the strip).
    EXPECT_GE(drawn().size(), 20u);
    EXPECT_LE(drawn().size(), 42u);

    // A move of a fraction of a pixel, or with a new zoom, repaints everything.
    host.pending.clear();
    canvas.set_zoom_xy(0.5, 20);
    EXPECT_EQ(host.scrolls.size(), 1u);
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_EQ(host.pending[0], BoundingBox(Vector2(0, 0), Vector2(400, 300)));

    // So does any move under a background fitted to the view.
    host.paint(canvas, painter);
    canvas.set_background(new BitmapBackground());
    host.paint(canvas, painter);
    ASSERT_FALSE(canvas.inq_needs_redraw());
    canvas.set_zoom_xy(0.5, 40);
    EXPECT_EQ(host.scrolls.size(), 1u);
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_EQ(host.pending[0], BoundingBox(Vector2(0, 0), Vector2(400, 300)));
}

TEST_F(SheetTest, AGraphicAddedOutsideTheViewPaintsNothing) {
    auto* away = new BoxGraphic(Vector2(2000, 2000), Vector2(2010, 2010));
    canvas.add_graphic(away);
    Matrix44 m;
    m.set_translation(Vector2(100, 0));
    away->transform(&m);
    EXPECT_TRUE(host.pending.empty());
    // Moved into view, it asks for its new place only.
    m.set_translation(Vector2(-2000, -2000));
    away->transform(&m);
    ASSERT_EQ(host.pending.size(), 1u);
    EXPECT_LT(host.pending[0].inq_width(), 20);
    host.paint(canvas, painter);
    EXPECT_EQ(away->draws, 1);
}

// --- The Qt view, driven through the harness -------------------------------

class RecordingToolkit : public Toolkit_PBC {
  public:
    GraphicTool* get_tool(int id) override {
        made = new RecordingTool(id);
        return made;
    }
    RecordingTool* made = nullptr;
};

class ViewRepaintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view.reset(canvas.create_view());
        view->resize(300, 200);
        view->show();
        harness.process_events();
    }
    void TearDown() override {
        view.reset();
        harness.process_events();
    }
    void fill(int columns, int rows) {
        for (int x = 0; x < columns; ++x) {
            for (int y = 0; y < rows; ++y) {
                auto* g =
                    new BoxGraphic(Vector2(x * 20, y * 20), Vector2(x * 20 + 10, y * 20 + 10));
                boxes.push_back(g);
                canvas.add_graphic(g);
            }
        }
        harness.process_events();
        canvas.refresh();
        for (BoxGraphic* g : boxes) {
            g->draws = 0;
        }
    }

    KRVAppTestHarness harness;
    GraphicCanvas canvas;
    std::unique_ptr<GraphicCanvasView> view;
    std::vector<BoxGraphic*> boxes;
};

TEST_F(ViewRepaintTest, RubberBandDraggedInTheViewRepaintsItsOutlineNotItsInside) {
    fill(15, 10);
    BasicToolkit toolkit;
    toolkit.set_canvas(&canvas);
    ASSERT_TRUE(toolkit.activate_tool(SelectGTool::kId));
    canvas.set_zoom_xy(-20, -20);
    canvas.refresh();
    for (BoxGraphic* g : boxes) {
        g->draws = 0;
    }
    harness.press(view.get(), Vector2(-15, -15));
    harness.move_to(view.get(), Vector2(200, 150));
    canvas.redraw_now();
    for (BoxGraphic* g : boxes) {
        g->draws = 0;
    }
    harness.move_to(view.get(), Vector2(203, 153));
    canvas.redraw_now();
    int drawn = 0;
    for (BoxGraphic* g : boxes) {
        drawn += g->draws > 0 ? 1 : 0;
        const Vector2 c = g->inq_bounds().inq_rectangle().inq_centre();
        // Boxes well inside the band (or well outside it) are left alone.
        if (c.x > 20 && c.x < 180 && c.y > 20 && c.y < 130) {
            EXPECT_EQ(g->draws, 0) << c.x << "," << c.y;
        }
    }
    EXPECT_GT(drawn, 0);
    harness.release(view.get(), Vector2(203, 153));
    EXPECT_TRUE(boxes[3 * 10 + 3]->is_selected());
}

TEST_F(ViewRepaintTest, ScrollBarsAppearOnlyWhenTheGraphicsReachBeyondTheView) {
    fill(5, 5);  // 90 x 90 units: fits
    EXPECT_EQ(view->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    canvas.add_graphic(new BoxGraphic(Vector2(0, 0), Vector2(900, 900)));
    harness.process_events();
    EXPECT_GT(view->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
}

TEST_F(ViewRepaintTest, MovingAScrollBarShiftsThePaintedPixelsAndPaintsTheStrip) {
    fill(50, 50);  // 990 x 990 units
    canvas.set_zoom_xy(100, 100);
    canvas.refresh();
    for (BoxGraphic* g : boxes) {
        g->draws = 0;
    }
    const Vector2 before = canvas.inq_zoom_xy();
    const double h = view->viewport()->height();
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(bar->value() - bar->singleStep());  // the user steps toward the top
    const Vector2 moved = canvas.inq_zoom_xy() - before;
    EXPECT_EQ(moved.x, 0);
    ASSERT_GT(moved.y, 0);
    EXPECT_EQ(moved.y, std::round(moved.y));  // whole pixels at zoom 1
    canvas.redraw_now();
    int drawn = 0;
    for (BoxGraphic* g : boxes) {
        if (g->draws == 0) {
            continue;
        }
        ++drawn;
        // Only the strip now shown at the top, between the old and new top.
        EXPECT_GE(g->inq_bounds().inq_max().y, before.y + h - 3);
        EXPECT_LE(g->inq_bounds().inq_min().y, before.y + moved.y + h + 3);
    }
    EXPECT_GT(drawn, 0);
}

TEST_F(ViewRepaintTest, WheelScrollsUpAndDownAndShiftWheelSideways) {
    fill(50, 50);  // 990 x 990 units
    canvas.set_zoom_xy(100, 100);
    struct Case {
        double notches;
        int modifiers;
        bool horizontal;
        int sign_x;  // how the origin moves
        int sign_y;
    };
    const Case cases[] = {
        {1, 0, false, 0, 1},                         // away from the user: the view moves up
        {-1, 0, false, 0, -1},                       // toward the user: down
        {1, 1, false, -1, 0},                        // Shift: sideways, to the left
        {-1, 1, false, 1, 0},  {-1, 0, true, 1, 0},  // a sideways wheel
    };
    for (const Case& c : cases) {
        const Vector2 before = canvas.inq_zoom_xy();
        harness.wheel(view.get(), Vector2(150, 150), c.notches, c.modifiers, c.horizontal);
        const Vector2 moved = canvas.inq_zoom_xy() - before;
        EXPECT_EQ(moved.x > 0 ? 1 : moved.x < 0 ? -1 : 0, c.sign_x) << c.notches << c.modifiers;
        EXPECT_EQ(moved.y > 0 ? 1 : moved.y < 0 ? -1 : 0, c.sign_y) << c.notches << c.modifiers;
    }
    // The bars follow the view.
    const int value = view->verticalScrollBar()->value();
    harness.wheel(view.get(), Vector2(150, 150), 1);
    EXPECT_LT(view->verticalScrollBar()->value(), value);
    // The wheel stops at the edge of the graphics.
    for (int i = 0; i < 100; ++i) {
        harness.wheel(view.get(), Vector2(150, 150), -1);
    }
    EXPECT_DOUBLE_EQ(canvas.inq_zoom_xy().y, 0);
    // Control zooms instead.
    harness.wheel(view.get(), Vector2(150, 150), 2, 4);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
}

TEST_F(ViewRepaintTest, DragHeldBelowTheViewAutoscrollsOnTheTimerAndRedragsThere) {
    fill(20, 50);
    RecordingToolkit toolkit;
    toolkit.set_canvas(&canvas);
    toolkit.activate_tool(1);
    canvas.set_zoom_xy(0, 500);
    harness.press(view.get(), Vector2(50, 600));
    harness.move_to(view.get(), Vector2(50, 520));  // inside: no timer
    EXPECT_FALSE(canvas.inq_autoscroll_running());
    // Held 30 pixels below the bottom edge.
    harness.move_to(view.get(), Vector2(50, 470));
    EXPECT_TRUE(canvas.inq_autoscroll_running());
    const std::size_t seen = toolkit.made->seen.size();
    EXPECT_EQ(harness.advance_time(0.05), 1);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom_xy().y, 470);
    ASSERT_EQ(toolkit.made->seen.size(), seen + 1);
    // The pointer stayed put on screen; the drag goes on at the point now under it.
    EXPECT_EQ(toolkit.made->seen.back().kind, KRVMouseEvent::MouseDragged);
    EXPECT_DOUBLE_EQ(toolkit.made->seen.back().location.y, 440);
    harness.advance_time(0.1);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom_xy().y, 410);
    // Released, it stops.
    harness.release(view.get(), Vector2(50, 380));
    EXPECT_FALSE(canvas.inq_autoscroll_running());
    EXPECT_EQ(harness.advance_time(1), 0);
    // Switched off, a drag outside does not scroll.
    canvas.set_autoscroll_enabled(false);
    harness.press(view.get(), Vector2(50, 500));
    harness.move_to(view.get(), Vector2(50, 300));
    EXPECT_FALSE(canvas.inq_autoscroll_running());
    harness.release(view.get(), Vector2(50, 300));
}

}  // namespace
