// Toolkits: choosing tools, the middle-button tool, commands, keys, and the
// standard zoom and pan tools.

#include <gtest/gtest.h>

#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/PanGTool.h"
#include "platform/panelkit/ToolkitDescription.h"
#include "platform/panelkit/ToolkitUI.h"
#include "platform/panelkit/ZoomInGTool.h"
#include "platform/panelkit/tests/CanvasTestSupport.h"

namespace {

class TestToolkit : public BasicToolkit {
  public:
    GraphicTool* get_tool(int id) override {
        if (id == 1 || id == 5) {
            // The new tool is also remembered in `one` or `five`, so a test can read what it saw;
            // a second request for the same id would replace that pointer.
            auto* t = new RecordingTool(id);
            (id == 1 ? one : five) = t;
            return t;
        }
        return BasicToolkit::get_tool(id);
    }
    void execute_command(int tag) override {
        commands.push_back(tag);
        // Passed on after logging, so that commands such as zooming out still take effect.
        BasicToolkit::execute_command(tag);
    }
    // Null until the toolkit first asks for the tool.
    RecordingTool* one = nullptr;
    RecordingTool* five = nullptr;
    std::vector<int> commands;
};

// Counts the notices from the toolkit and keeps the button tags in order of arrival, repeats
// included.
class CountingUI : public ToolkitUI {
  public:
    void tool_changed(Toolkit_PBC*) override { ++tool_changes; }
    void button_state_changed(Toolkit_PBC*, int tag) override { buttons.push_back(tag); }
    void toolkit_enabled_changed(Toolkit_PBC*) override { ++enabled_changes; }
    int tool_changes = 0;
    int enabled_changes = 0;
    std::vector<int> buttons;
};

// The kind of an entry decides what pressing its button does: 1 and 5 activate tools, 77 runs a
// command.
const ToolkitEntry kEntries[] = {{1, 50001, ToolkitEntry::Tool, "One"},
                                 {-1, 50020, ToolkitEntry::Command, nullptr},
                                 {77, 50002, ToolkitEntry::Command, "Do"},
                                 {5, 50003, ToolkitEntry::Tool, "Five"}};
const ToolkitDescription kDescription{"TEST", 4, 3, kEntries};

class ToolkitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        canvas.resized(Vector2(200, 200));
        toolkit.set_canvas(&canvas);
        toolkit.set_description(&kDescription);
        toolkit.set_toolkitui(&ui);
    }
    // Any kind other than down or dragged is sent as a release.
    void press(int button, const Vector2& p, KRVMouseEvent::Kind kind = KRVMouseEvent::MouseDown) {
        KRVMouseEvent e(kind, p, 0, 1, button, &canvas);
        if (kind == KRVMouseEvent::MouseDown) {
            canvas.mouse_down(&e);
        } else if (kind == KRVMouseEvent::MouseDragged) {
            canvas.mouse_dragged(&e);
        } else {
            canvas.mouse_up(&e);
        }
    }
    GraphicCanvas_PBC canvas;
    TestToolkit toolkit;
    CountingUI ui;
};

TEST_F(ToolkitTest, ButtonsActivateToolsOrRunCommands) {
    toolkit.button_pressed(1);
    EXPECT_EQ(toolkit.inq_current_tool_id(), 1);
    EXPECT_TRUE(toolkit.inq_button_selected(1));
    toolkit.button_pressed(77);
    EXPECT_EQ(toolkit.commands, std::vector<int>{77});
    // Running a command leaves the current tool as it was.
    EXPECT_EQ(toolkit.inq_current_tool_id(), 1);
    toolkit.button_pressed(5);
    EXPECT_EQ(toolkit.inq_current_tool_id(), 5);
    // One for each tool activated; the command in between adds none.
    EXPECT_EQ(ui.tool_changes, 2);
    // A tool the toolkit cannot make leaves the current one.
    EXPECT_FALSE(toolkit.activate_tool(999));
    EXPECT_EQ(toolkit.inq_current_tool_id(), 5);
}

TEST_F(ToolkitTest, MiddleButtonUsesItsOwnToolForOnePress) {
    toolkit.activate_tool(1);
    toolkit.set_middle_button_tool(5);
    press(KRVMouseEvent::MiddleButton, Vector2(1, 1));
    // The pointer is used below, so the test stops here if the tool was never made.
    ASSERT_NE(toolkit.five, nullptr);
    EXPECT_EQ(toolkit.inq_active_tool(), toolkit.five);
    // A static state shared by all toolkits, which is why the test also checks that the release
    // clears it.
    EXPECT_TRUE(Toolkit_PBC::inq_doing_drag());
    press(KRVMouseEvent::MiddleButton, Vector2(2, 2), KRVMouseEvent::MouseDragged);
    // The press and the drag, with the release still to come.
    EXPECT_EQ(toolkit.five->seen.size(), 2u);
    press(KRVMouseEvent::MiddleButton, Vector2(3, 3), KRVMouseEvent::MouseUp);
    EXPECT_EQ(toolkit.inq_active_tool(), toolkit.one);
    // The current tool gets no part of the middle-button drag, not even the release that brings it
    // back.
    EXPECT_TRUE(toolkit.one->seen.empty());
    EXPECT_FALSE(Toolkit_PBC::inq_doing_drag());
}

TEST_F(ToolkitTest, DisabledToolkitIgnoresEvents) {
    toolkit.activate_tool(1);
    toolkit.set_toolkit_enabled(false);
    press(KRVMouseEvent::LeftButton, Vector2(1, 1));
    KRVKeyEvent key(KRVKeyEvent::KeyDelete, 0, "", &canvas);
    // False tells the caller that the key was not used. The same event is sent again once the
    // toolkit is enabled, and then it is taken.
    EXPECT_FALSE(canvas.key_down(&key));
    EXPECT_TRUE(toolkit.one->seen.empty());
    EXPECT_EQ(ui.enabled_changes, 1);
    toolkit.set_toolkit_enabled(true);
    EXPECT_TRUE(canvas.key_down(&key));
    // A single entry: the key sent while disabled was dropped, not saved up for later.
    EXPECT_EQ(toolkit.one->keys, std::vector<int>{60});
}

TEST_F(ToolkitTest, ButtonStatesAreKeptAndReported) {
    toolkit.set_button_enabled(77, false);
    EXPECT_FALSE(toolkit.inq_button_enabled(77));
    toolkit.flip_toggle(77);
    EXPECT_TRUE(toolkit.inq_button_selected(77));
    toolkit.flip_toggle(77);
    EXPECT_FALSE(toolkit.inq_button_selected(77));
    // One report for disabling the button and one for each flip. Being disabled does not stop a
    // button from being toggled by code.
    EXPECT_EQ(ui.buttons, (std::vector<int>{77, 77, 77}));
}

TEST_F(ToolkitTest, ZoomToolClickDoublesAboutThePointAndDragZoomsTheBand) {
    toolkit.activate_tool(ZoomInGTool::kId);
    press(KRVMouseEvent::LeftButton, Vector2(50, 50));
    press(KRVMouseEvent::LeftButton, Vector2(50, 50), KRVMouseEvent::MouseUp);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
    // Doubling about the point keeps it where it was on the screen: the origin moves to (25, 25),
    // and (50 - 25) * 2 = 50.
    EXPECT_EQ(canvas.canvas2screen(Vector2(50, 50)), Vector2(50, 50));
    press(KRVMouseEvent::LeftButton, Vector2(40, 40));
    press(KRVMouseEvent::LeftButton, Vector2(45, 45), KRVMouseEvent::MouseDragged);
    press(KRVMouseEvent::LeftButton, Vector2(50, 60), KRVMouseEvent::MouseUp);
    // The band from (40, 40) to (50, 60) is 10 wide and 20 high. The width alone would allow 200 /
    // 10 = 20, but the height allows only 200 / 20 = 10, and the smaller zoom keeps the whole band
    // in view.
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 10);  // 20 units high into 200 pixels
    EXPECT_EQ(canvas.inq_area().inq_centre(), Vector2(45, 50));
    // One level for the click and one for the band, so a single zoom out returns to 2 and not to
    // 1.
    EXPECT_EQ(canvas.inq_zoom_stack_depth(), 2);
    // Zoom out (command 17) walks back.
    toolkit.execute_command(17);
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
}

TEST_F(ToolkitTest, PanToolMovesTheContentsWithTheMouse) {
    toolkit.activate_tool(PanGTool::kId);
    canvas.set_zoom(0, 0, 2, false);
    press(KRVMouseEvent::LeftButton, Vector2(10, 10));
    // The mouse moved 20 screen pixels right: the point under it follows.
    press(KRVMouseEvent::LeftButton, Vector2(20, 10), KRVMouseEvent::MouseDragged);
    // The point grabbed at x = 10 has to lie under the pointer at x = 20, so the origin moves by
    // 10 - 20 = -10. Screen x = 40 then shows 40 / 2 - 10 = 10.
    EXPECT_EQ(canvas.inq_zoom_xy(), Vector2(-10, 0));
    EXPECT_EQ(canvas.screen2canvas(Vector2(40, 20)), Vector2(10, 10));
    // Event positions are in canvas units, so after the scroll the unmoved pointer is at (10, 10)
    // again.
    press(KRVMouseEvent::LeftButton, Vector2(10, 10), KRVMouseEvent::MouseUp);
}

TEST_F(ToolkitTest, ZoomKeysZoomWhenNoToolTakesThem) {
    toolkit.activate_tool(PanGTool::kId);
    KRVKeyEvent in(KRVKeyEvent::KeyZoomIn, 0, "+", &canvas);
    // The pan tool does not take the key, so it falls through to the standard zooming.
    EXPECT_TRUE(canvas.key_down(&in));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 2);
    KRVKeyEvent out(KRVKeyEvent::KeyZoomOut, 0, "-", &canvas);
    EXPECT_TRUE(canvas.key_down(&out));
    EXPECT_DOUBLE_EQ(canvas.inq_zoom(), 1);
    KRVKeyEvent other(KRVKeyEvent::KeyA, 0, "a", &canvas);
    // A key that neither the tool nor the toolkit uses is reported as not handled.
    EXPECT_FALSE(canvas.key_down(&other));
}

}  // namespace
