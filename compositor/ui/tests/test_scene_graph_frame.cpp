// The scene-graph window's frame: its dialog bar (automatic layout, page
// borders, zoom list), the shared tool bar with its three tools, the edit
// commands and delete keys, and the close box that only hides the window.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/AutoLayout.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/PrintBordersGraphic.h"
#include "compositor/ui/SceneGraphCanvas.h"
#include "compositor/ui/SceneGraphDialogBar_qt.h"
#include "compositor/ui/SceneGraphEditCommands.h"
#include "compositor/ui/SceneGraphEditHandler.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphToolkit.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "compositor/ui/WireCutterTool.h"
#include "compositor/ui/tests/SceneGraphTestSupport.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVDragPayload.h"
#include "platform/panelkit/KRVDropHandler.h"
#include "platform/panelkit/KRVDropTarget_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/panelkit/ScrollDelegate.h"
#include "platform/panelkit/ToolkitDescription.h"

namespace {

// Runs the whole application with one new scene for the length of a test and keeps pointers to
// that scene's graph window, its frame and its dialog bar. The automatic layout switch is static
// and outlives any one window, so the fixture saves it on the way in and puts it back on the way
// out; otherwise one test's setting would leak into the next.
struct FramedScene {
    // The old value is read in the initialiser, before the body overwrites it. The switch is set
    // before the scene is made, so the dialog bar starts out under the wanted setting.
    explicit FramedScene(bool auto_layout = false) : was(AutoLayout::is_enabled()) {
        AutoLayout::set_enabled(auto_layout);
        // A googletest ASSERT cannot be used in a constructor, so a failed start is only recorded
        // and the lines below still run.
        EXPECT_TRUE(harness.start(app));
        app.new_scene();
        ui = app.inq_current_ui_scene();
        window = ui->inq_graph_window();
        frame = window->inq_scene_graph_frame();
        bar = window->inq_dialog_bar();
    }
    ~FramedScene() {
        // Shutdown is called here, while the harness and the application are both still alive;
        // members are destroyed only after this body ends.
        app.terminated();
        AutoLayout::set_enabled(was);
    }
    QCheckBox* box(int id) const { return bar->control<QCheckBox>(id); }
    QComboBox* zoom_list() const { return bar->control<QComboBox>(SceneGraphDialogBar::zoom_id); }
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is emitted by hand. The index is set first, as a real choice would leave it.
    void choose_zoom(int index) const {
        zoom_list()->setCurrentIndex(index);
        emit zoom_list()->activated(index);
    }

    bool was;
    // Declared before the application so that it is destroyed after it.
    KRVAppTestHarness harness;
    OrvaneApp app;
    UIKRVScene* ui = nullptr;
    SceneGraphWindow* window = nullptr;
    SceneGraphFrame* frame = nullptr;
    SceneGraphDialogBar* bar = nullptr;
};

// Stands in for the installed edit handler and records each call instead of editing. Construction
// installs it and destruction restores the handler it replaced, so its scope decides which
// commands are caught. Declare it after the FramedScene, so that the old handler is back before
// the application shuts down.
struct CountingEdits : SceneGraphEditHandler {
    CountingEdits() : previous(set_handler(this)) {}
    ~CountingEdits() override { set_handler(previous); }
    void cut(SceneGraphContext* c) override { calls.push_back({"cut", c}); }
    void copy(SceneGraphContext* c) override { calls.push_back({"copy", c}); }
    // A null point means a paste without a given place; the two cases are recorded under different
    // names so a test can tell which one a command used.
    void paste(SceneGraphContext* c, const Vector2* at) override {
        calls.push_back({at == nullptr ? "paste" : "paste at", c});
    }
    void delete_selection(SceneGraphContext* c) override { calls.push_back({"delete", c}); }
    // This call carries a node and no context, so null is recorded in the context's place.
    void break_macro(CNode*) override { calls.push_back({"break", nullptr}); }

    SceneGraphEditHandler* previous;
    std::vector<std::pair<std::string, SceneGraphContext*>> calls;
};

}  // namespace

TEST(SceneGraphFrame, TheDialogBarHoldsItsControlsAndTheListStartsAtFullSize) {
    FramedScene s;
    // These two stop the test on failure, because the lines below dereference both pointers.
    ASSERT_NE(s.frame, nullptr);
    ASSERT_NE(s.bar, nullptr);
    EXPECT_EQ(s.frame->inq_dialog_bar(), s.bar);
    EXPECT_EQ(s.bar->objectName(), QStringLiteral("IDD_SCENEGRAPH_DIALOGBAR"));
    ASSERT_NE(s.box(SceneGraphDialogBar::auto_layout_id), nullptr);
    EXPECT_EQ(s.box(SceneGraphDialogBar::auto_layout_id)->text(), QStringLiteral("Auto Layout"));
    EXPECT_EQ(s.box(SceneGraphDialogBar::print_borders_id)->text(),
              QStringLiteral("Print Borders"));
    ASSERT_NE(s.bar->control<QPushButton>(SceneGraphDialogBar::apply_now_id), nullptr);
    ASSERT_NE(s.zoom_list(), nullptr);
    QStringList items;
    for (int i = 0; i < s.zoom_list()->count(); ++i) {
        items << s.zoom_list()->itemText(i);
    }
    // The order matters as well as the wording: zoom_command works from the row number, so moving
    // an item would change what choosing it does.
    EXPECT_EQ(items, QStringList({"Full Size", "Intermediate", "Global", "Out", "In"}));
    EXPECT_EQ(s.zoom_list()->currentIndex(), 0);
    EXPECT_EQ(s.window->inq_zoom_level(), 1);
    // The view's scroll bars follow the canvas through a scroll delegate.
    ASSERT_NE(s.frame->inq_view(), nullptr);
    EXPECT_EQ(s.frame->inq_view()->inq_partner(), s.window->get_canvas());
    EXPECT_NE(dynamic_cast<ScrollDelegate*>(s.window->get_canvas()->inq_scroll_handler()), nullptr);
}

// The first three rows name a level, while the last two step from the current one. The list never
// rests on "Out" or "In": after each choice it shows the row of the level reached, which is the
// level minus one.
TEST(SceneGraphFrame, TheZoomListChoosesLevelsAndStepsStopAtTheEnds) {
    FramedScene s;
    struct Step {
        int index;
        int level;
    };
    // "Global", "Out" at 3, "In", "In", "In" at 1, "Intermediate", "Full Size".
    const Step steps[] = {{2, 3}, {3, 3}, {4, 2}, {4, 1}, {4, 1}, {1, 2}, {0, 1}};
    // The steps build on each other. For example, {3, 3} picks "Out" at level 3, stays at 3 and
    // puts the list back on row 2; {4, 2} then picks "In" and reaches level 2, row 1.
    for (const Step& step : steps) {
        s.choose_zoom(step.index);
        EXPECT_EQ(s.window->inq_zoom_level(), step.level) << step.index;
        EXPECT_EQ(s.zoom_list()->currentIndex(), step.level - 1);
    }
    struct Command {
        int index;
        int command;
    };
    // Rows 0 to 2 give the levels 1 to 3, rows 3 and 4 give the negative step commands, and a row
    // outside the list, such as 5 or -1, gives 0.
    for (const Command& c : {Command{0, 1}, Command{1, 2}, Command{2, 3}, Command{3, -1},
                             Command{4, -2}, Command{5, 0}, Command{-1, 0}}) {
        EXPECT_EQ(SceneGraphDialogBar::zoom_command(c.index), c.command) << c.index;
    }
}

TEST(SceneGraphFrame, PrintBordersShowAtOneClickAndHideAtTheNext) {
    FramedScene s;
    QCheckBox* borders = s.box(SceneGraphDialogBar::print_borders_id);
    EXPECT_FALSE(borders->isChecked());
    // The graphic exists even while hidden; having no canvas is what shows that it is not
    // displayed.
    EXPECT_EQ(s.window->inq_print_borders_graphic()->inq_canvas(), nullptr);
    borders->click();
    EXPECT_TRUE(s.window->inq_print_borders());
    EXPECT_EQ(s.window->inq_print_borders_graphic()->inq_canvas(), s.window->get_canvas());
    borders->click();
    EXPECT_FALSE(s.window->inq_print_borders());
    EXPECT_EQ(s.window->inq_print_borders_graphic()->inq_canvas(), nullptr);
    // Set from the window, the box follows.
    s.window->set_print_borders(true);
    EXPECT_TRUE(borders->isChecked());
}

TEST(SceneGraphFrame, TheAutoLayoutBoxStartsFromTheSwitchAndAlwaysAgreesWithIt) {
    for (bool on : {false, true}) {
        // A fresh application for each value, since the box's starting state is part of what is
        // tested. The destructor also undoes the last toggle below.
        FramedScene s(on);
        QCheckBox* box = s.box(SceneGraphDialogBar::auto_layout_id);
        EXPECT_EQ(box->isChecked(), on);
        box->click();
        EXPECT_EQ(AutoLayout::is_enabled(), !on);
        EXPECT_EQ(box->isChecked(), !on);
        box->click();
        EXPECT_EQ(AutoLayout::is_enabled(), on);
        EXPECT_EQ(box->isChecked(), on);
        // The window's command moves the box too.
        s.window->toggle_auto_layout();
        EXPECT_EQ(box->isChecked(), !on);
    }
}

TEST(SceneGraphFrame, ApplyNowLaysOutWhateverTheSwitchInOneStep) {
    // With the switch off, a move can only come from the button.
    FramedScene s(false);
    CNodeGraph* graph = s.window->inq_graph();
    // A card feeding a free transform far from it: the transform is a sink
    // and keeps its place, the card comes to hang under it.
    auto* top = make_node<CNodeTransform>(graph, Vector2(400, 0));
    auto* feeder = make_node<CNodeScreen>(graph, Vector2(3000, -3000));
    ASSERT_NE(graph->make_connection(output_of(feeder), input_of(top), false), nullptr);
    // The casts give the braced list a single element type; without them the loop would not
    // compile.
    for (CNode* node : {static_cast<CNode*>(top), static_cast<CNode*>(feeder)}) {
        auto* display = new DisplayCNode(node, s.window->inq_context());
        s.window->get_canvas()->add_graphic(display);
        display->set_bounds();
    }
    s.bar->control<QPushButton>(SceneGraphDialogBar::apply_now_id)->click();
    // Only the fact of the move is checked, not the exact place, so spacing in the layout can
    // change without breaking this.
    EXPECT_NE(feeder->inq_position(), Vector2(3000, -3000));
    EXPECT_FALSE(AutoLayout::is_enabled());
    KRVString label;
    // can_undo fills in the name of the step that Undo would take back, which shows that the
    // layout was recorded for undo under its own label.
    graph->inq_change_recorder()->inq_change_mngr()->can_undo(&label);
    EXPECT_EQ(label, KRVString("Auto Layout"));
}

TEST(SceneGraphFrame, ClosingHidesTheWindowAndTheCommandShowsItWithItsGraph) {
    FramedScene s;
    CNodeGraph* graph = s.window->inq_graph();
    ASSERT_NE(graph, nullptr);
    s.frame->close();
    // Lets anything the close left in the event queue happen before the state is read.
    s.harness.process_events();
    EXPECT_FALSE(s.window->inq_is_visible());
    // The scene must still hold the same window object, so closing neither destroyed nor replaced
    // it.
    EXPECT_EQ(s.ui->inq_graph_window(), s.window);
    s.app.menu_command(203);
    s.harness.process_events();
    EXPECT_TRUE(s.window->inq_is_visible());
    EXPECT_EQ(s.ui->inq_graph_window(), s.window);
    EXPECT_EQ(s.window->inq_graph(), graph);
    // The root node still having its display shows that the window came back with the graph drawn
    // in it, not just attached.
    EXPECT_NE(graph->inq_root_node()->inq_display_node(), nullptr);
}

TEST(SceneGraphFrame, OneSharedToolBarHoldsThePointerTheCutterAndTheHand) {
    FramedScene s;
    const ToolkitDescription* description = SceneGraphToolkit::inq_scene_graph_description();
    EXPECT_STREQ(description->name, "IDR_SCENEGRAPHTOOLKIT");
    // Stops the test on a wrong count, because the loop below indexes three entries.
    ASSERT_EQ(description->count, 3);
    struct Entry {
        int tag;
        int command;
    };
    // The tag is the tool's id, the one used below to find its button and to name the current
    // tool; the command id is a separate number.
    const Entry expected[] = {{200, 50052}, {210, 50051}, {123, 50050}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(description->entries[i].tag, expected[i].tag);
        EXPECT_EQ(description->entries[i].command_id, expected[i].command);
        EXPECT_EQ(description->entries[i].kind, ToolkitEntry::Tool);
    }
    KRVToolBar* shared = SceneGraphFrame::inq_shared_tool_bar();
    EXPECT_EQ(shared, SceneGraphFrame::inq_shared_tool_bar());
    QToolBar* bar = s.frame->inq_tool_bar();
    ASSERT_NE(bar, nullptr);
    // A second scene's window gets its own bar from the same KRVToolBar.
    s.app.new_scene();
    // The new scene is now the current one, so its window is asked for through the application,
    // while s.window still means the first.
    SceneGraphWindow* second = s.app.inq_current_ui_scene()->inq_graph_window();
    ASSERT_NE(second, s.window);
    EXPECT_NE(second->inq_scene_graph_frame()->inq_tool_bar(), bar);
    // Both toolkits share one KRVToolBar, so the current tool has to be kept per window; the
    // checks below depend on that.
    EXPECT_EQ(second->inq_graph_toolkit()->inq_toolkitui(), shared);

    // The cutter's button makes the cutter current in that window only.
    QAction* cutter = KRVToolBar::inq_action(bar, 210);
    ASSERT_NE(cutter, nullptr);
    cutter->trigger();
    EXPECT_EQ(s.window->inq_graph_toolkit()->inq_current_tool_id(), 210);
    EXPECT_NE(dynamic_cast<WireCutterTool*>(s.window->inq_graph_toolkit()->inq_current_tool()),
              nullptr);
    EXPECT_EQ(second->inq_graph_toolkit()->inq_current_tool_id(), 200);
    // A zoom change brings the pointer back.
    s.window->set_zoom_level(2);
    EXPECT_EQ(s.window->inq_graph_toolkit()->inq_current_tool_id(), 200);
    EXPECT_EQ(s.window->inq_graph_toolkit()->inq_middle_button_tool(), 123);
}

TEST(SceneGraphFrame, EditCommandsAndDeleteKeysGoToThePasteboard) {
    FramedScene s;
    SceneGraphContext* context = s.window->inq_context();
    {
        // The inner block ends this recorder's life, so the checks after it run against the
        // handler that was there before.
        CountingEdits edits;
        struct Command {
            int id;
            const char* call;
        };
        for (const Command& c : {Command{57635, "cut"}, Command{57634, "copy"},
                                 Command{57637, "paste"}, Command{51002, "delete"}}) {
            edits.calls.clear();
            EXPECT_TRUE(s.window->handle_command(c.id));
            // The list is cleared before each command, so a size of one means that the command
            // made exactly one call.
            ASSERT_EQ(edits.calls.size(), 1u) << c.id;
            EXPECT_EQ(edits.calls[0].first, c.call);
            EXPECT_EQ(edits.calls[0].second, context);
        }
        // Both key codes go in through the toolkit rather than as commands, and must end in the
        // same delete call.
        for (int key : {60, 61}) {
            edits.calls.clear();
            KRVKeyEvent event(key);
            EXPECT_TRUE(s.window->inq_graph_toolkit()->key_down(&event));
            ASSERT_EQ(edits.calls.size(), 1u) << key;
            EXPECT_EQ(edits.calls[0].first, "delete");
        }
        // An id that the window does not know is answered with false, which gives the true results
        // above their meaning.
        EXPECT_FALSE(s.window->handle_command(12345));
    }
    // The pasteboard's commands are installed again; deleting with nothing
    // selected removes nothing.
    EXPECT_NE(dynamic_cast<SceneGraphEditCommands*>(SceneGraphEditHandler::inq_handler()), nullptr);
    // True says that the command was recognised, not that something was deleted.
    EXPECT_TRUE(s.window->handle_command(51002));
    EXPECT_NE(s.window->inq_graph()->inq_root_node(), nullptr);
}

TEST(SceneGraphFrame, TheMenusReachTheWindowWhenItIsInFront) {
    FramedScene s;
    // Menu items are expected to reach the front window, so it is brought forward and the events
    // are run before one is chosen.
    s.window->make_key_and_order_to_front();
    s.harness.process_events();
    CountingEdits edits;
    ASSERT_TRUE(s.harness.choose_menu_item(51002));
    ASSERT_EQ(edits.calls.size(), 1u);
    EXPECT_EQ(edits.calls[0].first, "delete");
    // Print asks the print dialog; cancelled, nothing prints.
    s.harness.ui().queue_print_answer(false);
    ASSERT_TRUE(s.harness.choose_menu_item(57607));
    EXPECT_EQ(s.harness.ui().inq_questions().back().kind, KRVScriptedUIServices::Kind::print);
}

namespace {

// Takes a single format and notes each drop it is given, so a test can tell a refused drop from
// one that arrived.
struct NodeDrops : KRVDropHandler {
    bool accepts_format(const KRVString& format) const override {
        return format == KRVString("KRV Nodes");
    }
    bool drop(const KRVDragPayload& payload, const Vector2& point) override {
        dropped.push_back(payload.inq_format());
        at = point;
        return true;
    }
    std::vector<KRVString> dropped;
    Vector2 at;
};

}  // namespace

TEST(SceneGraphFrame, DropsReachTheInstalledHandlerOnlyInItsFormats) {
    FramedScene s;
    // The window takes dropped panel nodes from the start.
    EXPECT_NE(s.frame->inq_drop_target(), nullptr);
    NodeDrops handler;
    // The handler is a local declared after the scene and so is destroyed before it; the test must
    // uninstall it at the end, or the frame would outlive the handler it was given.
    s.frame->install_drop_handler(&handler, {KRVString("KRV Nodes")});
    ASSERT_NE(s.frame->inq_drop_target(), nullptr);
    QMimeData nodes;
    // The MIME type is taken from a real payload, so the test follows whatever naming
    // KRVDragPayload uses. The length of 3 is given explicitly because the data is raw bytes, not
    // text.
    nodes.setData(KRVDragPayload("KRV Nodes", {1, 2, 3}).inq_mime_type().c_str(),
                  QByteArray("\1\2\3", 3));
    EXPECT_TRUE(s.frame->inq_drop_target()->handle_drop(&nodes, QPoint(5, 6)));
    ASSERT_EQ(handler.dropped.size(), 1u);
    EXPECT_EQ(handler.dropped[0], KRVString("KRV Nodes"));
    QMimeData text;
    text.setText(QStringLiteral("not nodes"));
    EXPECT_FALSE(s.frame->inq_drop_target()->handle_drop(&text, QPoint(5, 6)));
    // The count is still one, so the refused text never got as far as the handler.
    EXPECT_EQ(handler.dropped.size(), 1u);
    // Installing null takes the drop target away altogether, including the one that the window had
    // at the start.
    s.frame->install_drop_handler(nullptr, {});
    EXPECT_EQ(s.frame->inq_drop_target(), nullptr);
}
