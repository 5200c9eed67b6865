// The painting window with the painting toolkit's tool bar.

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QToolBar>

#include "platform/panelkit/KRVToolBar_qt.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "zteditdrawui/tools/LightboxOptionsWin_PBC.h"
#include "zteditdrawui/tools/TracedLineQualityWin_PBC.h"
#include "zteditdrawui/tools/ZtDrawToolkit.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"
#include "zteditdrawui/tools/tests/ToolFixtures.h"

namespace {

using Kit = ZtDrawToolkit;

// The checks run as one sequence on a single shared window, and state carries over: the pencil
// chosen through its button must still be the checked tool after the toggles have been flipped,
// and the test ends with fill_paint active and the frame hidden.
TEST(DrawWindowTools, ToolBarButtonsChooseToolsAndTheWindowGrabs) {
    tools_qt_app();
    ZtDrawWindow* window = ZtDrawWindow::inq_window();
    auto* kit = dynamic_cast<Kit*>(window->inq_zt_toolkit());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(kit->inq_canvas(), window->inq_drawcanvas());
    // Read before any button is triggered, so it pins the tool the kit starts with.
    EXPECT_EQ(kit->inq_current_tool_id(), Kit::fill_paint);
    // The canvas hands pending edits and the edit-tool switch to this kit.
    const auto& hooks = window->inq_drawcanvas()->inq_tool_hooks();
    EXPECT_TRUE(hooks.apply_edits && hooks.set_edit_tools_enabled);
    // The View menu's two trace windows come with the painting window.
    ASSERT_NE(TracedLineQualityWin_PBC::inq_win(), nullptr);
    ASSERT_NE(LightboxOptionsWin_PBC::inq_window(), nullptr);
    TracedLineQualityWin_PBC::show_traced_qual();
    LightboxOptionsWin_PBC::show_lightbox_options();
    EXPECT_TRUE(TracedLineQualityWin_PBC::inq_win()->inq_is_visible());
    EXPECT_TRUE(LightboxOptionsWin_PBC::inq_window()->inq_is_visible());
    // Both windows are taken off the screen again before the frame is shown and grabbed further
    // down.
    TracedLineQualityWin_PBC::inq_win()->order_out();
    LightboxOptionsWin_PBC::inq_window()->order_out();

    auto* bar =
        qobject_cast<QToolBar*>(window->inq_zt_frame()->inq_slot_bar(ZtDrawWindow::tool_bar_slot));
    ASSERT_NE(bar, nullptr);
    // The table drives the check: a row whose id has no button stops the test and prints that id,
    // because the action is dereferenced on the next lines.
    for (const Kit::ToolRow& row : Kit::inq_tool_table()) {
        QAction* action = KRVToolBar::inq_action(bar, row.tool_id);
        ASSERT_NE(action, nullptr) << row.tool_id;
        EXPECT_EQ(action->text(), QString::fromUtf8(row.label));
        EXPECT_EQ(action->toolTip(), QString::fromUtf8(row.tooltip));
    }
    KRVToolBar::inq_action(bar, Kit::pencil)->trigger();
    EXPECT_EQ(kit->inq_current_tool_id(), Kit::pencil);
    // The toggles look pressed exactly while they are on; a plain command
    // never stays pressed, and the current tool stays checked.
    for (const int toggle : {Kit::cmd_paint_safety, Kit::cmd_ink_safety}) {
        SCOPED_TRACE(toggle);
        QAction* action = KRVToolBar::inq_action(bar, toggle);
        // Reads the state from the kit and not from the button, so comparing it with isChecked()
        // shows that the two agree.
        auto on = [&] {
            return toggle == Kit::cmd_paint_safety ? kit->inq_paint_safety_on()
                                                   : kit->inq_ink_safety_on();
        };
        // The starting state is read, not assumed. Two triggers must lead back to it, so the loop
        // leaves each toggle as it found it.
        const bool before = on();
        EXPECT_EQ(action->isChecked(), before);
        action->trigger();
        EXPECT_NE(on(), before);
        EXPECT_EQ(action->isChecked(), on());
        action->trigger();
        EXPECT_EQ(on(), before);
        EXPECT_EQ(action->isChecked(), before);
        EXPECT_TRUE(KRVToolBar::inq_action(bar, Kit::pencil)->isChecked());
    }
    KRVToolBar::inq_action(bar, Kit::cmd_zoom_out)->trigger();
    EXPECT_FALSE(KRVToolBar::inq_action(bar, Kit::cmd_zoom_out)->isChecked());
    // What the canvas draws for the current tool follows the tool's class.
    ZtDrawCanvas* canvas = window->inq_drawcanvas();
    ASSERT_TRUE(kit->activate_tool(Kit::ink));
    EXPECT_TRUE(canvas->inq_ink_not_paint());
    ASSERT_TRUE(kit->activate_tool(Kit::fill_paint));
    EXPECT_FALSE(canvas->inq_ink_not_paint());

    MFCZtWindow* frame = window->inq_zt_frame();
    frame->resize(560, 520);
    frame->show();
    // Lets Qt deliver the pending show, resize and layout events before the frame is grabbed.
    QCoreApplication::processEvents();
    const QPixmap shot = frame->grab();
    ASSERT_FALSE(shot.isNull());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("painting_window.png");
    ASSERT_TRUE(shot.save(path, "PNG"));
    // The picture is read back from the file, so the size and pixel checks cover what was really
    // written as PNG.
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), shot.size());
    const QRgb first = image.pixel(0, 0);
    // Samples every third pixel each way and stops at the first one that differs from the corner.
    // A picture of 560 by 520 pixels needs at most 187 x 174 = 32,538 reads, which happens only
    // when it is blank.
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3) {
        for (int x = 0; x < image.width() && !varied; x += 3) {
            varied = image.pixel(x, y) != first;
        }
    }
    EXPECT_TRUE(varied) << "not a blank picture";
    frame->hide();
}

}  // namespace
