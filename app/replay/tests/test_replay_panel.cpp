// The replay panel on the example scene, run by the harness: render size and
// letterboxing, the fields' bounds, generation into a frame folder, the
// replay program's argument list (a test application records start_process),
// stopping, and commands that wait for a generation to end.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/OrvaneApp_qt.h"
#include "app/UIKRVScene.h"
#include "app/replay/ReplayPanelFormView_qt.h"
#include "app/replay/ReplayPanelFrame_qt.h"
#include "app/replay/ReplayPanel_qt.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/KRVCamera.h"
#include "drawwindow/DWCanvas.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/panelkit/BitmapBackground.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVAutoUpdate.h"
#include "platform/panelkit/KRVMDIWindow_qt.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "render/RenderScene.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/BuildPaths.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the application so that no outside program runs. A call is kept as one list with
// the program at index 0 and its arguments after it, which makes started[n][1] the frame folder of
// replay n. The call is stored before the result is returned, so a start made to fail through
// start_succeeds is recorded too.
class RecordingOrvaneApp : public OrvaneApp {
  public:
    bool start_process(const KRVString& program, const std::vector<KRVString>& args) override {
        std::vector<std::string> call{program.str()};
        for (const KRVString& a : args) {
            call.push_back(a.str());
        }
        started.push_back(call);
        return start_succeeds;
    }
    std::vector<std::vector<std::string>> started;
    bool start_succeeds = true;
};

// Runs the example scene tool through the shell and waits for it. The single quotes keep blanks in
// the paths together, so neither path may hold a single quote itself. A nonzero exit gives an
// empty string, which SetUp turns into a fatal failure.
std::string make_scene(const std::string& folder) {
    const std::string command = "'" + celvan_test::build_path("bin/make_example_scene") + "' '" +
                                folder + "' 64 48 > /dev/null";
    return std::system(command.c_str()) == 0 ? folder + "/ball.scene" : std::string();
}

// Lists the entries directly inside the scratch directory whose names begin with "replay-"; rfind
// with position 0 tests the prefix only. The iterator throws when the directory cannot be read, so
// a test that points XDG_CACHE_HOME elsewhere has to put it back before calling this.
std::set<std::string> replay_folders() {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(inq_krv_scratch_directory().str())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("replay-", 0) == 0) {
            found.insert(entry.path().string());
        }
    }
    return found;
}

// Directory order is unspecified, so the names pass through a set and come back sorted. That lets
// the tests compare them with plain lists and take front() and back() as the first and last frame.
std::vector<std::string> files_in(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return {names.begin(), names.end()};
}

class ReplayPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        char pattern[] = "/tmp/replay-panel-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        const std::string scene = make_scene(folder);
        ASSERT_FALSE(scene.empty());
        ASSERT_TRUE(app.open_file_from_workspace(scene.c_str(), nullptr));
        ASSERT_NE(app.inq_current_ui_scene(), nullptr);
        // The tests count replay folders, so any left by an earlier run must be gone before the
        // first replay.
        for (const std::string& f : replay_folders()) {
            fs::remove_all(f);
        }
        panel = std::make_unique<ReplayPanel>();
        ReplayPanel_PBC::set_replay_panel(panel.get());
        panel->open_panel();
        form = panel->inq_form();
        ASSERT_NE(form, nullptr);
        // These three settings feed the replay program's arguments. With them removed, the tests
        // can expect the built-in 25, 100 and MSVC, and values set by one test do not reach the
        // next.
        KRVDefaults::remove_default("AVICodec");
        KRVDefaults::remove_default("AVIRate");
        KRVDefaults::remove_default("AVICompression");
        // rolvex plays through mpv: one stands on the search path, whether
        // the machine has one or not.
        const char* path = std::getenv("PATH");
        // Copied at once, because the text getenv points to may change with the setenv below.
        saved_path = path != nullptr ? path : "";
        const std::string bin = folder + "/bin";
        fs::create_directories(bin);
        {
            std::FILE* f = std::fopen((bin + "/mpv").c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs("#!/bin/sh\nexit 0\n", f);
            std::fclose(f);
        }
        // A file made by fopen has no execute permission, and a path search for a program passes
        // over files that cannot be run.
        fs::permissions(bin + "/mpv", fs::perms::owner_all);
        // Put in front of the old path, so this mpv is found before one installed on the machine
        // while other commands remain reachable.
        setenv("PATH", (bin + ":" + saved_path).c_str(), 1);
    }
    // The panel is unregistered before it is deleted, and deleted before the application is ended.
    // The replay folders are removed after that, since a test may leave frames behind, and the
    // scene's folder goes last.
    void TearDown() override {
        setenv("PATH", saved_path.c_str(), 1);
        ReplayPanel_PBC::set_replay_panel(nullptr);
        panel.reset();
        app.terminated();
        for (const std::string& f : replay_folders()) {
            fs::remove_all(f);
        }
        // Opening the scene made its folder the current one.
        ASSERT_EQ(chdir("/"), 0);
        fs::remove_all(folder);
    }

    // The camera has to be told after the cover sheet has its new ratio, because setting the sheet
    // alone does not go through the camera. The panel is not called here, so a test using this
    // also checks that the panel picks the change up itself.
    void set_aspect(double ratio) {
        KRVScene* scene = app.inq_current_ui_scene()->inq_scene();
        scene->inq_cover_sheet()->set_aspect_ratio(ratio);
        scene->inq_camera()->aspect_ratio_changed();
    }

    // QLineEdit's setText does not emit editingFinished, so the field is committed by hand, as
    // leaving it would do. The panel may then refuse or adjust the value and the field's text
    // changes with it.
    void type(int id, const char* text) {
        form->control<QLineEdit>(id)->setText(QString::fromUtf8(text));
        form->commit_field(id);
    }

    // Members are destroyed from the last to the first, so the panel would go before the
    // application, and the application before the harness that started it.
    KRVAppTestHarness harness;
    RecordingOrvaneApp app;
    std::string folder;
    std::string saved_path;
    std::unique_ptr<ReplayPanel> panel;
    // Borrowed from the panel by SetUp; it must not be used once the panel has been reset.
    ReplayPanelFormView* form = nullptr;
};

}  // namespace

TEST_F(ReplayPanelTest, FitsTheRenderSizeToTheCameraAndLetterboxesTheRest) {
    struct Case {
        double aspect;
        int width, height, x, y;
        bool letterboxed;
    };
    // The requested size stays 384 x 288 and only the frame inside it changes. At 1.0 the height
    // limits it: 288 x 288, with (384 - 288) / 2 = 48 at the side. At 16:9 the width limits it:
    // 215 rows leave 73, and half of that, cut to a whole number, is 36.
    const Case cases[] = {
        {4.0 / 3.0, 384, 288, 0, 0, false},
        {1.0, 288, 288, 48, 0, true},
        // 384 / 1.7777778f truncates to 215.
        {16.0 / 9.0, 384, 215, 0, 36, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.aspect);
        set_aspect(c.aspect);
        EXPECT_EQ(panel->inq_width(), 384);
        EXPECT_EQ(panel->inq_height(), 288);
        EXPECT_EQ(panel->inq_render_width(), c.width);
        EXPECT_EQ(panel->inq_render_height(), c.height);
        EXPECT_EQ(panel->inq_letterboxed(), c.letterboxed);
        EXPECT_EQ(panel->inq_letterbox_offset(), IntVector2(c.x, c.y));
        // The thumbnail keeps the requested size, black outside the frame.
        KRVPixmap* shown = panel->inq_background()->inq_pixmap();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->inq_width(), 384);
        EXPECT_EQ(shown->inq_height(), 288);
        if (c.letterboxed) {
            // Pixel (0, 0) is outside the frame in both letterboxed cases: in the 48 pixel side
            // bar or the 36 pixel top bar. The alpha check makes sure the bar is opaque black and
            // not merely left empty.
            const KRVColour corner = shown->get_pixel(0, 0);
            EXPECT_EQ(corner.inq_red() + corner.inq_green() + corner.inq_blue(), 0.0);
            EXPECT_EQ(corner.inq_alpha(), 1.0);
        }
    }
}

// The choice counts from 0 and set_size_preset from 1: index 1, selected at first, is preset 2
// with its width of 384, and index 12, "Custom Size", is preset 13.
TEST_F(ReplayPanelTest, SizeChoiceHoldsThePresetsAndCustomSizeEnablesTheFields) {
    auto* choice = form->control<QComboBox>(ReplayPanelFormView::id_size);
    ASSERT_NE(choice, nullptr);
    ASSERT_EQ(choice->count(), 13);
    EXPECT_EQ(choice->itemText(0).toStdString(), "Square PAL                      768x576");
    EXPECT_EQ(choice->itemText(11).toStdString(), "525-digital quar-NTSC       176x120");
    EXPECT_EQ(choice->itemText(12).toStdString(), "Custom Size");
    EXPECT_EQ(choice->currentIndex(), 1);
    EXPECT_FALSE(form->find_control(ReplayPanelFormView::id_width)->isEnabled());

    panel->set_size_preset(4);  // Square NTSC
    EXPECT_EQ(panel->inq_width(), 640);
    EXPECT_EQ(panel->inq_height(), 480);
    // Switching to the custom size keeps the last preset's 640 x 480 as the starting values, so
    // the picture does not jump before something is typed.
    panel->set_size_preset(13);
    EXPECT_TRUE(panel->inq_custom_size());
    EXPECT_EQ(panel->inq_width(), 640);
    EXPECT_EQ(panel->inq_height(), 480);
    // The preset was set on the panel, not chosen in the form, so the form is refilled before its
    // fields are looked at.
    form->fill();
    EXPECT_TRUE(form->find_control(ReplayPanelFormView::id_width)->isEnabled());
    EXPECT_TRUE(form->find_control(ReplayPanelFormView::id_height)->isEnabled());
    panel->set_size_preset(2);
    EXPECT_FALSE(panel->inq_custom_size());
    EXPECT_EQ(panel->inq_width(), 384);
}

TEST_F(ReplayPanelTest, FieldsOutsideTheirBoundsShowThePanelsValue) {
    ASSERT_EQ(panel->inq_last_frame(), 48u);
    struct Case {
        int id;
        const char* typed;
        const char* shown;
    };
    // The rows run in order on one panel and build on each other. A step of 40 is held to the
    // limit of 25, but a start of 11 with the finish at 10 is not pulled to 10: it falls back to
    // the 1 it had. In the same way a finish of 3 below the start of 4 leaves 10. Text that is no
    // whole number, such as "three" or "200.5", also leaves the old value.
    const Case cases[] = {
        {ReplayPanelFormView::id_step, "0", "1"},
        {ReplayPanelFormView::id_step, "40", "25"},
        {ReplayPanelFormView::id_step, "3", "3"},
        {ReplayPanelFormView::id_step, "three", "3"},
        {ReplayPanelFormView::id_finish, "49", "48"},
        {ReplayPanelFormView::id_finish, "10", "10"},
        {ReplayPanelFormView::id_start, "0", "1"},
        {ReplayPanelFormView::id_start, "11", "1"},
        {ReplayPanelFormView::id_start, "4", "4"},
        {ReplayPanelFormView::id_finish, "3", "10"},
        {ReplayPanelFormView::id_width, "0", "384"},
        {ReplayPanelFormView::id_height, "-5", "288"},
        {ReplayPanelFormView::id_width, "200.5", "384"},
        {ReplayPanelFormView::id_width, "200", "200"},
    };
    for (const Case& c : cases) {
        type(c.id, c.typed);
        EXPECT_EQ(form->control<QLineEdit>(c.id)->text().toStdString(), c.shown)
            << c.id << " typed " << c.typed;
    }
    // The fields showed the right texts; this checks that the panel holds the same values and not
    // just the form.
    EXPECT_EQ(panel->inq_first_frame(), 4u);
    EXPECT_EQ(panel->inq_last_frame(), 10u);
    EXPECT_EQ(panel->inq_step(), 3);
}

// From frame 1 in steps of 3 up to and including 10 the frames are 1, 4, 7 and 10. Files are named
// by frame number, not by a running count, so the names have gaps.
TEST_F(ReplayPanelTest, GenerateWritesEveryStepthFrameAndStartsTheReplayProgram) {
    type(ReplayPanelFormView::id_finish, "10");
    type(ReplayPanelFormView::id_step, "3");
    form->generate_clicked();
    const std::set<std::string> folders = replay_folders();
    ASSERT_EQ(folders.size(), 1u);
    const std::string frames = *folders.begin();
    EXPECT_EQ(fs::path(frames).parent_path().string(), inq_krv_scratch_directory().str());
    EXPECT_EQ(fs::path(frames).extension().string(), ".seq");
    EXPECT_EQ(files_in(frames),
              (std::vector<std::string>{"0001.tiff", "0004.tiff", "0007.tiff", "0010.tiff"}));
    for (const std::string& name : files_in(frames)) {
        ImageFileInfo info;
        std::string message;
        ASSERT_TRUE(ImageFileAccess::open_image(frames + "/" + name, info, message)) << message;
        EXPECT_EQ(info.format, "tiff");
        EXPECT_EQ(info.width, 384);
        EXPECT_EQ(info.height, 288);
    }
    ASSERT_EQ(app.started.size(), 1u);
    // The frame folder comes first, then the settings as pairs of a switch and its value: /r from
    // AVIRate, /q from AVICompression, /c from AVICodec. SetUp removed all three, so these are the
    // defaults.
    const std::vector<std::string> expected = {inq_krv_program_directory().str() + "/rolvex",
                                               frames,
                                               "/r",
                                               "25",
                                               "/q",
                                               "100",
                                               "/c",
                                               "MSVC",
                                               "/dtiff"};
    EXPECT_EQ(app.started[0], expected);
    EXPECT_EQ(harness.ui().inq_questions().size(), 0u);
    // The controls are back, the progress reset.
    EXPECT_TRUE(form->find_control(ReplayPanelFormView::id_generate)->isEnabled());
    EXPECT_FALSE(form->find_control(ReplayPanelFormView::id_stop)->isEnabled());
    EXPECT_TRUE(form->find_control(ReplayPanelFormView::id_start)->isEnabled());
    EXPECT_EQ(form->inq_text(ReplayPanelFormView::id_counter).str(), "1");
}

TEST_F(ReplayPanelTest, SettingsReachTheReplayProgramAsSingleArguments) {
    struct Case {
        const char* rate;
        const char* compression;
        const char* codec;
        std::vector<std::string> tail;
    };
    // Quotes, semicolons and blanks in the codec must arrive unchanged inside one list element.
    // The numbers are checked where the codec is not: "fast" and "12.5" give way to 25 and 100.
    const Case cases[] = {
        {"12",
         "75",
         "x\"; touch injected; \"",
         {"/r", "12", "/q", "75", "/c", "x\"; touch injected; \"", "/dtiff"}},
        // Not whole numbers: the defaults.
        {"fast", "12.5", "with blanks", {"/r", "25", "/q", "100", "/c", "with blanks", "/dtiff"}},
    };
    for (const Case& c : cases) {
        KRVDefaults::set_default("AVIRate", c.rate);
        KRVDefaults::set_default("AVICompression", c.compression);
        KRVDefaults::set_default("AVICodec", c.codec);
        const std::vector<KRVString> args = ReplayPanel::replay_arguments(KRVString("/f.seq"));
        std::vector<std::string> got;
        // Starts at 1 because element 0 is the frame folder, which is compared on its own below.
        for (size_t i = 1; i < args.size(); ++i) {
            got.push_back(args[i].str());
        }
        EXPECT_EQ(args[0].str(), "/f.seq");
        EXPECT_EQ(got, c.tail) << c.codec;
    }
    // A shell given the first codec as part of a command line would run its touch and leave this
    // file in the current folder.
    EXPECT_FALSE(fs::exists("injected"));
}

// The two clicks follow each other at once, so a folder name built from the time in seconds alone
// would be the same for both. The names must differ even then, or the second replay would write
// among the first one's frames.
TEST_F(ReplayPanelTest, TwoGenerationsInOneSecondUseTwoFolders) {
    type(ReplayPanelFormView::id_finish, "2");
    form->generate_clicked();
    form->generate_clicked();
    ASSERT_EQ(app.started.size(), 2u);
    EXPECT_NE(app.started[0][1], app.started[1][1]);
    // The second replaced the first: only its frames are kept.
    EXPECT_EQ(replay_folders(), (std::set<std::string>{app.started[1][1]}));
    EXPECT_EQ(files_in(app.started[1][1]), (std::vector<std::string>{"0001.tiff", "0002.tiff"}));
}

// The cache folder keeps the frames of the last replay only: a replay
// removes the one before once its own folder is made, a replay that cannot
// start keeps the last one, and ending the program removes it.
TEST_F(ReplayPanelTest, OnlyTheLastReplaysFramesAreKeptAndNoneOnceTheProgramEnds) {
    type(ReplayPanelFormView::id_finish, "2");
    // The folders are noted straight after each replay, because the second replay removes what the
    // first one left.
    std::vector<std::set<std::string>> seen;
    form->generate_clicked();
    seen.push_back(replay_folders());
    form->generate_clicked();
    seen.push_back(replay_folders());
    ASSERT_EQ(app.started.size(), 2u);
    EXPECT_EQ(seen[0], (std::set<std::string>{app.started[0][1]}));
    EXPECT_EQ(seen[1], (std::set<std::string>{app.started[1][1]}));

    // A replay whose folder cannot be made leaves the last frames alone.
    const std::string blocked = folder + "/cache-file";
    {
        std::FILE* f = std::fopen(blocked.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old != nullptr ? old : "";
    // The scratch directory follows XDG_CACHE_HOME. Pointing it at a plain file makes creating a
    // folder inside it fail, whatever the user's permissions are.
    setenv("XDG_CACHE_HOME", blocked.c_str(), 1);
    // The alert comes up inside generate_clicked, so its answer has to be queued beforehand.
    harness.ui().queue_alert_answer(1);
    form->generate_clicked();
    // Put back before the folders are listed, since replay_folders reads the scratch directory
    // too.
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    EXPECT_EQ(replay_folders(), (std::set<std::string>{app.started[1][1]}));
    EXPECT_EQ(files_in(app.started[1][1]), (std::vector<std::string>{"0001.tiff", "0002.tiff"}));
    EXPECT_EQ(panel->inq_frame_folder().str(), app.started[1][1]);

    // Ending the program takes the last ones too.
    app.terminated();
    EXPECT_TRUE(replay_folders().empty());
    EXPECT_TRUE(panel->inq_frame_folder().is_null());
}

// Rendering comes before the start, so with the finish at 1 there is one frame on disk when the
// start fails. It must stay there, and the user must see exactly one alert.
TEST_F(ReplayPanelTest, AFailedStartShowsTheAlertAndKeepsTheFrames) {
    app.start_succeeds = false;
    type(ReplayPanelFormView::id_finish, "1");
    harness.ui().queue_alert_answer(1);
    form->generate_clicked();
    const auto& questions = harness.ui().inq_questions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title.str(), "Rolvex");
    EXPECT_EQ(questions[0].message.str(), "External application can not be executed");
    ASSERT_EQ(replay_folders().size(), 1u);
    EXPECT_EQ(files_in(*replay_folders().begin()), (std::vector<std::string>{"0001.tiff"}));
}

// Without mpv, the player rolvex hands the frames to, "Generate Replay"
// says so and how to install it, and renders nothing; another replay
// program set by the user is started as before.
TEST_F(ReplayPanelTest, WithoutThePlayerGenerateSaysHowToInstallItAndWritesNothing) {
    struct Case {
        const char* name;
        const char* program;
        bool refused;
    };
    // The refused case has to come first: the other one renders and leaves a frame folder, which
    // would break the check that no frames are written.
    const Case cases[] = {
        {"rolvex", "", true},
        {"another player", "/usr/local/bin/other-player", false},
    };
    const std::string empty = folder + "/empty";
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KRVDefaults::set_default("ReplayProgram", c.program);
        // Alerts and starts pile up over the loop, so a case is judged by how far it moves the
        // counts from here.
        const size_t asked = harness.ui().inq_questions().size();
        const size_t started = app.started.size();
        type(ReplayPanelFormView::id_finish, "2");
        harness.ui().queue_alert_answer(1);
        form->control<QPushButton>(ReplayPanelFormView::id_generate)->click();
        const auto& questions = harness.ui().inq_questions();
        if (c.refused) {
            ASSERT_EQ(questions.size(), asked + 1);
            EXPECT_EQ(questions.back().title.str(), "Rolvex");
            const std::string message = questions.back().message.str();
            EXPECT_NE(message.find("mpv is not installed"), std::string::npos) << message;
            EXPECT_NE(message.find("apt install mpv"), std::string::npos) << message;
            EXPECT_EQ(app.started.size(), started);
            EXPECT_TRUE(replay_folders().empty()) << "no frames are written";
        } else {
            EXPECT_EQ(questions.size(), asked);
            ASSERT_EQ(app.started.size(), started + 1);
            EXPECT_EQ(app.started.back()[0], c.program);
        }
    }
    // SetUp does not clear this setting, so it is removed here to keep it out of later tests.
    KRVDefaults::remove_default("ReplayProgram");
}

TEST_F(ReplayPanelTest, AScratchFolderThatCannotBeMadeIsReportedOnce) {
    KRVString made;
    KRVString error;
    EXPECT_FALSE(
        ReplayPanel::make_frame_folder(KRVString(folder + "/missing/deeper"), made, error));
    EXPECT_NE(error.str().find(folder + "/missing/deeper"), std::string::npos);
    // Through the panel: a scratch folder that is a file.
    const std::string blocked = folder + "/cache-file";
    fs::create_directories(folder);
    {
        std::FILE* f = std::fopen(blocked.c_str(), "w");
        std::fclose(f);
    }
    const char* old = std::getenv("XDG_CACHE_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_CACHE_HOME", blocked.c_str(), 1);
    form->generate_clicked();
    setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    EXPECT_TRUE(app.started.empty());
    // One alert in all: after the folder has failed, the replay ends without a second alert about
    // a program that could not be started.
    ASSERT_EQ(harness.ui().inq_questions().size(), 1u);
    EXPECT_NE(harness.ui().inq_questions()[0].message.str().find("cache-file"), std::string::npos);
}

TEST_F(ReplayPanelTest, StopReplayEndsAfterTheFrameBeingWrittenAndStillStartsTheProgram) {
    // Stop is clicked by the first events let through, after frame 1.
    QTimer::singleShot(0, [this] {
        auto* stop = form->control<QPushButton>(ReplayPanelFormView::id_stop);
        ASSERT_TRUE(stop->isEnabled());
        stop->click();
    });
    form->generate_clicked();
    // A stopped replay still plays what it has: the program is started with the folder holding the
    // single frame finished before the stop.
    ASSERT_EQ(app.started.size(), 1u);
    EXPECT_EQ(files_in(app.started[0][1]), (std::vector<std::string>{"0001.tiff"}));
    EXPECT_TRUE(form->find_control(ReplayPanelFormView::id_generate)->isEnabled());
    EXPECT_TRUE(form->find_control(ReplayPanelFormView::id_size)->isEnabled());
    EXPECT_FALSE(form->find_control(ReplayPanelFormView::id_stop)->isEnabled());
}

TEST_F(ReplayPanelTest, CloseDuringGenerationStopsItThenClosesTheScene) {
    // The command arrives while a frame loop is using the scene. It ends the loop after the frame
    // in hand, which leaves one file, and the scene is closed only when the loop is done with it.
    QTimer::singleShot(0, [this] { app.menu_command(105); });  // File > Close
    form->generate_clicked();
    ASSERT_EQ(app.started.size(), 1u);
    EXPECT_EQ(files_in(app.started[0][1]).size(), 1u);
    // The scene closed after the loop; it was the last, so the panel hid.
    EXPECT_EQ(app.inq_current_ui_scene(), nullptr);
    EXPECT_EQ(panel->inq_scene(), nullptr);
    EXPECT_FALSE(panel->inq_panel_frame()->isVisible());
}

TEST_F(ReplayPanelTest, QuitDuringGenerationWaitsForTheLoop) {
    QTimer::singleShot(0, [this] {
        // Asked from inside the generation, where the answer matters: 107 has to wait for the
        // loop, while 320 may run at once.
        EXPECT_TRUE(ReplayPanel_PBC::command_waits_for_generation(107));
        EXPECT_FALSE(ReplayPanel_PBC::command_waits_for_generation(320));  // Find
        app.quit_app();
        // Not yet: the scene is still being rendered.
        EXPECT_NE(app.inq_current_ui_scene(), nullptr);
    });
    form->generate_clicked();
    EXPECT_EQ(app.started.size(), 1u);
    // By the time generate_clicked returns, the postponed quit has been carried out and the scene
    // is closed.
    EXPECT_EQ(app.inq_current_ui_scene(), nullptr);
}

// The panel is not called here. The change reaches it through ReplaySceneWatcher, and two
// different frames make sure it follows again after the first time.
TEST_F(ReplayPanelTest, FollowsTheScenesCurrentFrame) {
    UIKRVScene* ui = app.inq_current_ui_scene();
    ui->set_current_frame(7);
    EXPECT_EQ(panel->inq_current_frame(), 7u);
    ui->set_current_frame(30);
    EXPECT_EQ(panel->inq_current_frame(), 30u);
}

TEST_F(ReplayPanelTest, OnScreenThumbnailIsNotBlankAfterGenerating) {
    type(ReplayPanelFormView::id_finish, "2");
    form->generate_clicked();
    // Lets the repaint asked for by the generation reach the widget before it is grabbed.
    harness.process_events();
    QWidget* view = form->find_control(ReplayPanelFormView::id_thumbnail);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->isVisible());
    const QImage grab = view->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    // Every second pixel in both directions is enough to tell a picture from an empty view. A
    // plain ground with black bars has two colours, so more than three means that the scene was
    // drawn.
    std::set<QRgb> colours;
    for (int y = 0; y < grab.height(); y += 2) {
        for (int x = 0; x < grab.width(); x += 2) {
            colours.insert(grab.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 3u);
}

// Does without the fixture, since it has to begin with neither a scene nor a panel. With false,
// inq_replay_panel only looks for a panel and gives null when there is none.
TEST(ReplayPanelMenu, ReplayCommandMakesTheOnePanelOverTheCurrentScene) {
    KRVAppTestHarness harness;
    RecordingOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    ASSERT_EQ(ReplayPanel_PBC::inq_replay_panel(false), nullptr);
    // Without a scene the command makes nothing.
    harness.choose_menu_item(51084);
    EXPECT_EQ(ReplayPanel_PBC::inq_replay_panel(false), nullptr);
    app.new_scene();
    harness.choose_menu_item(51084);
    auto* panel = dynamic_cast<ReplayPanel*>(ReplayPanel_PBC::inq_replay_panel(false));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->inq_shown());
    // Shown, it takes part in the idle pass.
    EXPECT_TRUE(KRVAutoUpdate::inq_system_auto_update()->inq_is_registered(panel));
    EXPECT_EQ(panel->inq_scene(), app.inq_current_ui_scene()->inq_scene());
    ASSERT_NE(panel->inq_panel_frame(), nullptr);
    EXPECT_TRUE(panel->inq_panel_frame()->isVisible());
    EXPECT_NE(panel->inq_panel_frame()->windowTitle().toStdString().find("Replay Panel"),
              std::string::npos);
    harness.choose_menu_item(51084);
    // Passing true must give the existing panel, so neither the second menu command nor this call
    // may make another one.
    EXPECT_EQ(ReplayPanel_PBC::inq_replay_panel(true), panel);
    // A new scene becomes the one followed; closing it lets go of it.
    app.new_scene();
    KRVScene* second = app.inq_current_ui_scene()->inq_scene();
    EXPECT_EQ(panel->inq_scene(), second);
    ASSERT_TRUE(app.close_current_scene());
    EXPECT_NE(panel->inq_scene(), second);
    // The portable close stops the idle updates (the window's own close
    // only hides its frame).
    panel->ReplayPanel_PBC::close_panel();
    EXPECT_FALSE(KRVAutoUpdate::inq_system_auto_update()->inq_is_registered(panel));
    app.terminated();
    // The menu command made this panel, and here the test deletes it. The lookup afterwards must
    // give null, so the panel has to take itself out of the registration when it is destroyed.
    delete panel;
    EXPECT_EQ(ReplayPanel_PBC::inq_replay_panel(false), nullptr);
}

TEST_F(ReplayPanelTest, TheCurrentViewFollowsTheDrawingWindowUntilItCloses) {
    UIKRVScene* ui = app.inq_current_ui_scene();
    DrawingWindow* window = ui->inq_swatch_manager()->inq_drawing_window();
    ASSERT_NE(window, nullptr);
    window->update();
    panel->set_camera_view(false);
    EXPECT_FALSE(panel->inq_camera_view());
    RenderScene* renderer = panel->inq_renderer();
    ASSERT_NE(renderer, nullptr);
    // The window's transform is in camera units, so it is scaled by the ratio of the rendered
    // width to the nominal camera width to reach pixels. A rendered width of half the nominal one
    // would give a scale of 0.5.
    const double s = renderer->inq_width() / KRVCamera::inq_nominal_camera_width();
    Matrix44 scale;
    scale.set_scale(Vector3(s, s, 1));
    // The view transform is asked for a frame from 1 up, so a current frame of 0 or less counts as
    // 1.
    const int real = ui->inq_current_frame() > 0 ? ui->inq_current_frame() : 1;
    const Matrix44 expected = scale * window->inq_canvas()->inq_render_view_transform(real);
    const Matrix44 got = renderer->inq_camera_to_pixmap_transform();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.inq_elements()[i], expected.inq_elements()[i], 1e-9) << i;
    }

    // Closed while followed: the camera's view again.
    window->close_requested();
    // The close is finished by the event loop, and the next line checks that the window is really
    // gone before the panel is tried without it.
    QApplication::processEvents();
    ASSERT_EQ(ui->inq_swatch_manager()->inq_window(), nullptr);
    // A frame change makes the panel update, and with no window left to follow it has to return to
    // the camera's view.
    ui->set_current_frame(2);
    EXPECT_TRUE(panel->inq_camera_view());
    // A copy is switched to the camera's view to get the expected transform, so the panel's own
    // renderer is compared as the panel left it.
    RenderScene camera_view(*panel->inq_renderer());
    camera_view.set_camera_view();
    const Matrix44 back = panel->inq_renderer()->inq_camera_to_pixmap_transform();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(back.inq_elements()[i],
                    camera_view.inq_camera_to_pixmap_transform().inq_elements()[i], 1e-9)
            << i;
    }
}

// With the drawing window open and followed, "Generate Replay" renders the
// example scene's 48 frames through the window's view.
TEST_F(ReplayPanelTest, GenerateWithTheDrawingWindowOpenWritesEveryFrameThroughItsView) {
    UIKRVScene* ui = app.inq_current_ui_scene();
    DrawingWindow* window = ui->inq_swatch_manager()->inq_drawing_window();
    ASSERT_NE(window, nullptr);
    window->update();
    panel->set_camera_view(false);
    ASSERT_FALSE(panel->inq_camera_view());
    type(ReplayPanelFormView::id_start, "1");
    type(ReplayPanelFormView::id_finish, "48");
    type(ReplayPanelFormView::id_step, "1");
    // Each frame is rendered through the window's transform for that frame, and the loop must not
    // drop back to the camera's view on the way. The checks below look at the state left by frame
    // 48.
    form->generate_clicked();
    const std::set<std::string> folders = replay_folders();
    ASSERT_EQ(folders.size(), 1u);
    const std::vector<std::string> frames = files_in(*folders.begin());
    ASSERT_EQ(frames.size(), 48u);
    EXPECT_EQ(frames.front(), "0001.tiff");
    EXPECT_EQ(frames.back(), "0048.tiff");
    // The last frame went through the window's view at that frame.
    EXPECT_FALSE(panel->inq_camera_view());
    RenderScene* renderer = panel->inq_renderer();
    ASSERT_NE(renderer, nullptr);
    const double s = renderer->inq_width() / KRVCamera::inq_nominal_camera_width();
    Matrix44 scale;
    scale.set_scale(Vector3(s, s, 1));
    const Matrix44 expected = scale * window->inq_canvas()->inq_render_view_transform(48);
    const Matrix44 got = renderer->inq_camera_to_pixmap_transform();
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(got.inq_elements()[i], expected.inq_elements()[i], 1e-9) << i;
    }
}

// The "Current" view renders at the proportions of the drawing window's
// canvas, not the camera's, and follows the window when its view changes.
TEST_F(ReplayPanelTest, TheCurrentViewTakesTheDrawingWindowsProportionsAndFollowsItsView) {
    UIKRVScene* ui = app.inq_current_ui_scene();
    DrawingWindow* window = ui->inq_swatch_manager()->inq_drawing_window();
    ASSERT_NE(window, nullptr);
    QWidget* frame = window->inq_frame_widget();
    ASSERT_NE(frame, nullptr);
    frame->resize(760, 420);
    QApplication::processEvents();
    window->update();
    panel->set_camera_view(false);
    // Measured anew at each call, so the same helper serves before and after the window is
    // resized.
    const auto canvas_ratio = [&] {
        const KRVRectangle area = window->inq_canvas()->inq_area();
        return area.inq_width() / area.inq_height();
    };
    const auto render_ratio = [&] {
        // Converted to double first; dividing the two whole numbers would cut a ratio such as 1.8
        // to 1.
        return static_cast<double>(panel->inq_render_width()) / panel->inq_render_height();
    };
    ASSERT_GT(window->inq_canvas()->inq_area().inq_height(), 0.0);
    // Whole pixels: the two agree to within one pixel of the render size.
    EXPECT_NEAR(render_ratio() / canvas_ratio(), 1.0, 0.03);

    // The window made tall: the panel renders at the new proportions.
    frame->resize(300, 600);
    QApplication::processEvents();
    window->update();
    // Makes sure the canvas really became taller than wide; without that the comparison below
    // could pass on the old proportions. The panel gets no call after the resize, so the new size
    // has to reach it through the view watcher.
    EXPECT_LT(canvas_ratio(), 1.0);
    // Whole pixels: the two agree to within one pixel of the render size.
    EXPECT_NEAR(render_ratio() / canvas_ratio(), 1.0, 0.03);
}
