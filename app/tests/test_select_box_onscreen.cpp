// The Select Tool on the example scene's ball, as a user uses it: the
// ball's picture lies under its move, so the box a press on its edge
// picks is the move's (an editing box is picked before the picture's);
// it shows selected, and every drag of it moves the ball, one step each,
// however often the user presses there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <cmath>

#include "DrawingWindowAppSupport.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "drawwindow/DWMoveEditGlyph.h"
#include "drawwindow/DWNodeGlyph.h"
#include "xsheet/model/MoveColumn.h"

using namespace orvanetest;

namespace {

template <class N>
N* node_of_select_box_onscreen(UIKRVScene* ui) {
    for (KRVObject* o : *ui->inq_scene()->inq_graph()->inq_nodes_list()) {
        if (auto* n = dynamic_cast<N*>(o)) {
            return n;
        }
    }
    return nullptr;
}

// The selected move box's dark green (0, 0.5, 0) within two pixels.
bool selected_green_near(const QImage& shot, const QPointF& at) {
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            const QPoint q(static_cast<int>(at.x()) + dx, static_cast<int>(at.y()) + dy);
            if (!shot.rect().contains(q)) {
                continue;
            }
            const QColor c = shot.pixelColor(q);
            if (c.red() < 40 && std::abs(c.green() - 128) < 30 && c.blue() < 40) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

TEST(SelectBoxOnScreen, APressOnTheBallsBoxEditsItsMoveEveryTime) {
    ExampleInOrvane e("select-box");
    ASSERT_NE(e.ui, nullptr);
    ASSERT_NE(e.move, nullptr);
    auto* camera = node_of_select_box_onscreen<CNodeCamera>(e.ui);
    auto* ball = node_of_select_box_onscreen<CNodeRasterImage>(e.ui);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(ball, nullptr);
    DrawingWindow* window = e.open_drawing_window(800, 640);
    ASSERT_NE(window, nullptr);
    GraphicCanvasView* view = e.view();
    CameraGlyph* camera_glyph = e.editor()->inq_camera();
    const int frame = e.ui->inq_current_frame() > 0 ? e.ui->inq_current_frame() : 1;

    GlyphInstance move_at = e.instance_of({camera, e.move});
    auto* move_glyph = dynamic_cast<DWMoveEditGlyph*>(move_at.inq_glyph());
    ASSERT_NE(move_glyph, nullptr);
    GlyphInstance ball_at = e.instance_of({camera, e.move, ball});
    ASSERT_NE(dynamic_cast<DWNodeGlyph*>(ball_at.inq_glyph()), nullptr);

    // The middle of the box's top edge.
    const auto edge = [&] {
        GlyphInstance at = e.instance_of({camera, e.move});
        const BoundingBox box = move_glyph->inq_dw_bounds();
        return at.inq_transform() *
               Vector2((box.inq_min().x + box.inq_max().x) / 2, box.inq_max().y);
    };
    e.harness.click(view, edge());
    e.idle();
    ASSERT_EQ(camera_glyph->inq_selection_list().size(), 1u);
    EXPECT_EQ(camera_glyph->inq_selection_list().back()->inq_glyph(), move_glyph);
    // The selection shows: the move's box is drawn in its selected colour.
    window->inq_canvas()->refresh();
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage();
    EXPECT_TRUE(selected_green_near(shot, view->canvas2widget(edge())));

    // Three drags from the box's edge, each pressing where the last ended:
    // each moves the ball by the drag, as one undo step "Move".
    MoveColumn* track = e.move->inq_translate_subcolumn();
    const double zoom = window->inq_canvas()->inq_zoom();
    for (int i = 0; i < 3; ++i) {
        const Vector2 before = track->inq_translation(frame);
        const Vector2 from = edge();
        e.harness.drag(view, from, from + Vector2(30, 0), 0, 5);
        e.idle();
        const Vector2 after = track->inq_translation(frame);
        EXPECT_GT(after.x - before.x, 5) << "drag " << i << " at zoom " << zoom;
        EXPECT_NEAR(after.y, before.y, 0.5) << "drag " << i;
        KRVString label;
        EXPECT_TRUE(e.app.can_undo(&label));
        EXPECT_EQ(label, KRVString("Move")) << "drag " << i;
        ASSERT_EQ(camera_glyph->inq_selection_list().size(), 1u);
        EXPECT_EQ(camera_glyph->inq_selection_list().back()->inq_glyph(), move_glyph);
    }
}
