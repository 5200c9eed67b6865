// The exposure-sheet window as it stands: an MDI child of the main frame
// holding its scene's sheet, whose activation makes its scene current.

#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scene/KRVScene.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetWindow_qt.h"

TEST(XSheetWindow, IsAChildOfTheMainFrameAndActivatingItMakesItsSceneCurrent) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    UIKRVScene* first = app.inq_current_ui_scene();
    app.new_scene();
    UIKRVScene* second = app.inq_current_ui_scene();
    ASSERT_NE(first, second);
    XSheetWindow* window = first->inq_xsheet_window();
    EXPECT_EQ(window->inq_xsheet(), first->inq_scene()->inq_xsheet());
    EXPECT_EQ(window->inq_ui_scene(), first);
    ASSERT_NE(window->inq_display_xsheet(), nullptr);
    EXPECT_EQ(window->inq_display_xsheet()->inq_xsheet(), window->inq_xsheet());
    auto* frame = qobject_cast<QMdiSubWindow*>(window->inq_frame_widget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), app.inq_mdi_area());

    window->make_key_and_order_to_front();
    harness.process_events();
    EXPECT_EQ(app.inq_current_ui_scene(), first);
    app.terminated();
}

TEST(XSheetWindow, TheEditedMarkShowsInTheFrameTitle) {
    KRVAppTestHarness harness;
    OrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    XSheetWindow* window = app.inq_current_ui_scene()->inq_xsheet_window();
    QWidget* frame = window->inq_frame_widget();
    EXPECT_FALSE(frame->isWindowModified());
    app.end_change("edit");
    EXPECT_TRUE(window->inq_document_edited());
    EXPECT_TRUE(frame->isWindowModified());
    app.terminated();
}
