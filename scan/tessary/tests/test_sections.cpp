// Image sections on their own: turning about the registration point, the
// visible rectangle of a turned, cropped section, edge drags and the edge
// test; and the toolkit's keys and tools acting on the selected section.

#include <gtest/gtest.h>

#include <memory>

#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SectionTool.h"
#include "scan/tessary/SpliceToolkit_PBC.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;

namespace {

// A 40 x 30 section at 60 dpi whose field origin lies 10 pixels right of and
// 5 above its bottom-left corner.
std::unique_ptr<ImageSection> make_section(const IntVector2& position) {
    KRVPixmap* pixmap = flat_pixmap(40, 30, 1, 8, 60, 0);
    pixmap->set_origin(Vector2(-10, -5));
    return std::make_unique<ImageSection>(pixmap, position);
}

}  // namespace

TEST(ImageSectionGeometry, TurnsAboutItsRegistrationPoint) {
    auto section = make_section(IntVector2(100, 50));
    EXPECT_EQ(section->registration_point(), Vector2(110, 55));
    struct Case {
        int k;
        IntRect full;
    };
    const Case cases[] = {
        {0, IntRect(IntVector2(100, 50), IntVector2(140, 80))},
        {1, IntRect(IntVector2(85, 45), IntVector2(115, 85))},
        {2, IntRect(IntVector2(80, 30), IntVector2(120, 60))},
        {3, IntRect(IntVector2(105, 25), IntVector2(135, 65))},
    };
    for (const Case& c : cases) {
        section->set_orientation(c.k);
        EXPECT_EQ(section->registration_point(), Vector2(110, 55)) << c.k;
        EXPECT_EQ(section->full_rect(), c.full) << c.k;
        EXPECT_EQ(section->visible_rect(), c.full) << c.k;
    }
}

TEST(ImageSectionGeometry, EdgeDragsCropInTheImagesOwnDirections) {
    auto section = make_section(IntVector2(0, 0));
    section->set_orientation(1);  // 30 wide, 40 high on the output
    const IntRect before = section->visible_rect();
    // The output's right edge of a section turned once is the image's
    // bottom edge.
    section->begin_edge_drag(ImageSection::edge_right);
    EXPECT_TRUE(section->drag_edges(IntVector2(-5, 0)));
    EXPECT_EQ(section->inq_crop(), IntRect(IntVector2(0, 5), IntVector2(40, 30)));
    IntRect expected = before;
    expected.x2 -= 5;
    EXPECT_EQ(section->visible_rect(), expected);
    // The same movement again changes nothing.
    EXPECT_FALSE(section->drag_edges(IntVector2(-5, 0)));
}

TEST(ImageSectionGeometry, AnEdgeDraggedOntoItsOppositeLeavesOnePixel) {
    auto section = make_section(IntVector2(0, 0));
    section->begin_edge_drag(ImageSection::edge_left);
    section->drag_edges(IntVector2(40, 0));
    EXPECT_EQ(section->visible_rect().get_width(), 1);
    section->begin_edge_drag(ImageSection::edge_top);
    section->drag_edges(IntVector2(0, -30));
    EXPECT_EQ(section->visible_rect().get_height(), 1);
    // Beyond the image the crop stops at its edge.
    section->begin_edge_drag(ImageSection::edge_right);
    section->drag_edges(IntVector2(100, 0));
    EXPECT_EQ(section->inq_crop().x2, 40);

    // Onto an opposite edge that lies on the image's border, and past it:
    // still one pixel.
    for (int dy : {-30, -50}) {
        auto fresh = make_section(IntVector2(0, 0));
        fresh->begin_edge_drag(ImageSection::edge_top);
        fresh->drag_edges(IntVector2(0, dy));
        EXPECT_EQ(fresh->visible_rect().get_height(), 1) << dy;
        fresh->begin_edge_drag(ImageSection::edge_right);
        fresh->drag_edges(IntVector2(-40 + dy, 0));
        EXPECT_EQ(fresh->visible_rect().get_width(), 1) << dy;
    }
}

TEST(ImageSectionGeometry, TheEdgeTestFindsEdgesAndCornersWithinTheTolerance) {
    auto section = make_section(IntVector2(0, 0));  // (0, 0)-(40, 30)
    struct Case {
        Vector2 p;
        int edges;
        Vector2 moved;
    };
    const Case cases[] = {
        {Vector2(20, 29), ImageSection::edge_top, Vector2(20, 30)},
        {Vector2(1, 15), ImageSection::edge_left, Vector2(0, 15)},
        {Vector2(41, 15), ImageSection::edge_right, Vector2(40, 15)},
        {Vector2(39, 1), ImageSection::edge_right | ImageSection::edge_bottom, Vector2(40, 0)},
        {Vector2(20, 15), 0, Vector2(20, 15)},
        {Vector2(60, 15), 0, Vector2(60, 15)},
    };
    for (const Case& c : cases) {
        Vector2 p = c.p;
        EXPECT_EQ(section->edge_test(p, 3.0), c.edges) << c.p.x << "," << c.p.y;
        if (c.edges != 0) {
            EXPECT_EQ(p, c.moved);
        }
    }
}

namespace {

class ToolkitTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        tsytest::TessaryTest::SetUp();
        window = TessaryApp_PBC::inq_splice_window();
        image = window->inq_splice_image();
        toolkit = window->inq_splice_toolkit();
        ASSERT_NE(toolkit, nullptr);
    }
    SpliceWindow_PBC* window = nullptr;
    DisplaySpliceImage* image = nullptr;
    SpliceToolkit_PBC* toolkit = nullptr;
};

}  // namespace

TEST_F(ToolkitTest, ArrowKeysMoveTheSelectedSectionFivePixelsWithShift) {
    image->add_section(tsytest::tiled(flat_pixmap(20, 20, 1, 8, 100, 0)));
    ImageSection* section = image->inq_selected();
    struct Case {
        int key;
        int modifiers;
        IntVector2 moved;
    };
    const Case cases[] = {
        {KRVKeyEvent::KeyUp, 1, IntVector2(0, 5)},    {KRVKeyEvent::KeyUp, 0, IntVector2(0, 1)},
        {KRVKeyEvent::KeyDown, 0, IntVector2(0, -1)}, {KRVKeyEvent::KeyLeft, 1, IntVector2(-5, 0)},
        {KRVKeyEvent::KeyPad6, 0, IntVector2(1, 0)},  {KRVKeyEvent::KeyPad8, 0, IntVector2(0, 1)},
    };
    for (const Case& c : cases) {
        const IntVector2 before = section->inq_position();
        KRVKeyEvent event(c.key, c.modifiers);
        EXPECT_TRUE(toolkit->key_down(&event)) << c.key;
        EXPECT_EQ(section->inq_position() - before, c.moved) << c.key << " " << c.modifiers;
    }
    // A locked section stays.
    image->set_selected_locked(true);
    const IntVector2 before = section->inq_position();
    KRVKeyEvent up(KRVKeyEvent::KeyUp, 1);
    toolkit->key_down(&up);
    EXPECT_EQ(section->inq_position(), before);
}

TEST_F(ToolkitTest, DeleteKeyAsksBeforeDeletingTheSelectedSection) {
    image->add_section(tsytest::tiled(flat_pixmap(20, 20, 1, 8, 100, 0)));
    ui().queue_alert_answer(1);  // Delete
    KRVKeyEvent del(60);
    EXPECT_TRUE(toolkit->key_down(&del));
    EXPECT_EQ(image->section_count(), 0);
    ASSERT_EQ(alert_messages().size(), 1u);
    EXPECT_EQ(alert_messages()[0], "Delete the selected image section?");
}

TEST_F(ToolkitTest, ToolsAndCommandsByNumber) {
    std::unique_ptr<GraphicTool> section_tool(toolkit->get_tool(0));
    EXPECT_NE(dynamic_cast<SectionTool*>(section_tool.get()), nullptr);
    std::unique_ptr<GraphicTool> other(toolkit->get_tool(7));
    EXPECT_NE(dynamic_cast<SectionTool*>(other.get()), nullptr);
    const ToolkitDescription* description = SpliceToolkit_PBC::inq_splice_description();
    ASSERT_NE(description, nullptr);
    // Clear zoom on an empty image shows the whole chart with a tenth to
    // spare; it and zoom out act on the window's canvas.
    toolkit->execute_command(SpliceToolkit_PBC::command_clear_zoom);
    toolkit->execute_command(SpliceToolkit_PBC::command_zoom_out);
    EXPECT_TRUE(ui().inq_questions().empty());
}
