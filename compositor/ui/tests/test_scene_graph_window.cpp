// The scene-graph window as it stands: a canvas in an MDI child, the open
// scene's graph installed, activation making its scene current, and the
// node panel.

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QTabBar>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "compositor/ui/NodePanelFrame_qt.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_PBC.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"

// Opens two scenes so that the first is no longer the current one, then brings the first scene's
// graph window to the front and expects that scene to become current again. Before that the window
// is checked at rest: its scene, an unzoomed canvas and a canvas view inside the MDI frame.
TEST(SceneGraphWindow, ShowsACanvasAndFollowsItsScene) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* first = app.inq_current_ui_scene();
    app.new_scene();
    SceneGraphWindow* window = first->inq_graph_window();
    EXPECT_EQ(window->inq_ui_scene(), first);
    ASSERT_NE(window->get_canvas(), nullptr);
    EXPECT_EQ(window->get_canvas()->inq_zoom(), 1);
    EXPECT_EQ(window->get_canvas()->inq_zoom_stack_depth(), 0);
    auto* frame = qobject_cast<KRVMDIWindow*>(window->inq_frame_widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->inq_client()->findChild<GraphicCanvasView*>(), nullptr);

    window->make_key_and_order_to_front();
    harness.process_events();
    EXPECT_EQ(app.inq_current_ui_scene(), first);
    app.terminated();
}

TEST(SceneGraphWindow, TheNodePanelIsOneWindowMadeOnFirstUse) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    // A new scene's default window arrangement shows the panel, so one made
    // by an earlier test of this program may be showing already.
    const bool made_before = RepositoryWindow::inq_exists();
    // This call makes the panel if there is none yet, which is why made_before has to be read
    // ahead of it.
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    EXPECT_EQ(RepositoryWindow::inq_repository_window(), panel);
    EXPECT_TRUE(RepositoryWindow::inq_exists());
    EXPECT_EQ(panel->inq_title(), KRVString("Node Panel"));
    // Only a panel that existed before is hidden here. One made by this test is left alone, so the
    // next check also proves that making the panel does not show it.
    if (made_before) {
        panel->order_out();
    }
    EXPECT_FALSE(panel->inq_is_visible());
    app.menu_command(204);
    EXPECT_TRUE(panel->inq_is_visible());
    app.terminated();
}

TEST(SceneGraphWindow, NodePanelTabsShowAmpersandsLiterallyAndAreFoundByName) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    RepositoryWindow* panel = RepositoryWindow::inq_repository_window();
    NodePanelFrame* frame = panel->inq_panel_frame();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->inq_tabs(), nullptr);
    EXPECT_EQ(frame->inq_form()->find_control(NodePanelFrame::tabs_id), frame->inq_tabs());
    EXPECT_EQ(frame->inq_view()->inq_partner(), panel->inq_canvas());
    // The panel is shared by the tests of this program and may hold tabs already, so the indexes
    // below count from here.
    const int before = frame->inq_tabs()->count();
    panel->add_tab(KRVString("Tabs A&B"));
    panel->add_tab(KRVString("Tabs A&B"));
    panel->add_tab(KRVString());
    panel->add_tab(KRVString("Tabs Plain"));
    // Four calls add two tabs: the repeated name and the empty name add none, which puts "Tabs
    // Plain" directly after "Tabs A&B".
    ASSERT_EQ(frame->inq_tabs()->count(), before + 2);
    // Qt takes a single & in a tab's text as a shortcut mark, so it is doubled to show as one.
    // Lookup still goes by the name as given, and the doubled form finds nothing.
    EXPECT_EQ(frame->inq_tabs()->tabText(before), QStringLiteral("Tabs A&&B"));
    EXPECT_EQ(panel->find_tab(KRVString("Tabs A&B")), before);
    EXPECT_EQ(panel->find_tab(KRVString("Tabs Plain")), before + 1);
    EXPECT_EQ(panel->find_tab(KRVString("Tabs A&&B")), -1);
    EXPECT_EQ(panel->find_tab(KRVString("Nowhere")), -1);
    // The choice is made on the tab bar itself, so the panel has to follow the bar.
    frame->inq_tabs()->setCurrentIndex(before + 1);
    EXPECT_EQ(panel->current_tab(), before + 1);
    // The close box hides the panel.
    panel->make_key_and_order_to_front();
    // The panel is asked for its visibility afterwards, so closing the frame must leave the panel
    // object alive.
    frame->close();
    harness.process_events();
    EXPECT_FALSE(panel->inq_is_visible());
    app.terminated();
}
