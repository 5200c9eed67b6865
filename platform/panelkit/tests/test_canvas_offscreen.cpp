// Off-screen bitmaps, scaled lettering and the shared Qt tool bar.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QToolBar>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/GraphicCanvasPainter_PBC.h"
#include "platform/panelkit/GraphicCanvasPainter_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/HelveticaFont.h"
#include "platform/panelkit/KRVQtFontEngine_qt.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/OffScreenBitmap_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

TEST(OffScreenBitmap, DrawsInItsOwnSpaceWithYUpward) {
    canvas_test_app();
    // 100 x 50 pixels, 2 pixels per unit, bottom-left at (-25, -10).
    OffScreenBitmap bitmap(100, 50, 2.0, -25, -10);
    ASSERT_TRUE(bitmap.inq_is_valid());
    // 100 pixels at 2 per unit are 50 units and 50 pixels are 25, so the area runs from x -25 to
    // 25 and from y -10 to 15.
    EXPECT_EQ(bitmap.inq_area(), KRVRectangle(Vector2(-25, -10), Vector2(25, 15)));
    GraphicCanvasPainter_PBC* p = bitmap.inq_painter();
    p->setrgbcolor(0, 0, 1);
    // Blue covers the whole area first, so any pixel the red rectangle misses must read blue.
    p->rectfill(-25, -10, 50, 25);
    p->setrgbcolor(1, 0, 0);
    p->rectfill(0, 10, 5, 5);  // the top-right corner area
    // Pixel rows count from the top while y runs upward. Pixel (55, 2) is x 55/2 - 25 = 2.5 and y
    // 15 - 2/2 = 14, inside the red rectangle of x 0 to 5 and y 10 to 15.
    EXPECT_EQ(bitmap.inq_pixel(55, 2), KRVColour(1, 0, 0));
    // Row 45 is y 15 - 22.5 = -7.5, far below the red rectangle. With the y axis turned over, the
    // two checks would fail.
    EXPECT_EQ(bitmap.inq_pixel(55, 45), KRVColour(0, 0, 1));
    std::vector<std::uint8_t> rgba = bitmap.extract_rgba();
    ASSERT_EQ(rgba.size(), 100u * 50u * 4u);
    // The bytes are packed four to a pixel, row after row from the top with no padding, so pixel
    // (55, 2) starts at (2 x 100 + 55) x 4 = 1020.
    const std::uint8_t* px = &rgba[(2 * 100 + 55) * 4];
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
    // Drawing goes on after the pixels were read.
    bitmap.inq_painter()->rectfill(-25, -10, 1, 1);
    EXPECT_EQ(bitmap.inq_pixel(0, 49), KRVColour(1, 0, 0));
}

// A bitmap without width or with a scale of zero is still constructed but marks itself invalid.
// Its painter is then null, so callers must check before they draw.
TEST(OffScreenBitmap, RefusesNonsenseSizes) {
    OffScreenBitmap bitmap(0, 10, 1.0, 0, 0);
    EXPECT_FALSE(bitmap.inq_is_valid());
    EXPECT_EQ(bitmap.inq_painter(), nullptr);
    EXPECT_TRUE(bitmap.extract_rgba().empty());
    EXPECT_FALSE(OffScreenBitmap(10, 10, 0.0, 0, 0).inq_is_valid());
}

TEST(GraphicCanvasPainter, TextLandsAsQPainterDrawsItEveryTime) {
    // Texts are kept shaped between draws; each draw, the first and the
    // later ones, must put the same pixels where QPainter puts them.
    canvas_test_app();
    struct Case {
        const char* text;
        int type;
        double size;
        double x;
        double y;
    };
    // "12" appears twice at different points, so text kept from one draw must not bring its old
    // position along. The others cover markup characters that must stay literal, a tab, and a
    // two-byte UTF-8 letter.
    const Case cases[] = {
        {"12", KRVFont::SansSerif, 8, 10, 20},         {"12", KRVFont::SansSerif, 8, 47, 3},
        {"Column", KRVFont::SansSerif, 12, 3, 30},     {"A-1 <b>", KRVFont::FixedPitch, 10, 5, 12},
        {"x", KRVFont::SansSerif, 20, 60, 25},         {"tab\there", KRVFont::SansSerif, 8, 2, 8},
        {"caf\xc3\xa9", KRVFont::SansSerif, 9, 30, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const KRVFont font(c.type, c.size);
        QImage direct(100, 40, QImage::Format_ARGB32_Premultiplied);
        direct.fill(Qt::white);
        {
            // The inner scope ends this painter before the image is compared, as a QPainter must
            // finish with its image first.
            QPainter qp(&direct);
            qp.setFont(KRVQtFontEngine::qt_font(font));
            qp.setPen(QColor::fromRgbF(0.2F, 0.4F, 0.0F));
            qp.setRenderHint(QPainter::TextAntialiasing, true);
            // The painter's y runs upward from the image's foot.
            qp.drawText(QPointF(c.x, 40 - c.y), QString::fromUtf8(c.text));
        }
        // Each pass makes a new image and new painters, so anything kept between draws has to
        // outlive the painter object. The first pass may have to shape the text, the later ones
        // can reuse it.
        for (int draw = 0; draw < 3; ++draw) {
            QImage drawn(100, 40, QImage::Format_ARGB32_Premultiplied);
            drawn.fill(Qt::white);
            QPainter qp(&drawn);
            // The image height is passed in so that y can be turned over: canvas y 3 lands on
            // image row 40 - 3 = 37, as in the direct drawing.
            GraphicCanvasPainter painter(&qp, 40);
            painter.set_view(Vector2(0, 0), 1.0, KRVRectangle(Vector2(0, 0), Vector2(100, 40)));
            painter.set_font(font);
            painter.setrgbcolor(0.2, 0.4, 0.0);
            painter.string_show(c.text, c.x, c.y);
            // The painter is ended by hand because it shares a scope with the comparison that
            // follows.
            qp.end();
            EXPECT_EQ(drawn, direct) << "draw " << draw;
        }
    }
}

TEST(HelveticaFont, LetteringScalesWithTheDrawing) {
    RecordingPainter painter;
    painter.set_view(Vector2(0, 0), 2.0, KRVRectangle(Vector2(0, 0), Vector2(100, 100)));
    HelveticaFont::draw_string(&painter, 20, 10, 30, KRVColour(1, 1, 0), KRVColour(0.0), "Scene");
    ASSERT_EQ(painter.count(RecordingPainter::Text), 2);
    // Items are kept in the order drawn. The shadow comes first, so that the lettering covers it
    // where they overlap.
    const auto& shadow = painter.inq_items()[0];
    const auto& text = painter.inq_items()[1];
    EXPECT_EQ(shadow.colour, KRVColour(0.0));
    EXPECT_EQ(text.colour, KRVColour(1, 1, 0));
    EXPECT_EQ(text.at, Vector2(10, 30));
    // The shadow lies 1.25 canvas units to the right and, as y runs upward, 1.25 down: (10 + 1.25,
    // 30 - 1.25).
    EXPECT_EQ(shadow.at, Vector2(11.25, 28.75));
    // The font size grows with the zoom, 20 x 2 = 40, while the positions above stay in canvas
    // units.
    EXPECT_DOUBLE_EQ(text.font.inq_size(), 40);
}

// Inherits the constructors and overrides nothing, so its id is all that tells one such tool from
// another.
class NumberedTool : public GraphicTool {
  public:
    using GraphicTool::GraphicTool;
};

class ToolBarToolkit : public BasicToolkit {
  public:
    GraphicTool* get_tool(int id) override {
        // Ids below 10 get a new plain tool on each request; all others go on to BasicToolkit.
        return id < 10 ? new NumberedTool(id) : BasicToolkit::get_tool(id);
    }
    // Commands are recorded in order instead of carried out, so a test can see which toolkit an
    // action reached.
    void execute_command(int tag) override { commands.push_back(tag); }
    std::vector<int> commands;
};

// The first value of an entry is the id by which inq_action finds its button, and the second
// becomes the action's object name. The entry with id -1 and no label turns into the separator at
// index 2.
const ToolkitEntry kBarEntries[] = {{1, 50001, ToolkitEntry::Tool, "Pointer"},
                                    {2, 50002, ToolkitEntry::Tool, "Brush"},
                                    {-1, 50020, ToolkitEntry::Command, nullptr},
                                    {42, 50003, ToolkitEntry::Command, "Delete"}};
const ToolkitDescription kBarDescription{"IDR_TEST", 4, 3, kBarEntries};

// One KRVToolBar builds a separate QToolBar for each canvas. A button has to act on the toolkit of
// the canvas its bar was made for, and the checked and enabled states must stay apart between the
// bars.
TEST(KRVToolBar, OneDescriptionServesABarPerWindowAndRoutesToItsToolkit) {
    canvas_test_app();
    GraphicCanvas_PBC first_canvas, second_canvas;
    ToolBarToolkit first, second;
    first.set_canvas(&first_canvas);
    second.set_canvas(&second_canvas);
    KRVToolBar shared(nullptr, &kBarDescription);
    first.set_toolkitui(&shared);
    second.set_toolkitui(&shared);
    // The test owns the bars. Being declared last, they are destroyed before the shared tool bar,
    // the toolkits and the canvases.
    std::unique_ptr<QToolBar> bar1(shared.create_ui(&first_canvas));
    std::unique_ptr<QToolBar> bar2(shared.create_ui(&second_canvas));
    EXPECT_EQ(shared.inq_num_bars(), 2);
    ASSERT_EQ(bar1->actions().size(), 4);
    EXPECT_TRUE(bar1->actions()[2]->isSeparator());
    EXPECT_EQ(KRVToolBar::inq_action(bar1.get(), 42)->objectName(), QString("50003"));

    // Triggered on the second bar only: the second toolkit takes tool 2, the first still has no
    // tool, and only the second bar's button is checked.
    KRVToolBar::inq_action(bar2.get(), 2)->trigger();
    EXPECT_EQ(second.inq_current_tool_id(), 2);
    EXPECT_EQ(first.inq_current_tool(), nullptr);
    EXPECT_TRUE(KRVToolBar::inq_action(bar2.get(), 2)->isChecked());
    EXPECT_FALSE(KRVToolBar::inq_action(bar1.get(), 2)->isChecked());

    KRVToolBar::inq_action(bar1.get(), 42)->trigger();
    EXPECT_EQ(first.commands, std::vector<int>{42});
    EXPECT_TRUE(second.commands.empty());

    // A tool chosen from code shows on its own bar; disabled buttons grey out.
    first.activate_tool(1);
    EXPECT_TRUE(KRVToolBar::inq_action(bar1.get(), 1)->isChecked());
    // Both bars come from the same description, yet disabling the button through one toolkit must
    // leave the other window's button enabled.
    first.set_button_enabled(42, false);
    EXPECT_FALSE(KRVToolBar::inq_action(bar1.get(), 42)->isEnabled());
    EXPECT_TRUE(KRVToolBar::inq_action(bar2.get(), 42)->isEnabled());
}

}  // namespace
