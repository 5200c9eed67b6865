// Place-paint mode as the painting canvas draws it: the previous drawing's
// paint shows wherever the current drawing is unpainted, a background image
// takes its place, and a change of the current colour redraws its areas on
// both drawings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <memory>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/pgstore/CurrViewMngr.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/pgfvui/DisplayDraw.h"
#include "platform/pgfvui/ZtCanvasMode.h"
#include "platform/pgfvui/tests/CanvasFixtures.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/DisplayBackgroundPixmap.h"
#include "zteditdrawui/tools/ZtDrawCanvas.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// 40 x 40: a square ring from (5, 5) to (34, 34) parts the inside from the
// outside.
bool ring(int x, int y) {
    // The bounds are inclusive, giving a 30 x 30 square with a line one pixel wide. The tests
    // probe (20, 20) for the inside, (1, 1) for the outside and (5, 20) for the line.
    const bool in = x >= 5 && x <= 34 && y >= 5 && y <= 34;
    return in && (x == 5 || x == 34 || y == 5 || y == 34);
}

const KRVColour red(1, 0, 0);
const KRVColour green(0, 1, 0);
const KRVColour blue(0, 0, 1);

// Red, green and blue paint in the browser's palette, and two drawings
// that use it: the previous one painted red inside and blue outside, the
// current one green outside and unpainted inside.
class DrawCanvasPlacePaint : public CanvasStoreTest {
  protected:
    // The palette has to be complete before the drawings are painted with its template, and the
    // drawings must exist before their ids are made current and previous.
    void SetUp() override {
        CanvasStoreTest::SetUp();
        tools_qt_app();
        const KRVColour colours[] = {red, green, blue};
        // Colour numbers start at 1 because painted_drawing uses 0 for unpainted, while the array
        // starts at 0. So 1 is red, 2 is green and 3 is blue.
        for (int i = 1; i <= 3; ++i) {
            m_painters.add_lcol_info_no_undo(PalLColInfo(i, "paint", VisAttAbility(true, false)));
            m_palette.set_mapping_no_undo(
                i, VisualAttribute(VisualAttribute::constant, colours[i - 1]));
        }
        m_doc_templates.add(&m_painters);
        ASSERT_TRUE(m_browser.set_palette(&m_palette));
        // The previous drawing is red inside and blue outside. The current one gets 0 inside, so
        // that is the area where the paint behind can show through.
        m_prev = painted_drawing(1, 3);
        m_curr = painted_drawing(0, 2);
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(m_curr, m_prev, -1);
        // Clears any view left by another test; show() chooses the zoom itself.
        CurrViewMngr::inq_sysmngr()->set_current(KRVRectangle());
        CurrViewMngr::inq_sysmngr()->set_union(KRVRectangle());
    }
    void TearDown() override {
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        CanvasStoreTest::TearDown();
    }

    // Paints inside and outside the ring with colours of the palette (0
    // leaves the region unpainted).
    int painted_drawing(int inside, int outside) {
        const int id = store_drawing(40, 40, 120.0, Vector2(0, 0), ring);
        DrawingBorrow d(id);
        // The template is added first, since the colour maps below are built from the drawing's
        // templates and refer to this one.
        d->inq_templates_used4readwrite()->add(&m_painters);
        const RegionLayer* paint = d->inq_layers()->inq_layer(0);
        const struct { int x, y, colour; } regions[] = {{20, 20, inside}, {1, 1, outside}};
        for (const auto& r : regions) {
            // A 0 skips the fill altogether, so the region stays as it was stored, without paint.
            if (r.colour != 0) {
                DrawRegionLColourMap m(d->inq_templates_used());
                m.create_specific_region(paint->label_at(r.x, r.y), IntRect(),
                                         TemplateColour(&m_painters, r.colour));
                // An EXPECT, because this function returns an id and gtest's ASSERT macros need a
                // void one.
                EXPECT_TRUE(d->fill(0, m));
            }
        }
        return id;
    }

    // The canvas showing the current drawing across its 200 x 200 pixels.
    void show(ZtDrawCanvas& canvas, int mode) {
        canvas.resized(Vector2(200, 200));
        canvas.set_lcol2visatt(&m_browser);
        canvas.set_display_mode(mode);
        canvas.update();
        ASSERT_NE(canvas.inq_displaydraw(), nullptr);
        const KRVRectangle frame = canvas.inq_displaydraw()->inq_frame();
        ASSERT_TRUE(canvas.zoom_rect_to_win(frame, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true));
        canvas.update();
    }

    // The colour shown at drawing pixel (x, y) of the current drawing.
    static QColor shown_at(ZtDrawCanvas& canvas, int x, int y) {
        const DisplayDraw* dd = canvas.inq_displaydraw();
        // Averaging the corners (x, y) and (x + 1, y + 1) gives the middle of the drawing pixel.
        // Pixel (20, 20) is sampled at (20.5, 20.5), away from its edges, so rounding does not
        // slip to a neighbour.
        const Vector2 centre =
            (dd->draw2canvas(IntVector2(x, y)) + dd->draw2canvas(IntVector2(x + 1, y + 1))) * 0.5;
        const Vector2 at = canvas.canvas2screen(centre);
        const QImage image = GraphicCanvas::render_visible(&canvas);
        // Screen y counts upward while a QImage counts rows from the top, so y is flipped. In an
        // image 200 rows high, y = 0 is row 199.
        return image.pixelColor(static_cast<int>(at.x),
                                image.height() - 1 - static_cast<int>(at.y));
    }

    // Converts to Qt's colour type so that an expected colour can be compared directly with a
    // pixel of the rendered image.
    static QColor q(const KRVColour& c) {
        return QColor::fromRgbF(c.inq_red(), c.inq_green(), c.inq_blue());
    }

    // The order of these members matters: the palette takes the addresses of the template and the
    // arrangement, and the browser map takes that of the template list. Members are built in this
    // order and destroyed in reverse.
    PalTemplate m_painters{nullptr, nullptr};
    PalArrangeMap m_arrangement{4, nullptr};
    PalPalette m_palette{&m_arrangement, &m_painters, nullptr, nullptr};
    PalTemplatesUsed m_doc_templates;
    LCol2VisAtt m_browser{&m_doc_templates, false};
    int m_prev = -1;
    int m_curr = -1;
};

// Reads three rendered pixels, inside, outside and on the line, for each combination of mode and
// background image.
TEST_F(DrawCanvasPlacePaint, ThePreviousPaintShowsWhereTheCurrentDrawingIsUnpainted) {
    // One canvas serves all the rows, so the last row also shows that place paint comes back after
    // an image was there.
    ZtDrawCanvas canvas;
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const struct {
        const char* what;
        int mode;
        bool image;
        QColor inside, outside, line;
    } cases[] = {
        {"place paint", ZtCanvasMode::track, false, q(red), q(green), black},
        {"paint mode shows no previous drawing", ZtCanvasMode::paint, false, white, q(green),
         black},
        {"an image behind takes the previous drawing's place", ZtCanvasMode::track, true, q(blue),
         q(green), black},
        {"place paint again once the image is gone", ZtCanvasMode::track, false, q(red), q(green),
         black},
    };
    for (const auto& c : cases) {
        // Removes the image a previous row may have left, so that each row starts without one.
        canvas.set_non_place_paint_background(nullptr);
        if (c.image) {
            auto pixmap = std::make_unique<KRVPixmap>(4, 4, kPixTypeRGB8);
            pixmap->set_colour(blue);
            // The image is stretched over the visible area as the earlier rows left it, so the row
            // with an image must not come first. show() then fits the same frame again, and the
            // image covers the probed pixels.
            canvas.set_non_place_paint_background(
                new DisplayBackgroundPixmap(std::move(pixmap), canvas.inq_area()));
        }
        show(canvas, c.mode);
        EXPECT_EQ(shown_at(canvas, 20, 20), c.inside) << c.what;
        EXPECT_EQ(shown_at(canvas, 1, 1), c.outside) << c.what;
        // Pixel (5, 20) lies on the left side of the ring; its line must stay black whatever is
        // behind it.
        EXPECT_EQ(shown_at(canvas, 5, 20), c.line) << c.what;
    }

    // Painting the inside of the current drawing covers the paint behind.
    {
        // The borrow ends with this block, before the update that has to pick up the new paint.
        DrawingBorrow d(m_curr);
        DrawRegionLColourMap m(d->inq_templates_used());
        m.create_specific_region(d->inq_layers()->inq_layer(0)->label_at(20, 20), IntRect(),
                                 TemplateColour(&m_painters, 3));
        ASSERT_TRUE(d->fill(0, m));
    }
    canvas.update();
    // Blue was chosen because the previous drawing is red here, so the pixel tells which of the
    // two drawings is on top.
    EXPECT_EQ(shown_at(canvas, 20, 20), q(blue));
    canvas.set_display_mode(ZtCanvasMode::paint);
}

// Compares the area returned by mode_update with boxes worked out from the regions themselves, for
// several modes and colours.
TEST_F(DrawCanvasPlacePaint, AChangeOfTheCurrentColourRedrawsItsAreasOnBothDrawings) {
    ZtDrawCanvas canvas;
    show(canvas, ZtCanvasMode::track);
    const DisplayDraw* dd = canvas.inq_displaydraw();
    // Looks up the region under a pixel and maps its bounds to canvas units. The current drawing's
    // mapping also serves the previous drawing, as both were stored with the same size, resolution
    // and position.
    auto region_box = [dd](int id, int x, int y) {
        DrawingBorrow d(id);
        const RegionLayer* paint = d->inq_layers()->inq_layer(0);
        return BoundingBox(dd->draw2canvas(paint->inq_entry(paint->label_at(x, y))->bounds));
    };
    const BoundingBox inside_prev = region_box(m_prev, 20, 20);
    const BoundingBox outside_prev = region_box(m_prev, 1, 1);
    const BoundingBox outside_curr = region_box(m_curr, 1, 1);
    // Taken after show() has zoomed. It holds for the table below, where the view does not change,
    // but not for the zoomed part after it.
    const BoundingBox visible(canvas.inq_area());

    // Red is found on the previous drawing alone and green on the current one alone. Blue is
    // covered by green, yet its area is still returned, so what lies on top is not subtracted. In
    // check mode the box is not cut to the view.
    const struct {
        const char* what;
        int mode;
        int colour;
        BoundingBox want;
    } cases[] = {
        {"only the previous drawing shows red", ZtCanvasMode::track, 1, inside_prev & visible},
        {"only the current drawing shows green", ZtCanvasMode::track, 2, outside_curr & visible},
        {"blue lies hidden behind", ZtCanvasMode::track, 3, outside_prev & visible},
        {"other modes: the base's area only", ZtCanvasMode::paint, 1, BoundingBox()},
        {"the base's area of the given colour", ZtCanvasMode::check, 2, outside_curr},
    };
    for (const auto& c : cases) {
        canvas.set_display_mode(c.mode);
        canvas.update();
        const TemplateColour colour(&m_painters, c.colour);
        // The mode, the update and the new colour may ask for redraws themselves, so the pending
        // redraw is cleared after them. What is pending later then comes from mode_update.
        canvas.set_current_lcolour(colour);
        canvas.clear_pending_redraw();
        const BoundingBox got = canvas.mode_update(canvas.inq_displaydraw(), colour, true);
        EXPECT_EQ(got, c.want) << c.what;
        // A redraw must be pending exactly when the expected area is not empty; the paint-mode row
        // expects neither.
        EXPECT_EQ(canvas.inq_needs_redraw(), !c.want.is_empty()) << c.what;
    }

    // Zoomed in on the bottom-left corner, the areas behind are cut to the
    // view.
    canvas.set_display_mode(ZtCanvasMode::track);
    // The table ended in check mode, so this update is needed to bring the previous drawing back
    // behind the current one.
    canvas.update();
    // The corner spans drawing pixels 0 to 8, while the outside region reaches across all 40, so
    // its box has to be cut.
    const KRVRectangle corner(dd->draw2canvas(IntVector2(0, 0)), dd->draw2canvas(IntVector2(8, 8)));
    ASSERT_TRUE(canvas.zoom_rect_to_win(corner, ZTCAN_MAX_ZOOM_IN, ZTCAN_MAX_ZOOM_OUT, true));
    const TemplateColour blue_paint(&m_painters, 3);
    canvas.set_current_lcolour(blue_paint);
    const BoundingBox got = canvas.mode_update(canvas.inq_displaydraw(), blue_paint, false);
    // The visible area is read again here because the zoom has changed it since the table was set
    // up.
    EXPECT_EQ(got, outside_prev & BoundingBox(canvas.inq_area()));
    // Shows that the cut really happened; if the whole box were still visible, the check above
    // would hold without any cutting.
    EXPECT_LT(got.inq_max().x, outside_prev.inq_max().x);

    // A background image hides the previous drawing: its red is not redrawn.
    auto pixmap = std::make_unique<KRVPixmap>(4, 4, kPixTypeRGB8);
    // The image needs no colour, as nothing is rendered from here on; that it is installed is
    // enough.
    canvas.set_non_place_paint_background(
        new DisplayBackgroundPixmap(std::move(pixmap), canvas.inq_area()));
    const TemplateColour red_paint(&m_painters, 1);
    canvas.set_current_lcolour(red_paint);
    // The corner view reaches pixel 8 and the inside begins just past x = 5, so part of the red is
    // within the view. The empty result is therefore due to the image and not to the zoom.
    EXPECT_TRUE(canvas.mode_update(canvas.inq_displaydraw(), red_paint, false).is_empty());
    canvas.set_non_place_paint_background(nullptr);
    // Puts paint mode back, since the next canvas created starts in the last mode set.
    canvas.set_display_mode(ZtCanvasMode::paint);
}

}  // namespace
