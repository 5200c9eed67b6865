// The rotate editor on a real display: while the rotate tool drags a
// rotate node's glyph, the node's box is painted grey and the preview of
// the turned box cyan, where the glyph draws them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <cmath>
#include <functional>
#include <memory>

#include "compositor/affine/CNodeRotate.h"
#include "drawwindow/DWRotateEditGlyph.h"
#include "drawwindow/DWToolkit.h"
#include "drawwindow/DWTransformTool.h"
#include "drawwindow/DWUIDLLInitialiser.h"
#include "drawwindow/tests/DWShotTestSupport.h"
#include "drawwindow/tests/DWTestSupport.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/DisplayXSheet.h"

namespace {

// Each channel must lie between 175 and 233, so the preview's cyan, with red below 60, can never
// count as grey.
bool grey_box(const QColor& c) {
    return std::abs(c.red() - 204) < 30 && std::abs(c.green() - 204) < 30 &&
           std::abs(c.blue() - 204) < 30;
}

bool cyan(const QColor& c) {
    return c.red() < 60 && std::abs(c.green() - 204) < 40 && std::abs(c.blue() - 204) < 40;
}

// The middles of a box's four sides.
std::vector<Vector2> side_middles(const BoundingBox& box) {
    // For a box from (0, 0) to (4, 2) this gives (2, 0), (4, 1), (2, 2) and (0, 1), in the box's
    // own space; callers still have to map them to the canvas.
    const Vector2 lo = box.inq_min();
    const Vector2 hi = box.inq_max();
    const Vector2 mid = (lo + hi) * 0.5;
    return {Vector2(mid.x, lo.y), Vector2(hi.x, mid.y), Vector2(mid.x, hi.y), Vector2(lo.x, mid.y)};
}

}  // namespace

TEST(NodeEditorsOnScreen, RotateDragPaintsTheGreyBoxAndTheCyanPreview) {
    static const DWUIDLLInitialiser initialiser;
    DWScene s(false);
    auto* source = add_dw_node<BoxSource>(s.graph);
    auto* rotate = add_dw_node<CNodeRotate>(s.graph);
    connect(s.graph, source, rotate);
    connect(s.graph, rotate, s.output);
    rotate->inq_angle_subcolumn()->make_key(1);
    s.ui->inq_display_xsheet()->update_display_columns();
    s.open();
    // Tags sit on the box border with a filled label, which could cover one of the side middles
    // sampled below.
    s.editor()->set_show_tags(DW_SHOW_NO_TAGS);

    GraphicCanvasView view;
    view.set_partner(s.canvas.get());
    view.resize(800, 600);
    view.show();
    QApplication::processEvents();

    DWToolkit toolkit(s.camera());
    toolkit.set_canvas(s.canvas.get());
    GlyphInstance instance = s.instance_of({rotate});
    auto* glyph = dynamic_cast<DWRotateEditGlyph*>(instance.inq_glyph());
    ASSERT_NE(glyph, nullptr);
    // The glyph is selected before the rotate tool is made current, and the tool is then expected
    // to have that glyph as its target.
    ASSERT_TRUE(instance.select(1));
    ASSERT_TRUE(toolkit.set_current_tool(6));
    auto* tool = dynamic_cast<DWTransformTool*>(toolkit.inq_current_tool());
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->inq_target_glyph(), glyph);

    // A quarter of a right angle about the node's origin, 100 units out.
    const Vector2 c = tool->inq_centre();
    const KRVMouseEvent down(KRVMouseEvent::MouseDown, c + Vector2(100, 0));
    toolkit.mouse_down(&down);
    // The first step repeats the mouse-down point, so it adds no turn. The last, at 0.4 radians,
    // is about (92.1, 38.9) from the centre.
    for (double a : {0.0, 0.2, 0.4}) {
        const KRVMouseEvent step(KRVMouseEvent::MouseDragged,
                                 c + Vector2(100 * std::cos(a), 100 * std::sin(a)));
        toolkit.mouse_dragged(&step);
    }
    // The picture is taken before the mouse is released, while the drag is still in progress and
    // its preview is showing.
    s.canvas->refresh();
    QApplication::processEvents();
    const QImage shot = view.viewport()->grab().toImage();
    ASSERT_FALSE(shot.isNull());

    const Matrix44 to_canvas = instance.inq_transform();
    int grey_hits = 0;
    for (const Vector2& p : side_middles(glyph->inq_dw_bounds())) {
        const QPointF at = view.canvas2widget(to_canvas * p);
        ASSERT_TRUE(shot.rect().contains(at.toPoint())) << at.x() << ", " << at.y();
        grey_hits += near(shot, at, grey_box) ? 1 : 0;
    }
    EXPECT_EQ(grey_hits, 4);

    Matrix33 turn;
    // The angle comes from the glyph, so the cyan check only shows that the drawing agrees with
    // the glyph; the amount of the turn is checked after the release.
    turn.set_rotation(glyph->inq_preview_angle());
    const Matrix44 r(turn);
    int cyan_hits = 0;
    // These bounds leave out the node's transform because r supplies the turn. It is applied
    // first, about the origin of the glyph's space, and to_canvas follows.
    for (const Vector2& p : side_middles(glyph->inq_dw_bounds_no_transform())) {
        cyan_hits += near(shot, view.canvas2widget(to_canvas * (r * p)), cyan) ? 1 : 0;
    }
    EXPECT_EQ(cyan_hits, 4);

    const KRVMouseEvent up(KRVMouseEvent::MouseUp,
                           c + Vector2(100 * std::cos(0.4), 100 * std::sin(0.4)));
    toolkit.mouse_up(&up);
    // The drag's end angle must now be in the node itself, read at frame 1, where the key was
    // made.
    EXPECT_NEAR(rotate->inq_angle(1), 0.4, 1e-9);
    toolkit.set_canvas(nullptr);
}
