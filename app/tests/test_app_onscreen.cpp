// Orvane on a display: the example scene opened and its main frame grabbed,
// and quitting through the launcher's own event loop in a child process.
// CTest runs these tests again under Xvfb (app_tests_onscreen).

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "OrvaneTestSupport.h"
#include "app/UIKRVScene.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scene/KRVScene.h"
#include "xsheet/model/XSheet.h"

using namespace orvanetest;

namespace {

bool on_x() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform != nullptr && std::string(platform) == "xcb";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

TEST(OrvaneOnScreen, TheExampleSceneOpensAndTheMainFrameShowsIt) {
    const std::string folder = scratch_folder("onscreen-example");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    harness.ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    ASSERT_TRUE(harness.choose_menu_item(57601));
    harness.process_events();
    harness.run_idle_pass();
    ASSERT_NE(app.inq_current_ui_scene(), nullptr);
    EXPECT_EQ(harness.ui().inq_questions().size(), 1u);

    // Both windows of the scene are up inside the main frame.
    std::set<QString> titles;
    for (QMdiSubWindow* sub : app.inq_mdi_area()->subWindowList()) {
        if (sub->isVisible()) {
            // "[*]" is where the edited mark would show; the scene is unchanged.
            EXPECT_FALSE(sub->isWindowModified());
            titles.insert(QString(sub->windowTitle()).remove("[*]"));
        }
    }
    std::string seen;
    for (const QString& t : titles) {
        seen += t.toStdString() + "|";
    }
    EXPECT_TRUE(titles.count("XSheet - ball")) << seen;
    EXPECT_TRUE(titles.count("Scene Graph - ball")) << seen;

    const std::string shot = folder + "/main.png";
    ASSERT_TRUE(KRVAppTestHarness::save_screenshot(app.inq_main_frame(), KRVString(shot)));
    QImage image(QString::fromStdString(shot));
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 200);
    EXPECT_GE(image.height(), 150);
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            colours.insert(image.pixel(x, y));
        }
    }
    // Menus, frames, titles and the white sheet: far more than a blank grab.
    EXPECT_GT(colours.size(), 8u);
    app.terminated();
}

TEST(OrvaneOnScreen, ChildQuitsWithUnsavedScenes) {
    if (std::getenv("ORVANE_QUIT_CHILD") == nullptr) {
        GTEST_SKIP() << "run by OrvaneOnScreen.QuitAnywayEndsTheProgramNormally";
    }
    int code = 1;
    {
        static int argc = 1;
        static char name[] = "orvane";
        static char* argv[] = {name, nullptr};
        QApplication qt(argc, argv);
        KRVScriptedUIServices ui;
        ui.queue_alert_answer(0);  // "Quit Anyway"
        OrvaneApp app;
        QTimer::singleShot(0, [&app] {
            for (int i = 0; i < 2; ++i) {
                app.new_scene();
                XSheet* sheet = app.inq_current_xsheet();
                sheet->set_length(sheet->inq_scene_length() + 1);
            }
            app.command_chosen(51001);  // File > Exit
        });
        code = app.run();
        std::printf("questions=%zu open=%zu\n", ui.inq_questions().size(),
                    app.inq_open_scenes().size());
        std::fflush(stdout);
    }
    std::exit(code);
}

TEST(OrvaneOnScreen, QuitAnywayEndsTheProgramNormally) {
    const std::string folder = scratch_folder("quit-child");
    const std::string err = folder + "/stderr.txt";
    // A runtime folder of its own, as a desktop session gives one, so Qt has
    // nothing to warn about.
    const std::string runtime = folder + "/runtime";
    mkdir(runtime.c_str(), 0700);
    // From "/", as run_child_test does.
    const std::string command = "cd / && XDG_RUNTIME_DIR='" + runtime +
                                "' ORVANE_QUIT_CHILD=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=OrvaneOnScreen.ChildQuitsWithUnsavedScenes "
                                "2>'" +
                                err + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
        out += buffer.data();
    }
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    // One question ("2 scenes have unsaved changes."), and every scene
    // closed on the way out.
    EXPECT_NE(out.find("questions=1 open=0"), std::string::npos) << out;
    if (on_x()) {
        EXPECT_EQ(read_file(err), "");
    }
}
