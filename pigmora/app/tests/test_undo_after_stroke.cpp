// Undo and Redo as a painter reaches them, from the Edit menu and the keys,
// right after a stroke with each tool: the tool's pending edit is written
// first, so one Undo takes back that stroke and nothing else, and the Edit
// menu names the step it will undo. Also after a second document was closed
// beside the level.

#include <gtest/gtest.h>

#include <QImage>
#include <QScreen>
#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/SysTempCol.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/ZtFreehandBrushTool.h"

namespace fs = std::filesystem;

namespace {

using C = PigmoraCommandTable;
using Kit = ZtDrawToolkit;

// Everything a stroke can change: both layers' colours, where the lines
// are, and the grey trace.
struct Picture {
    std::vector<TemplateColour> paint, lines;
    std::vector<bool> is_line;
    std::vector<int> grey;
    bool operator==(const Picture&) const = default;
};

Picture picture_of(int id) {
    Picture p;
    Drawing* d = DrawingProvider::lock(id);
    if (d == nullptr) {
        return p;
    }
    const IntVector2 size = d->inq_size();
    auto paint = d->new_region_lyr_interface4read(0);
    auto lines = d->new_region_lyr_interface4read(1);
    const KRVPixmap* grey = d->inq_grey_pixmap();
    for (int y = 0; y < size.y; ++y) {
        for (int x = 0; x < size.x; ++x) {
            p.paint.push_back(paint->colour_at(IntVector2(x, y)));
            p.lines.push_back(lines->colour_at(IntVector2(x, y)));
            p.is_line.push_back(lines->region_at(IntVector2(x, y)) != ZT_NO_REGION);
            if (grey != nullptr) {
                p.grey.push_back(grey->inq_row_RO(grey->inq_height() - 1 - y)[x]);
            }
        }
    }
    paint.reset();
    lines.reset();
    DrawingProvider::unlock(id);
    return p;
}

// One stroke with a tool, in drawing pixels, and the colour it uses.
struct Stroke {
    int tool;
    int colour;  // system colour
    IntVector2 from, to;
    int modifiers = 0;
};

class UndoAfterStroke : public ::testing::Test, protected app_fixtures::PaintingView {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
        level = write_demo_level(fs::path(scratch.path()));
        ASSERT_FALSE(level.empty());
        ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
        settle();
        ASSERT_TRUE(app.inq_service_active());
        ASSERT_NE(canvas()->inq_displaydraw(), nullptr) << "the level's first drawing is shown";
        ZtFreehandBrushTool::set_shared_radius(4.0, 1.0);
        if (TracedLineQualityWin_PBC* quality = TracedLineQualityWin_PBC::inq_win()) {
            quality->set_line_width(3);
            quality->set_grey_value(0);
            quality->update();
        }
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    void settle() { app_fixtures::settle(harness); }
    static int shown() { return canvas()->inq_shown_id(); }
    void stroke(const Stroke& s) {
        CurrLColManager::inq_sysmanager()->set_currlcol(SysTempCol::inq_system_colour(s.colour));
        ASSERT_TRUE(toolkit()->activate_tool(s.tool)) << s.tool;
        harness.drag(view(), at(s.from), at(s.to), s.modifiers, 6);
        settle();
    }
    // The item's text while it can be chosen, else empty.
    std::string edit_text(int id) {
        settle();
        return app.inq_menu_item_enabled(id) ? std::string(app.inq_menu_item_text(id).c_str())
                                             : std::string();
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    std::string level;
};

// The demo level's first drawing is a ring about (30, 30) of radius 17 to
// 20 in a 61 x 61 drawing: the paper outside it, its inside, its line.
const IntVector2 outside_a(5, 5), outside_b(12, 8), inside_a(24, 28), inside_b(36, 32);
const IntVector2 across_a(5, 30), across_b(56, 30);

}  // namespace

TEST_F(UndoAfterStroke, OneUndoTakesBackTheLastStrokeOfEveryTool) {
    struct Case {
        const char* name;
        std::vector<Stroke> before;  // steps made first, and kept
        Stroke last;
        const char* label;
    };
    const Stroke brush_outside{Kit::paintbrush, 2, outside_a, outside_b};
    const std::vector<Case> cases = {
        {"pencil", {brush_outside}, {Kit::pencil, 1, inside_a, inside_b}, "Undo Pencil"},
        {"eraser", {brush_outside}, {Kit::eraser, 1, across_a, across_b}, "Undo Erase"},
        {"paint brush",
         {brush_outside},
         {Kit::paintbrush, 1, inside_a, inside_b},
         "Undo Paint Brush"},
        {"ink brush", {brush_outside}, {Kit::inkbrush, 4, across_a, across_b}, "Undo Ink Brush"},
        {"trace brush",
         {brush_outside},
         {Kit::trace_brush, 1, inside_a, inside_b},
         "Undo Trace change"},
        {"trace erase",
         {brush_outside},
         {Kit::trace_erase, 1, across_a, across_b},
         "Undo Trace change"},
        {"trace unerase",
         {brush_outside, {Kit::trace_erase, 1, across_a, across_b}},
         {Kit::trace_unerase, 1, across_a, across_b},
         "Undo Trace change"},
    };
    const struct {
        const char* how;
        bool key;
    } ways[] = {{"menu", false}, {"Ctrl+Z", true}};
    for (const auto& way : ways) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " undone by " + way.how);
            const int id = shown();
            const Picture untouched = picture_of(id);
            for (const Stroke& s : c.before) {
                stroke(s);
            }
            const Picture kept = picture_of(id);
            ASSERT_NE(kept, untouched) << "the steps before change the drawing";
            stroke(c.last);
            // A stroke left pending shows only as feedback until applied;
            // either way Edit names it.
            EXPECT_EQ(edit_text(C::id_undo), c.label);
            if (way.key) {
                ASSERT_TRUE(harness.press_key("Ctrl+Z"));
            } else {
                ASSERT_TRUE(harness.choose_menu_item(C::id_undo));
            }
            settle();
            EXPECT_EQ(picture_of(id), kept) << "only the last stroke is gone";
            // Redo gives it back, and the steps before are still there.
            ASSERT_TRUE(harness.choose_menu_item(C::id_redo));
            settle();
            EXPECT_NE(picture_of(id), kept);
            for (std::size_t n = 0; n <= c.before.size(); ++n) {
                ASSERT_TRUE(harness.choose_menu_item(C::id_undo));
            }
            settle();
            EXPECT_EQ(picture_of(id), untouched);
        }
    }
}

TEST_F(UndoAfterStroke, RedoNeverRunsPastAPendingStroke) {
    stroke({Kit::paintbrush, 2, outside_a, outside_b});
    ASSERT_TRUE(harness.choose_menu_item(C::id_undo));
    settle();
    const Picture undone = picture_of(shown());
    EXPECT_FALSE(edit_text(C::id_redo).empty());
    stroke({Kit::pencil, 1, inside_a, inside_b});
    // Undo or Redo would write the pencil line first, and it would become
    // the newest step: the brush stroke cannot come back, and Redo is
    // greyed rather than offering it.
    EXPECT_TRUE(edit_text(C::id_redo).empty());
    harness.press_key("Ctrl+Y");
    settle();
    EXPECT_EQ(picture_of(shown()), undone) << "nothing redone";
    EXPECT_EQ(edit_text(C::id_undo), "Undo Pencil") << "the pencil stroke is kept";
    ASSERT_TRUE(harness.press_key("Ctrl+Z"));
    settle();
    EXPECT_EQ(picture_of(shown()), undone);
    EXPECT_TRUE(edit_text(C::id_redo).rfind("Redo Pencil", 0) == 0) << edit_text(C::id_redo);
}

TEST_F(UndoAfterStroke, ClosingASecondDocumentKeepsTheServiceForTheLevel) {
    const fs::path model = model_fixtures::write_model(fs::path(scratch.path()), "colours");
    ASSERT_TRUE(app.open_level(KRVString(model.c_str())));
    settle();
    ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 2u);
    ASSERT_TRUE(harness.choose_menu_item(C::id_close));
    settle();
    ASSERT_EQ(PGBrowserWindow_PBC::inq_open_windows().size(), 1u);
    EXPECT_TRUE(app.inq_service_active()) << "a document is still open";
    PGBrowserWindow_PBC::inq_open_windows().front()->make_key_and_order_to_front();
    settle();
    ASSERT_NE(canvas()->inq_displaydraw(), nullptr);

    stroke({Kit::paintbrush, 2, outside_a, outside_b});
    const Picture kept = picture_of(shown());
    stroke({Kit::pencil, 1, inside_a, inside_b});
    EXPECT_EQ(edit_text(C::id_undo), "Undo Pencil");
    ASSERT_TRUE(harness.press_key("Ctrl+Z"));
    settle();
    EXPECT_EQ(picture_of(shown()), kept);
    EXPECT_EQ(edit_text(C::id_undo), "Undo Paint Brush");
}

// What the painting window shows, not only what the drawing holds: an
// undone Trace Brush stroke leaves the screen at once, and a redone one
// comes back, with the Trace Brush still the tool in hand.
TEST_F(UndoAfterStroke, UndoneAndRedoneTraceStrokesAreRedrawnAtOnce) {
    // Dark where the stroke starts; the tool's outline sits at its end.
    const IntVector2 marked = outside_a;
    // What the window's screen holds: only the areas the canvas asked to
    // redraw are painted again, as on a real screen (a widget grab would
    // paint everything afresh).
    auto shown_grey = [&]() {
        settle();
        QWidget* top = view()->window();
        top->show();
        harness.process_events();
        const QPoint p =
            view()->viewport()->mapTo(top, view()->canvas2widget(at(marked)).toPoint());
        const QImage screen = top->screen()->grabWindow(top->winId()).toImage();
        return qGray(screen.pixel(p));
    };
    const int paper = shown_grey();
    const struct {
        const char* undo;
        const char* redo;
    } ways[] = {{"menu", "menu"}, {"Ctrl+Z", "Ctrl+Y"}};
    for (const auto& way : ways) {
        SCOPED_TRACE(std::string("undone by ") + way.undo);
        stroke({Kit::trace_brush, 1, outside_a, outside_b});
        ASSERT_LT(shown_grey(), paper - 100) << "the stroke is shown";
        if (std::string(way.undo) == "menu") {
            ASSERT_TRUE(harness.choose_menu_item(C::id_undo));
        } else {
            ASSERT_TRUE(harness.press_key(way.undo));
        }
        EXPECT_EQ(shown_grey(), paper) << "the undone stroke is gone from the screen";
        if (std::string(way.redo) == "menu") {
            ASSERT_TRUE(harness.choose_menu_item(C::id_redo));
        } else {
            ASSERT_TRUE(harness.press_key(way.redo));
        }
        EXPECT_LT(shown_grey(), paper - 100) << "the redone stroke is shown again";
        ASSERT_TRUE(harness.choose_menu_item(C::id_undo));
        EXPECT_EQ(shown_grey(), paper);
        EXPECT_EQ(toolkit()->inq_current_tool_id(), Kit::trace_brush);
    }
}
