// Dragging entries of the node panel onto a scene graph with the real
// pointer, under X (app_tests_onscreen): every drag adds its node, the
// second as well as the first, whichever way the pointer first goes.
// Offscreen there is no pointer to drag, and the test skips.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "compositor/core/CNode.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeConnection.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/ui/DisplayCNode.h"
#include "compositor/ui/NodePanelFrame_qt.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphFrame_qt.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/WaitUntil.h"
#include "tests/fixtures/XTestInput.h"

using namespace orvanetest;

namespace {

constexpr int id_new_node_panel_drag_onscreen = 57600;
constexpr int id_node_panel = 51085;

int node_count(UIKRVScene* ui) {
    return ui->inq_scene()->inq_graph()->inq_nodes_list()->count();
}

// Where the panel shows the entry named name, on the screen.
QPoint entry_on_screen(RepositoryWindow* panel, GraphicCanvasView* view, const char* name) {
    GraphicCanvas_PBC* canvas = panel->inq_canvas();
    for (DisplayGraphic* g = canvas->inq_first_graphic(); g != nullptr; g = g->inq_next()) {
        auto* d = dynamic_cast<DisplayCNode*>(g);
        if (d != nullptr && d->inq_node()->inq_displayed_type_name().str() == name) {
            const Vector2 s = canvas->canvas2screen(d->inq_node()->inq_position());
            return view->viewport()->mapToGlobal(
                QPoint(static_cast<int>(s.x), view->viewport()->height() - static_cast<int>(s.y)));
        }
    }
    return QPoint();
}

// Runs the steps one by one from a timer, which a drag's own event loop
// keeps running; each step is X input the program takes in order.
bool run_steps(const std::vector<std::function<void()>>& steps) {
    size_t next = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (next < steps.size()) {
            steps[next++]();
        }
    });
    timer.start();
    return wait_until([&] { return next >= steps.size(); });
}

// The node of the scene's graph shown with the type name name.
CNode* shown_node(UIKRVScene* ui, const char* name) {
    for (KRVObject* object : *ui->inq_scene()->inq_graph()->inq_nodes_list()) {
        auto* node = static_cast<CNode*>(object);
        if (node->inq_display_node() != nullptr && !node->inq_hidden() &&
            node->inq_displayed_type_name().str() == name) {
            return node;
        }
    }
    return nullptr;
}

// The node whose output feeds node's first input; null when none does.
CNode* first_input_source(CNode* node) {
    if (node->inq_inputs() == nullptr || node->inq_inputs()->inq_n_channels() == 0) {
        return nullptr;
    }
    CNodeChannel* in = node->inq_inputs()->inq_channel(0);
    if (in->inq_n_connections() == 0) {
        return nullptr;
    }
    return in->find_connection_at(0)->inq_output_channel()->inq_node();
}

}  // namespace

TEST(NodePanelDragOnScreen, EachDragStraightDownFromAnEntryAddsItsNodeAndScrollsNothing) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    xtestinput::Input hand;
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !hand.ok()) {
        app.terminated();
        GTEST_SKIP() << "needs a real X display with XTEST";
    }
    ASSERT_TRUE(harness.choose_menu_item(id_new_node_panel_drag_onscreen));
    UIKRVScene* ui = app.inq_current_ui_scene();
    ASSERT_TRUE(harness.choose_menu_item(id_node_panel));
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    GraphicCanvasView* panel_view = panel->inq_panel_frame()->inq_view();
    GraphicCanvasView* graph_view = ui->inq_graph_window()->inq_scene_graph_frame()->inq_view();
    ASSERT_TRUE(wait_until([&] { return panel_view->isVisible() && graph_view->isVisible(); }));
    const QPoint entry = entry_on_screen(panel, panel_view, "E/W Move");
    ASSERT_FALSE(entry.isNull());
    // Straight down out of the entry's cell, on below the panel's foot or
    // only a few cells down inside the panel, then across to the graph.
    const int foot = panel_view->mapToGlobal(QPoint(0, panel_view->height())).y() + 12;
    const QPoint target = graph_view->mapToGlobal(graph_view->rect().center());
    ASSERT_LT(entry.y() + 48, foot - 12) << "48 px down stays inside the panel";
    const struct {
        const char* round;
        int below;
    } rounds[] = {{"the first drag, below the panel's foot", foot},
                  {"the next drag, below the panel's foot", foot},
                  {"a drag 48 px down inside the panel", entry.y() + 48},
                  {"the next drag, 48 px down", entry.y() + 48}};

    for (const auto& r : rounds) {
        SCOPED_TRACE(r.round);
        const int below = r.below;
        const int before = node_count(ui);
        const int scrolled = panel_view->verticalScrollBar()->value();
        // The steps run from timers, which a drag's own event loop keeps
        // running; each one is an X event the program takes in order.
        std::vector<std::function<void()>> steps;
        steps.push_back([&] { hand.move_to(entry.x(), entry.y()); });
        steps.push_back([&] { hand.button(1, true); });
        for (int y = entry.y() + 4; y < below; y += 8) {
            steps.push_back([&, y] { hand.move_to(entry.x(), y); });
        }
        for (int i = 1; i <= 8; ++i) {
            steps.push_back([&, i] {
                hand.move_to(entry.x() + (target.x() - entry.x()) * i / 8,
                             below + (target.y() - below) * i / 8);
            });
        }
        steps.push_back([&] { hand.button(1, false); });
        size_t next = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (next < steps.size()) {
                steps[next++]();
            }
        });
        timer.start();
        ASSERT_TRUE(wait_until([&] { return next >= steps.size(); }));
        EXPECT_TRUE(wait_until([&] { return node_count(ui) > before; }));
        timer.stop();
        EXPECT_EQ(node_count(ui), before + 1);
        EXPECT_EQ(panel_view->verticalScrollBar()->value(), scrolled);
        // The press is over for the rest of the program too: no window
        // waits for a drag's end (inspector tabs, the scene's unsaved mark).
        EXPECT_FALSE(app.inq_doing_drag());
    }
    app.terminated();
}

// A drop close under a box places the node and wires it in, wherever under
// the box it lands. Drag after drag in a row, as a user tries again: a
// press left open by the drag before once made every second drag place
// nothing and say nothing, which looked like some points refusing drops.
TEST(NodePanelDragOnScreen, EachDropCloseUnderTheCameraAddsTheNodeWiredIntoIt) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    xtestinput::Input hand;
    if (QGuiApplication::platformName() != QStringLiteral("xcb") || !hand.ok()) {
        app.terminated();
        GTEST_SKIP() << "needs a real X display with XTEST";
    }
    // Release points from the middle of the Camera box's lower edge, in
    // screen pixels: straight under its middle at several heights and a
    // little to each side.
    const struct {
        int dx, dy;
    } drops[] = {{0, 27}, {4, 27}, {0, 23}, {0, 31}, {-4, 27}, {0, 19}, {0, 35}};
    ASSERT_TRUE(harness.choose_menu_item(id_node_panel));
    for (const auto& drop : drops) {
        SCOPED_TRACE(testing::Message() << "released " << drop.dx << "," << drop.dy
                                        << " from the Camera's lower middle");
        ASSERT_TRUE(harness.choose_menu_item(id_new_node_panel_drag_onscreen));
        UIKRVScene* ui = app.inq_current_ui_scene();
        RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
        ASSERT_NE(panel, nullptr);
        GraphicCanvasView* panel_view = panel->inq_panel_frame()->inq_view();
        SceneGraphWindow* graph = ui->inq_graph_window();
        GraphicCanvasView* graph_view = graph->inq_scene_graph_frame()->inq_view();
        ASSERT_TRUE(wait_until([&] { return panel_view->isVisible() && graph_view->isVisible(); }));
        CNode* camera = shown_node(ui, "Camera");
        ASSERT_NE(camera, nullptr);
        ASSERT_EQ(first_input_source(camera), nullptr);
        const QPoint entry = entry_on_screen(panel, panel_view, "E/W Move");
        ASSERT_FALSE(entry.isNull());
        GraphicCanvas_PBC* canvas = graph->get_canvas();
        const Vector2 edge = canvas->canvas2screen(camera->inq_position() +
                                                   Vector2(0, camera->inq_bounds().inq_bottom()));
        const QPoint target = graph_view->viewport()->mapToGlobal(QPoint(
                                  static_cast<int>(edge.x),
                                  graph_view->viewport()->height() - static_cast<int>(edge.y))) +
                              QPoint(drop.dx, drop.dy);
        ASSERT_TRUE(
            graph_view->viewport()->rect().contains(graph_view->viewport()->mapFromGlobal(target)));

        const int before = node_count(ui);
        std::vector<std::function<void()>> steps;
        steps.push_back([&] { hand.move_to(entry.x(), entry.y()); });
        steps.push_back([&] { hand.button(1, true); });
        for (int i = 1; i <= 25; ++i) {
            steps.push_back([&, i] {
                hand.move_to(entry.x() + (target.x() - entry.x()) * i / 25,
                             entry.y() + (target.y() - entry.y()) * i / 25);
            });
        }
        steps.push_back([&] { hand.button(1, false); });
        ASSERT_TRUE(run_steps(steps));
        ASSERT_TRUE(wait_until([&] { return node_count(ui) > before; }));
        EXPECT_EQ(node_count(ui), before + 1);
        CNode* source = first_input_source(camera);
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->inq_displayed_type_name().str(), "E/W Move");
        EXPECT_FALSE(app.inq_doing_drag());
    }
    app.terminated();
}
