// The reference window's title bar, as the painter sees it while stepping
// through a level: the name of the drawing it shows, and the window's own
// name while it shows none (the first drawing has no previous one), never
// an empty bar.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/ZtColModRefWindow_qt.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

TEST(ReferenceWindowTitle, NamesTheDrawingShownAndTheWindowWhileNoneIs) {
    app_fixtures::ensure_qt();
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
    ASSERT_TRUE(harness.start(app));
    const std::string level = write_demo_level(fs::path(scratch.path()));
    ASSERT_FALSE(level.empty());
    ASSERT_TRUE(app.open_level(KRVString(level.c_str())));
    app_fixtures::settle(harness);
    ZtColModRefWindow* window = ZtColModRefWindow::inq_curr_window();
    ASSERT_NE(window, nullptr);
    QWidget* frame = window->inq_frame_widget();
    ASSERT_NE(frame, nullptr);
    auto shown_title = [&] {
        app_fixtures::settle(harness);
        return frame->windowTitle().remove(QStringLiteral("[*]")).toStdString();
    };
    // The reference window shows the drawing before the current one.
    const struct {
        const char* step;
        int command;  // 0: none, the level just opened
        const char* title;
    } steps[] = {
        {"the level just opened, its first drawing current", 0, "Reference"},
        {"Drawing > Next", PigmoraCommandTable::id_next, "demo 1"},
        {"Drawing > Next again", PigmoraCommandTable::id_next, "demo 2"},
        {"Drawing > Previous twice, back to the first", PigmoraCommandTable::id_previous, "demo 1"},
        {"", PigmoraCommandTable::id_previous, "Reference"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.command != 0) {
            ASSERT_TRUE(harness.choose_menu_item(step.command));
        }
        EXPECT_EQ(shown_title(), step.title);
    }
    harness.ui().queue_alert_answer(0);
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
