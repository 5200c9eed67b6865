// Scene commands through the menus, as a user reaches them: new, open,
// save, Save As, close with its question, output, quitting with unsaved
// scenes, and damaged or unwritable folders.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "OrvaneTestSupport.h"
#include "app/RenderedFramesWatcher.h"
#include "app/SceneWatcher.h"
#include "app/UIKRVScene.h"
#include "app/coversheet/CoverSheetWindow_qt.h"
#include "app/replay/ReplayPanel_PBC.h"
#include "compositor/affine/CNodeCamera.h"
#include "compositor/core/CNodeChannel.h"
#include "compositor/core/CNodeChannelSet.h"
#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/ui/RepositoryWindow.h"
#include "compositor/ui/SceneGraphWindow.h"
#include "drawwindow/DrawingWindow_qt.h"
#include "drawwindow/SwatchManager.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVWindow_qt.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/TransitionalAssets.h"
#include "tests/fixtures/NewerKvdRevisions.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/XSheetWindow_qt.h"

using namespace orvanetest;
using Kind = KRVScriptedUIServices::Kind;
namespace fs = std::filesystem;

namespace {

// How high a window stands among the main frame's windows: its place in
// the stacking order, the topmost last; -1 when it is no sub-window.
int stacking_place(KRVWindow_PBC* window) {
    auto* qt = dynamic_cast<KRVWindow*>(window);
    QWidget* w = qt != nullptr ? qt->inq_frame_widget() : nullptr;
    while (w != nullptr && qobject_cast<QMdiSubWindow*>(w) == nullptr) {
        w = w->parentWidget();
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(w);
    if (sub == nullptr || sub->mdiArea() == nullptr) {
        return -1;
    }
    return static_cast<int>(sub->mdiArea()->subWindowList(QMdiArea::StackingOrder).indexOf(sub));
}

constexpr int id_new_scene_commands = 57600;
constexpr int id_open_scene_commands = 57601;
constexpr int id_close = 57602;
constexpr int id_save_scene_commands = 57603;
constexpr int id_save_as_scene_commands = 51000;
constexpr int id_exit = 51001;
constexpr int id_output = 51031;

// The alert of a save refused because the scene folder at path holds a kvd
// of the newer revision given.
KRVString newer_refusal(const std::string& path, int revision) {
    return KRVString("Could not save the scene " + path +
                     ": the scene keeps its unsaved changes.\nIts file " + path +
                     "/kvd was written by a newer version of the program (\"celvan-kvd\" "
                     "revision " +
                     std::to_string(revision) +
                     "), and saving over it would spoil what only that version understands. Use "
                     "Save As to save the scene in a new folder.");
}

// Makes a change the store tracks, so the scene asks to be saved.
void change(KRVScene* scene) {
    scene->inq_xsheet()->set_length(scene->inq_xsheet()->inq_scene_length() + 1);
    ASSERT_TRUE(scene->inq_needs_saving());
}

class FrameWatcher : public SceneWatcher {
  public:
    using SceneWatcher::SceneWatcher;
    void current_frame_changed(int frame) override { frames.push_back(frame); }
    void scene_closed() override {
        // The scene's windows and undo history are still there.
        windows_alive = inq_ui_scene()->inq_xsheet_window() != nullptr &&
                        inq_ui_scene()->inq_change_manager() != nullptr;
        events->push_back("watcher");
        SceneWatcher::scene_closed();
    }
    std::vector<int> frames;
    bool windows_alive = false;
    std::vector<std::string>* events = nullptr;
};

class RecordingReplayPanel : public ReplayPanel_PBC {
  public:
    void detach_scene() override {
        OrvaneApp_PBC* app = OrvaneApp_PBC::inq_orvane_app();
        if (std::find(events->begin(), events->end(), "detach") == events->end()) {
            windows_alive_at_detach = app->inq_current_ui_scene() != nullptr &&
                                      app->inq_current_ui_scene()->inq_xsheet_window() != nullptr;
        }
        events->push_back("detach");
    }
    void close_panel() override { events->push_back("close"); }
    void follow_scene() override { events->push_back("follow"); }
    bool windows_alive_at_detach = false;
    std::vector<std::string>* events = nullptr;
};

class SceneCommands : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness.start(app)); }
    void TearDown() override { app.terminated(); }

    KRVScriptedUIServices& ui() { return harness.ui(); }
    UIKRVScene* current() const { return app.inq_current_ui_scene(); }

    KRVAppTestHarness harness;
    TestOrvaneApp app;
};

}  // namespace

TEST_F(SceneCommands, NewMakesTheTwoColumnsAndACameraFeedingTheOutput) {
    ASSERT_TRUE(harness.choose_menu_item(id_new_scene_commands));
    ASSERT_NE(current(), nullptr);
    KRVScene* scene = current()->inq_scene();
    EXPECT_FALSE(scene->inq_needs_saving());

    // The columns of no node: the two of File New (the nodes' own columns
    // come with the nodes).
    std::unique_ptr<KRVLinkedList> all(scene->inq_xsheet()->inq_columns());
    KRVLinkedList columns_list;
    auto* columns = &columns_list;
    for (int i = 0; i < all->count(); ++i) {
        auto* column = static_cast<Column*>(all->inq_at(i));
        if (column->inq_node() == nullptr && column->inq_column() == scene->inq_xsheet()) {
            columns->add(column);
        }
    }
    ASSERT_EQ(columns->count(), 2);
    struct Expect {
        const char* title;
        bool frame_numbers;
    };
    const Expect expect[] = {{"FR", true}, {"Action", false}};
    for (int i = 0; i < 2; ++i) {
        auto* column = static_cast<Column*>(columns->inq_at(i));
        ASSERT_NE(column->inq_header_text(), nullptr);
        EXPECT_EQ(*column->inq_header_text(), KRVString(expect[i].title));
        ASSERT_EQ(column->inq_sub_column_list()->count(), 1);
        KRVObject* track = column->inq_sub_column_list()->inq_first();
        if (expect[i].frame_numbers) {
            EXPECT_NE(dynamic_cast<FrameNumberSubColumn*>(track), nullptr);
        } else {
            EXPECT_NE(dynamic_cast<NotesSubColumn*>(track), nullptr);
        }
    }

    CNodeGraph* graph = scene->inq_graph();
    auto* output = dynamic_cast<CNodeRostrum*>(graph->inq_root_node());
    ASSERT_NE(output, nullptr);
    CNodeCamera* camera = nullptr;
    for (int i = 0; i < graph->inq_nodes_list()->count(); ++i) {
        if (auto* c = dynamic_cast<CNodeCamera*>(graph->inq_nodes_list()->inq_at(i))) {
            camera = c;
        }
    }
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(graph->inq_nodes_list()->count(), 2);
    EXPECT_TRUE(graph->inq_type_checker_enabled());
    EXPECT_EQ(camera->inq_position().x, 0);
    // Two heights of a new camera below the output (the scene-graph window
    // lays the camera out again once it shows it).
    CNodeCamera fresh;
    fresh.init();
    EXPECT_EQ(camera->inq_position().y, -2 * fresh.inq_height());
    EXPECT_EQ(output->inq_inputs()->inq_channel(0)->inq_n_connections(), 1);
    EXPECT_EQ(camera->inq_outputs()->inq_channel(0)->inq_n_connections(), 1);

    EXPECT_EQ(current()->inq_xsheet_window()->inq_title(), KRVString("XSheet - Untitled"));
    EXPECT_EQ(current()->inq_graph_window()->inq_title(), KRVString("Scene Graph - Untitled"));
    EXPECT_FALSE(current()->inq_xsheet_window()->inq_document_edited());
    EXPECT_EQ(ui().inq_questions().size(), 0u);
}

TEST_F(SceneCommands, TheFirstCurrentFrameIsAChangeAndARepeatIsNot) {
    app.new_scene();
    std::vector<std::string> events;
    FrameWatcher watcher(current());
    watcher.events = &events;
    current()->set_current_frame(1);
    current()->set_current_frame(1);
    current()->set_current_frame(5);
    EXPECT_EQ(watcher.frames, (std::vector<int>{1, 5}));
}

TEST_F(SceneCommands, ClosingTellsWatchersAndDetachesTheReplayPanelBeforeWindowsGo) {
    std::vector<std::string> events;
    RecordingReplayPanel replay;
    replay.events = &events;
    ReplayPanel_PBC::set_replay_panel(&replay);
    app.new_scene();
    events.clear();
    FrameWatcher watcher(current());
    watcher.events = &events;
    ASSERT_TRUE(app.close_current_scene());
    ReplayPanel_PBC::set_replay_panel(nullptr);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "watcher");
    EXPECT_EQ(events[1], "detach");
    EXPECT_EQ(events.back(), "close");  // the last scene closed the panel
    EXPECT_TRUE(watcher.windows_alive);
    EXPECT_TRUE(replay.windows_alive_at_detach);
    EXPECT_EQ(watcher.inq_ui_scene(), nullptr);
    EXPECT_TRUE(app.inq_open_scenes().empty());
}

TEST_F(SceneCommands, TheExampleSceneOpensThroughFileOpenSavesAndReopensEqual) {
    const std::string folder = scratch_folder("open-example");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty()) << "make_example_scene failed";

    ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_EQ(ui().inq_questions()[0].kind, Kind::file_open);
    EXPECT_EQ(ui().inq_questions()[0].title, KRVString("Open Scene"));
    EXPECT_EQ(ui().inq_questions()[0].choices, std::vector<KRVString>{KRVString("scene")});
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->inq_xsheet_window()->inq_title(), KRVString("XSheet - ball"));
    EXPECT_EQ(current()->inq_graph_window()->inq_title(), KRVString("Scene Graph - ball"));
    KRVScene* scene = current()->inq_scene();
    EXPECT_FALSE(scene->inq_needs_saving());
    EXPECT_EQ(ui().inq_questions().size(), 1u);  // no alert

    // Save writes the scene back where it came from, asking nothing.
    ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
    EXPECT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_FALSE(scene->inq_needs_saving());

    // Save As into a new folder, reopen it: an equal scene.
    const std::string copy = folder + "/copy.scene";
    ui().queue_save_answer(KRVString(copy));
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    EXPECT_EQ(scene->inq_current_file(), KRVString(copy));
    EXPECT_EQ(current()->inq_xsheet_window()->inq_title(), KRVString("XSheet - copy"));
    // The copy is open already (opening it again only brings it forward), so
    // the first folder, saved just before with the same scene, is reopened.
    ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    ASSERT_EQ(app.inq_open_scenes().size(), 2u);
    KRVScene* again = current()->inq_scene();
    ASSERT_NE(again, scene);
    EXPECT_EQ(again->inq_scene_length(), scene->inq_scene_length());
    EXPECT_EQ(again->inq_graph()->inq_nodes_list()->count(),
              scene->inq_graph()->inq_nodes_list()->count());
    std::unique_ptr<KRVLinkedList> a(scene->inq_xsheet()->inq_columns());
    std::unique_ptr<KRVLinkedList> b(again->inq_xsheet()->inq_columns());
    EXPECT_EQ(a->count(), b->count());
    // Saving the reopened copy elsewhere writes the same parts, byte for byte.
    const std::string second = folder + "/second.scene";
    ui().queue_save_answer(KRVString(second));
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    const auto first_files = snapshot(copy);
    const auto second_files = snapshot(second);
    ASSERT_EQ(first_files.size(), second_files.size());
    for (const auto& [name, bytes] : first_files) {
        ASSERT_TRUE(second_files.count(name)) << name;
        EXPECT_EQ(second_files.at(name), bytes) << name;
    }
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

// Orvane never moves the process's working folder: scenes named relative to
// the user's folder on the command line all open, and a path typed later
// (File > Open, Save As) is read from that folder too.
TEST_F(SceneCommands, ScenesNamedRelativeToTheUsersFolderOpenAndSaveThere) {
    const std::string folder = scratch_folder("relative-names");
    for (const char* sub : {"/a", "/b", "/c"}) {
        ASSERT_FALSE(make_example_scene(folder + sub).empty()) << sub;
    }
    struct BackWhereItWas {
        fs::path was = fs::current_path();
        ~BackWhereItWas() {
            std::error_code ignored;
            fs::current_path(was, ignored);
        }
    } restore;
    fs::current_path(folder);
    const fs::path here = fs::current_path();

    EXPECT_EQ(app.open_command_line_files({KRVString("./a/ball.scene"), KRVString("b/ball.scene")}),
              2);
    ASSERT_EQ(app.inq_open_scenes().size(), 2u);
    EXPECT_EQ(fs::current_path(), here);
    EXPECT_TRUE(ui().inq_questions().empty()) << ui().inq_questions().front().message.str();

    ui().queue_open_answer(std::vector<KRVString>{KRVString("c/ball.scene")});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    ASSERT_EQ(app.inq_open_scenes().size(), 3u);
    EXPECT_EQ(fs::path(current()->inq_scene()->inq_current_file().str()), here / "c/ball.scene");

    ui().queue_save_answer(KRVString("copy.scene"));
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    EXPECT_TRUE(fs::exists(here / "copy.scene/Scene.contents"));
    EXPECT_FALSE(fs::exists(here / "c/ball.scene/copy.scene"));
    EXPECT_EQ(fs::current_path(), here);
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

TEST_F(SceneCommands, AFolderAlreadyOpenComesToTheFrontInsteadOfASecondCopy) {
    const std::string path = make_example_scene(scratch_folder("twice"));
    ASSERT_FALSE(path.empty());
    app.open_command_line_files({KRVString(path)});
    ASSERT_EQ(app.inq_open_scenes().size(), 1u);
    UIKRVScene* first = current();
    struct Way {
        const char* name;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"File > Open",
         [&] {
             ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
             ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
         }},
        {"File > Open, named another way",
         [&] {
             const std::string other = fs::path(path).parent_path().string() + "/./" +
                                       fs::path(path).filename().string() + "/";
             ui().queue_open_answer(std::vector<KRVString>{KRVString(other)});
             ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
         }},
        {"the command line", [&] { app.open_command_line_files({KRVString(path)}); }},
        {"the iconized scene, from the workspace",
         [&] {
             first->iconize();
             EXPECT_TRUE(app.open_file_from_workspace(path.c_str(), nullptr));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Another scene is in front, and current.
        ASSERT_TRUE(harness.choose_menu_item(id_new_scene_commands));
        UIKRVScene* other = current();
        ASSERT_NE(other, first);
        const std::size_t open = app.inq_open_scenes().size();
        const std::size_t asked = ui().inq_questions().size();
        way.open();
        harness.process_events();
        EXPECT_EQ(app.inq_open_scenes().size(), open);
        EXPECT_EQ(current(), first);
        EXPECT_TRUE(first->inq_xsheet_window()->inq_is_visible());
        EXPECT_FALSE(first->inq_xsheet_window()->inq_is_iconized());
        EXPECT_FALSE(first->inq_graph_window()->inq_is_iconized());
        // Its graph and drawing window come forward with its sheet: above
        // every window of the scene that was in front.
        const int graph = stacking_place(first->inq_graph_window());
        ASSERT_GE(graph, 0);
        EXPECT_GT(stacking_place(first->inq_xsheet_window()), graph);
        const int drawing = stacking_place(first->inq_swatch_manager()->inq_window());
        for (KRVWindow_PBC* behind : {static_cast<KRVWindow_PBC*>(other->inq_graph_window()),
                                      static_cast<KRVWindow_PBC*>(other->inq_xsheet_window())}) {
            EXPECT_LT(stacking_place(behind), graph);
            EXPECT_LT(stacking_place(behind), drawing);
        }
        // The file panel is the one question; no alert follows.
        for (std::size_t i = asked; i < ui().inq_questions().size(); ++i) {
            EXPECT_NE(ui().inq_questions()[i].kind, Kind::alert);
        }
    }
}

TEST_F(SceneCommands, ASaveOverAFolderChangedOnDiskAsksFirstAndNoWritesNothing) {
    struct Case {
        const char* name;
        // What happens to the folder while the scene is open.
        std::function<void(const std::string& folder)> meanwhile;
        bool asks;
    };
    const Case cases[] = {
        {"another copy saved a longer scene",
         [](const std::string& folder) {
             std::unique_ptr<KRVScene> copy(KRVScene::load_from_file(folder, nullptr));
             ASSERT_NE(copy, nullptr);
             copy->inq_xsheet()->set_length(53);
             ASSERT_TRUE(copy->save_to_file(folder, false, true, false));
         },
         true},
        {"a part was rewritten in place, keeping its size",
         [](const std::string& folder) {
             std::fstream part(folder + "/CoverSheet",
                               std::ios::in | std::ios::out | std::ios::binary);
             part.seekg(-1, std::ios::end);
             const char last = static_cast<char>(part.get());
             part.seekp(-1, std::ios::end);
             part.put(static_cast<char>(~last));
         },
         true},
        {"a part was removed", [](const std::string& folder) { fs::remove(folder + "/DLLUsage"); },
         true},
        {"nothing but a file beside the parts",
         [](const std::string& folder) {
             std::ofstream(folder + "/notes.txt") << "call the director";
         },
         false},
        {"nothing", [](const std::string&) {}, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            make_example_scene(scratch_folder("changed-" + std::to_string(++n)));
        ASSERT_FALSE(path.empty());
        app.open_command_line_files({KRVString(path)});
        KRVScene* scene = current()->inq_scene();
        c.meanwhile(path);
        change(scene);
        const int length = scene->inq_scene_length();
        const auto on_disk = snapshot(path);
        const std::size_t before = ui().inq_questions().size();
        if (c.asks) {
            ui().queue_alert_answer(0);  // "No"
        }
        ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
        if (!c.asks) {
            EXPECT_EQ(ui().inq_questions().size(), before);
            EXPECT_FALSE(scene->inq_needs_saving());
        } else {
            ASSERT_EQ(ui().inq_questions().size(), before + 1);
            const auto& asked = ui().inq_questions().back();
            EXPECT_EQ(asked.kind, Kind::alert);
            EXPECT_EQ(
                asked.message,
                KRVString("ball.scene was changed on disk since it was opened. Save over it?"));
            EXPECT_EQ(asked.choices,
                      (std::vector<KRVString>{KRVString("Yes"), KRVString("No"), KRVString()}));
            // Enter keeps what is on disk.
            EXPECT_EQ(asked.default_answer, 0);
            // "No" writes nothing and keeps the edits.
            EXPECT_EQ(snapshot(path), on_disk);
            EXPECT_TRUE(scene->inq_needs_saving());
            // Asked again, "Yes" writes this scene over the folder.
            ui().queue_alert_answer(1);
            ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
            EXPECT_EQ(ui().inq_questions().size(), before + 2);
            EXPECT_FALSE(scene->inq_needs_saving());
        }
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(path, nullptr));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->inq_scene_length(), length);
        // Once saved, the folder is this scene's again: the next save asks
        // nothing.
        change(scene);
        const std::size_t after = ui().inq_questions().size();
        ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
        EXPECT_EQ(ui().inq_questions().size(), after);
        ASSERT_TRUE(app.close_current_scene());
    }
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

// Another copy saves the folder at the very moment this save starts, after
// any question asked before the save could have seen it: the save still
// finds the folder changed (it compares holding the folder's lock) and asks.
TEST_F(SceneCommands, ASaveStartingAsAnotherCopySavesTheFolderStillAsks) {
    const std::string path = make_example_scene(scratch_folder("same-moment"));
    ASSERT_FALSE(path.empty());
    app.open_command_line_files({KRVString(path)});
    KRVScene* scene = current()->inq_scene();
    change(scene);
    bool other_saved = false;
    KRVScene::set_save_start_observer([&](const KRVString& folder) {
        if (other_saved) {
            return;  // the other copy's own save
        }
        other_saved = true;
        std::unique_ptr<KRVScene> copy(KRVScene::load_from_file(folder, nullptr));
        ASSERT_NE(copy, nullptr);
        copy->inq_xsheet()->set_length(53);
        ASSERT_TRUE(copy->save_to_file(folder, false, true, false));
    });
    const std::size_t before = ui().inq_questions().size();
    ui().queue_alert_answer(0);  // "No"
    ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
    KRVScene::set_save_start_observer(nullptr);
    ASSERT_TRUE(other_saved);
    ASSERT_EQ(ui().inq_questions().size(), before + 1);
    EXPECT_EQ(ui().inq_questions().back().message,
              KRVString("ball.scene was changed on disk since it was opened. Save over it?"));
    EXPECT_TRUE(scene->inq_needs_saving());
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(path, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_scene_length(), 53);
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

TEST_F(SceneCommands, FoldersThatAreNotScenesGiveOneAlertAndLeaveNothingOpen) {
    const std::string folder = scratch_folder("bad-input");
    const std::string empty = folder + "/empty.scene";
    fs::create_directories(empty);
    const std::string damaged = make_example_scene(folder + "/damaged");
    ASSERT_FALSE(damaged.empty());
    {
        std::ofstream out(damaged + "/XSheet", std::ios::binary | std::ios::trunc);
        out << "not a sheet";
    }
    std::ofstream(folder + "/plain.txt") << "text";
    const std::string cases[] = {empty, damaged, folder + "/plain.txt", folder + "/missing.scene"};
    for (const std::string& path : cases) {
        const std::size_t before = ui().inq_questions().size();
        EXPECT_TRUE(app.open_file_from_workspace(path.c_str(), nullptr)) << path;
        EXPECT_TRUE(app.inq_open_scenes().empty()) << path;
        EXPECT_EQ(current(), nullptr) << path;
        ASSERT_EQ(ui().inq_questions().size(), before + 1) << path;
        EXPECT_EQ(ui().inq_questions().back().kind, Kind::alert) << path;
        // The alert names the folder, not a part file the user never chose.
        EXPECT_TRUE(ui().inq_questions().back().message.contains(path.c_str()))
            << ui().inq_questions().back().message.str();
    }
    // The empty folder chosen in File > Open says it holds no scene.
    ui().queue_open_answer(std::vector<KRVString>{KRVString(empty)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    EXPECT_EQ(ui().inq_questions().back().message,
              KRVString("Could not open " + empty +
                        ": the folder holds no scene (there is no Scene.contents file in it)."));
    EXPECT_TRUE(app.inq_open_scenes().empty());
    // The program runs on: File New still works.
    ASSERT_TRUE(harness.choose_menu_item(id_new_scene_commands));
    EXPECT_EQ(app.inq_open_scenes().size(), 1u);
}

TEST_F(SceneCommands, SaveAsOntoAnExistingFolderAsksAndCancelLeavesItsFiles) {
    const std::string folder = scratch_folder("save-as-exists");
    const std::string existing = make_example_scene(folder);
    ASSERT_FALSE(existing.empty());
    const auto before = snapshot(existing);
    app.new_scene();
    ui().queue_save_answer(KRVString(existing));
    ui().queue_alert_answer(0);  // "Cancel"
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    const auto& asked = ui().inq_questions().back();
    EXPECT_EQ(asked.kind, Kind::alert);
    EXPECT_EQ(asked.message, KRVString("File " + existing + " Exists?"));
    EXPECT_EQ(asked.choices, (std::vector<KRVString>{KRVString("Save Changes"), KRVString("Cancel"),
                                                     KRVString()}));
    // Enter keeps the folder.
    EXPECT_EQ(asked.default_answer, 0);
    EXPECT_EQ(snapshot(existing), before);
    EXPECT_TRUE(current()->inq_scene()->inq_current_file().is_null());
    // No replace question of the panel's own on top of it.
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

// A scene folder a newer version wrote (its kvd of revision 3, with a line
// this version does not know) opens, but no way of saving writes over it:
// each is refused with one alert that names the kvd and the newer version,
// every file of the folder keeps its bytes, and the scene stays open with
// its changes. Save As into a new folder writes a scene this version reads.
TEST_F(SceneCommands, NoSaveWritesOverANewerVersionsSceneAndSaveAsMovesItToANewFolder) {
    const std::string folder = scratch_folder("newer-scene");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    std::string newer = newer_kvd_revision(read_text_file(path + "/kvd"));
    newer.insert(newer.find("end\tImages\t"), "mark\t0\tImages\tkey\n");
    write_text_file(path + "/kvd", newer);
    ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    ASSERT_NE(current(), nullptr);
    KRVScene* scene = current()->inq_scene();
    const std::size_t images = scene->inq_asset_manager()->inq_tags(0).size();
    EXPECT_EQ(images, 49u);
    change(scene);
    const int length = scene->inq_scene_length();
    const auto on_disk = snapshot(path);

    struct Way {
        const char* name;
        std::vector<int> answers;  // to the questions before the save
        std::function<void()> save;
    };
    const Way ways[] = {
        {"File > Save", {}, [&] { ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands)); }},
        {"Ctrl+S", {}, [&] { ASSERT_TRUE(harness.press_key("Ctrl+S")); }},
        {"Save Changes when the scene closes",
         {1},
         [&] { ASSERT_TRUE(harness.choose_menu_item(id_close)); }},
        {"Save Changes when Orvane quits",
         {1, 1},  // "Review Unsaved", "Save Changes"
         [&] { ASSERT_TRUE(harness.choose_menu_item(id_exit)); }},
        {"Save As onto its own folder",
         {1},  // "Save Changes" over the existing folder
         [&] {
             ui().queue_save_answer(KRVString(path));
             ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const std::size_t asked = ui().inq_questions().size();
        for (int answer : way.answers) {
            ui().queue_alert_answer(answer);
        }
        ui().queue_alert_answer(1);  // "OK" to the refusal
        way.save();
        ASSERT_GT(ui().inq_questions().size(), asked);
        const auto& refused = ui().inq_questions().back();
        EXPECT_EQ(refused.kind, Kind::alert);
        EXPECT_EQ(refused.title, KRVString("File Operation Failed"));
        EXPECT_EQ(refused.message, newer_refusal(path, 3));
        EXPECT_EQ(snapshot(path), on_disk);
        ASSERT_EQ(app.inq_open_scenes().size(), 1u);
        EXPECT_EQ(current()->inq_scene(), scene);
        EXPECT_EQ(scene->inq_current_file(), KRVString(path));
        EXPECT_TRUE(scene->inq_needs_saving());
        EXPECT_TRUE(current()->inq_xsheet_window()->inq_document_edited());
        EXPECT_TRUE(app.exit_codes.empty());
    }

    // Save As into a new folder: this version's scene, saved again there.
    const std::string moved = folder + "/moved.scene";
    const std::size_t asked = ui().inq_questions().size();
    ui().queue_save_answer(KRVString(moved));
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);  // the panel alone
    EXPECT_EQ(scene->inq_current_file(), KRVString(moved));
    EXPECT_FALSE(scene->inq_needs_saving());
    EXPECT_EQ(read_text_file(moved + "/kvd").compare(0, 13, "celvan-kvd\t2\n"), 0);
    change(scene);
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    EXPECT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_FALSE(scene->inq_needs_saving());
    EXPECT_EQ(snapshot(path), on_disk);

    // Reopened, the new folder holds the scene with every image listed.
    ASSERT_TRUE(harness.choose_menu_item(id_close));
    ASSERT_TRUE(app.inq_open_scenes().empty());
    ui().queue_open_answer(std::vector<KRVString>{KRVString(moved)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(ui().inq_questions().size(), asked + 2);  // the panel alone
    EXPECT_EQ(current()->inq_scene()->inq_scene_length(), length + 1);
    EXPECT_EQ(current()->inq_scene()->inq_asset_manager()->inq_tags(0).size(), images);
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

namespace {

// The alert of a save refused because the scene folder at path holds a kvd
// whose header names a revision no version writes (shown as given).
KRVString unknown_refusal(const std::string& path, const std::string& revision) {
    return KRVString("Could not save the scene " + path +
                     ": the scene keeps its unsaved changes.\nIts file " + path +
                     "/kvd names a revision this version does not know (\"celvan-kvd\" "
                     "revision \"" +
                     revision +
                     "\"), and saving over it would lose what this version does not understand. "
                     "Use Save As to save the scene in a new folder.");
}

}  // namespace

// Each form of a newer version's kvd the level tests use, in a scene: a
// revision digit a flipped bit raised, the newer scene whole, and cut after
// each of its lines; and every other flip of that digit, which names a
// revision no version writes ("0", ":", a control byte, ...). One that
// opens is refused by Ctrl+S, naming the revision it names; one cut before
// its last list does not open. Either way the folder keeps every byte. A
// flipped one opened is saved by Save As into a new folder as this
// version writes it, the old folder left as it was.
TEST_F(SceneCommands, EachNewerOrUnknownKvdOfASceneIsKeptAndSaveAsMovesIt) {
    const std::string folder = scratch_folder("newer-forms");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    const std::string kvd = path + "/kvd";
    const std::string good = read_text_file(kvd);
    ASSERT_EQ(good.compare(0, 13, "celvan-kvd\t2\n"), 0);
    // What each flip of the digit "2" names, as the refusal shows it; the
    // flips to "3" and "6" are newer versions'.
    const char* const flipped[8] = {"", "0", "", ":", "\\x22", "\\x12", "r", "\\xb2"};
    int unknown = 0;
    int moved = 0;
    for (const NewerKvdCase& c : newer_kvd_cases(good, "Images")) {
        SCOPED_TRACE(c.what);
        write_text_file(kvd, c.text);
        const auto on_disk = snapshot(path);
        const std::size_t asked = ui().inq_questions().size();
        std::string revision;
        for (int bit = 0; bit < 8; ++bit) {
            if (c.what == "bit " + std::to_string(bit) + " of the revision flipped") {
                revision = flipped[bit];
            }
        }
        ASSERT_TRUE(c.newer > 0 || !revision.empty());
        // Every list is there once the last one's line is.
        const bool opens = c.text.find("list\tModels\n") != std::string::npos;
        ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
        if (!opens) {
            ui().queue_alert_answer(1);  // "OK"
        }
        ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
        if (!opens) {
            EXPECT_TRUE(app.inq_open_scenes().empty());
            ASSERT_EQ(ui().inq_questions().size(), asked + 2);
            EXPECT_TRUE(ui().inq_questions().back().message.contains(path.c_str()))
                << ui().inq_questions().back().message.str();
            EXPECT_EQ(snapshot(path), on_disk);
            continue;
        }
        ASSERT_EQ(app.inq_open_scenes().size(), 1u);
        KRVScene* scene = current()->inq_scene();
        EXPECT_EQ(scene->inq_asset_manager()->inq_tags(0).size(), 49u);
        change(scene);
        ui().queue_alert_answer(1);  // "OK" to the refusal
        ASSERT_TRUE(harness.press_key("Ctrl+S"));
        ASSERT_EQ(ui().inq_questions().size(), asked + 2);
        EXPECT_EQ(ui().inq_questions().back().message,
                  c.newer > 0 ? newer_refusal(path, c.newer) : unknown_refusal(path, revision));
        EXPECT_EQ(snapshot(path), on_disk);
        EXPECT_TRUE(scene->inq_needs_saving());
        if (!revision.empty()) {
            ++unknown;
            // Save As into a new folder: this version's scene, every image
            // listed; the old folder keeps its bytes.
            const std::string elsewhere = folder + "/moved " + std::to_string(++moved) + ".scene";
            ui().queue_save_answer(KRVString(elsewhere));
            ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
            ASSERT_EQ(ui().inq_questions().size(), asked + 3);  // the panel alone
            EXPECT_EQ(scene->inq_current_file(), KRVString(elsewhere));
            EXPECT_FALSE(scene->inq_needs_saving());
            EXPECT_EQ(
                read_text_file(elsewhere + "/kvd"),
                TransitionalAssets::make_kvd_text(scene->inq_asset_manager(), elsewhere.c_str()));
            EXPECT_EQ(read_text_file(elsewhere + "/kvd").compare(0, 13, "celvan-kvd\t2\n"), 0);
            EXPECT_EQ(snapshot(path), on_disk);
        } else {
            ui().queue_alert_answer(0);  // "Discard Changes"
        }
        ASSERT_TRUE(harness.choose_menu_item(id_close));
        ASSERT_TRUE(app.inq_open_scenes().empty());
    }
    EXPECT_EQ(unknown, 6);
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

// The save panel starts in the folder that holds the last scene, not in
// it, and a path inside another scene's folder is refused: Open shows a
// scene folder as one document, so a scene inside it could not be opened.
TEST_F(SceneCommands, SavePanelStartsBesideTheLastSceneAndRefusesSceneInsideScene) {
    const std::string folder = scratch_folder("save-beside");
    const std::string a = folder + "/a.scene";
    app.new_scene();
    ui().queue_save_answer(KRVString(a));
    ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
    ASSERT_TRUE(fs::is_directory(a));

    // A new scene: its panel starts where a.scene lies.
    app.new_scene();
    const std::string nested = a + "/b.scene";
    ui().queue_save_answer(KRVString(nested));
    ui().queue_alert_answer(1);
    ASSERT_TRUE(harness.choose_menu_item(id_save_scene_commands));
    const auto& questions = ui().inq_questions();
    ASSERT_GE(questions.size(), 2u);
    const auto& panel = questions[questions.size() - 2];
    EXPECT_EQ(panel.kind, Kind::file_save);
    EXPECT_EQ(fs::path(panel.folder.str()), fs::path(folder));
    const auto& refused = questions.back();
    EXPECT_EQ(refused.kind, Kind::alert);
    EXPECT_NE(refused.message.str().find("inside another scene's folder"), std::string::npos)
        << refused.message.str();
    EXPECT_FALSE(fs::exists(nested));
    EXPECT_TRUE(current()->inq_scene()->inq_current_file().is_null());
}

TEST_F(SceneCommands, SaveOfANeverSavedSceneShowsThePanelAndCancelWritesNothing) {
    app.new_scene();
    change(current()->inq_scene());
    ui().queue_save_answer(std::nullopt);
    EXPECT_FALSE(app.save_current_scene(false));
    EXPECT_EQ(ui().inq_questions().back().kind, Kind::file_save);
    EXPECT_EQ(ui().inq_questions().back().title, KRVString("Save Scene"));
    EXPECT_TRUE(current()->inq_scene()->inq_needs_saving());
}

TEST_F(SceneCommands, ASaveIntoAnUnwritableFolderKeepsTheSceneChanged) {
    const std::string folder = scratch_folder("unwritable");
    const std::string blocker = folder + "/file";
    std::ofstream(blocker) << "a file where a folder should be";
    app.new_scene();
    change(current()->inq_scene());
    ui().queue_save_answer(KRVString(blocker + "/scene.scene"));
    EXPECT_FALSE(app.save_current_scene(true));
    EXPECT_EQ(ui().inq_questions().back().kind, Kind::alert);  // the store's alert
    EXPECT_TRUE(current()->inq_scene()->inq_needs_saving());
    EXPECT_TRUE(current()->inq_scene()->inq_current_file().is_null());
    EXPECT_TRUE(current()->inq_xsheet_window()->inq_document_edited());
}

TEST_F(SceneCommands, CloseAsksAboutUnsavedChangesAndEachAnswerHasItsOutcome) {
    struct Case {
        const char* name;
        int answer;      // 1 Save, 0 Discard, -1 Cancel
        bool give_path;  // the save panel is confirmed
        bool closed;
        bool file_written;
    };
    const Case cases[] = {
        {"save, panel confirmed", 1, true, true, true},
        {"save, panel cancelled: stays open", 1, false, false, false},
        {"discard", 0, false, true, false},
        {"cancel", -1, false, false, false},
    };
    const std::string folder = scratch_folder("close-answers");
    int n = 0;
    for (const Case& c : cases) {
        app.terminated();
        app.new_scene();
        change(current()->inq_scene());
        const std::string target = folder + "/s" + std::to_string(++n) + ".scene";
        ui().queue_alert_answer(c.answer);
        if (c.answer == 1) {
            ui().queue_save_answer(c.give_path ? std::optional<KRVString>(KRVString(target))
                                               : std::nullopt);
        }
        harness.choose_menu_item(id_close);
        const auto& questions = ui().inq_questions();
        auto asked = std::find_if(questions.rbegin(), questions.rend(),
                                  [](const auto& q) { return q.kind == Kind::alert; });
        ASSERT_NE(asked, questions.rend()) << c.name;
        EXPECT_EQ(asked->message, KRVString("Save changes to Untitled?")) << c.name;
        EXPECT_EQ(asked->title, KRVString("Closing Scene")) << c.name;
        EXPECT_EQ(app.inq_open_scenes().empty(), c.closed) << c.name;
        EXPECT_EQ(fs::exists(target), c.file_written) << c.name;
        if (!c.closed) {
            EXPECT_TRUE(current()->inq_scene()->inq_needs_saving()) << c.name;
        }
    }
    EXPECT_EQ(ui().inq_unanswered_count(), 0);
}

TEST_F(SceneCommands, QuittingWithTwoChangedScenesReviewsAndCancelStops) {
    app.new_scene();
    change(current()->inq_scene());
    app.new_scene();
    change(current()->inq_scene());
    ui().queue_alert_answer(1);   // "Review Unsaved"
    ui().queue_alert_answer(0);   // first scene: "Discard Changes"
    ui().queue_alert_answer(-1);  // second scene: "Cancel"
    ASSERT_TRUE(harness.choose_menu_item(id_exit));
    const auto& q = ui().inq_questions();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].title, KRVString("Quitting Orvane"));
    EXPECT_EQ(q[0].message, KRVString("2 scenes have unsaved changes."));
    EXPECT_EQ(q[0].choices,
              (std::vector<KRVString>{KRVString("Review Unsaved"), KRVString("Quit Anyway"),
                                      KRVString("Cancel")}));
    EXPECT_EQ(q[1].title, KRVString("Quitting Orvane"));
    EXPECT_EQ(q[2].message, KRVString("Save changes to Untitled?"));
    EXPECT_TRUE(app.exit_codes.empty());
    EXPECT_EQ(app.inq_open_scenes().size(), 2u);
    EXPECT_TRUE(app.inq_auto_update());

    // One changed scene: the message names one.
    app.terminated();
    app.set_auto_update(true);
    app.new_scene();
    change(current()->inq_scene());
    ui().queue_alert_answer(-1);
    harness.choose_menu_item(id_exit);
    EXPECT_EQ(ui().inq_questions().back().message, KRVString("One scene has unsaved changes."));
    EXPECT_TRUE(app.exit_codes.empty());
}

TEST_F(SceneCommands, QuitWithNothingUnsavedAsksNothingAndClosesEveryScene) {
    app.new_scene();
    app.new_scene();
    ASSERT_TRUE(harness.choose_menu_item(id_exit));
    EXPECT_EQ(ui().inq_questions().size(), 0u);
    EXPECT_EQ(app.exit_codes, std::vector<int>{0});
    EXPECT_TRUE(app.inq_open_scenes().empty());
    EXPECT_EQ(app.inq_current_ui_scene(), nullptr);
}

TEST_F(SceneCommands, OutputWithoutAPlugInAlertsAndWritesNoScratchFile) {
    app.new_scene();
    const fs::path scratch_dir =
        fs::path(KRVString(current()->inq_scene()->inq_scratch_file()).str()).parent_path();
    auto listing = [&scratch_dir] {
        std::vector<std::string> names;
        if (fs::exists(scratch_dir)) {
            for (const auto& entry : fs::directory_iterator(scratch_dir)) {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    ASSERT_TRUE(harness.choose_menu_item(id_output));
    ASSERT_EQ(ui().inq_questions().size(), 1u);
    EXPECT_EQ(
        ui().inq_questions()[0].message,
        KRVString("Unable to load Batch Submission Plug-in\nContact your System Administrator"));
    EXPECT_EQ(listing(), before);
}

TEST_F(SceneCommands, OutputHandsThePlugInTheScratchCopyAndTheRanges) {
    RecordingSubmit submit;
    app.submitter = &submit;
    app.new_scene();
    change(current()->inq_scene());
    const int length = current()->inq_scene()->inq_scene_length();
    ASSERT_TRUE(harness.choose_menu_item(id_output));
    app.submitter = nullptr;
    ASSERT_EQ(submit.jobs, 1);
    EXPECT_TRUE(submit.path_existed);
    EXPECT_NE(submit.path.str().find("unnamed.scene"), std::string::npos) << submit.path.str();
    EXPECT_EQ(submit.frames[0], 1);
    EXPECT_EQ(submit.frames[1], length);
    EXPECT_EQ(submit.selected[0], 1);
    EXPECT_EQ(submit.selected[1], length);
    EXPECT_EQ(submit.keys[0], 1);
    EXPECT_EQ(submit.keys[1], 1);
    // A copy: the scene keeps its own (absent) folder and its changes.
    EXPECT_TRUE(current()->inq_scene()->inq_current_file().is_null());
    EXPECT_TRUE(current()->inq_scene()->inq_needs_saving());
    // One notice, about the hand-over (below).
    EXPECT_EQ(ui().inq_questions().size(), 1u);
}

// The Open and Save panels start where the user last opened or saved a
// scene, not where the program last wrote something of its own (a render's
// scratch copy moves the process into the cache folder).
TEST_F(SceneCommands, OpenAndSavePanelsStartWhereTheLastSceneWasOpenedOrSaved) {
    const std::string folder = scratch_folder("panels-start");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    ui().queue_open_answer(std::vector<KRVString>{KRVString(path)});
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    ASSERT_NE(current(), nullptr);
    const std::string opened_in = fs::path(path).parent_path().string();

    RecordingSubmit submit;
    app.submitter = &submit;
    ASSERT_TRUE(harness.choose_menu_item(id_output));
    app.submitter = nullptr;
    ASSERT_EQ(submit.jobs, 1);

    const auto last_panel = [this] {
        for (auto q = ui().inq_questions().rbegin(); q != ui().inq_questions().rend(); ++q) {
            if (q->kind == Kind::file_open || q->kind == Kind::file_save) {
                return *q;
            }
        }
        return KRVScriptedUIServices::Question();
    };
    ui().queue_open_answer(std::nullopt);
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    EXPECT_EQ(last_panel().title, KRVString("Open Scene"));
    EXPECT_EQ(last_panel().folder.str(), opened_in);

    // Saved elsewhere: both panels start there from then on.
    const std::string other = scratch_folder("panels-start-other");
    ui().queue_save_answer(KRVString(other + "/copy.scene"));
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    EXPECT_EQ(last_panel().folder.str(), opened_in);
    ui().queue_open_answer(std::nullopt);
    ASSERT_TRUE(harness.choose_menu_item(id_open_scene_commands));
    EXPECT_EQ(last_panel().folder.str(), other);
    ui().queue_save_answer(std::nullopt);
    ASSERT_TRUE(harness.choose_menu_item(id_save_as_scene_commands));
    EXPECT_EQ(last_panel().title, KRVString("Save Scene"));
    EXPECT_EQ(last_panel().folder.str(), other);
    EXPECT_EQ(chdir("/"), 0);
    fs::remove_all(folder);
    fs::remove_all(other);
}

// The menu as a user meets it with a scene open: an item that is enabled
// does something the user sees; an item this program does not carry out is
// greyed, and its key (Ctrl+A has no item) does nothing.
TEST_F(SceneCommands, EnabledItemsDoSomethingAndTheOthersAreGreyed) {
    app.new_scene();
    UIKRVScene* scene_ui = current();
    harness.run_idle_pass();
    std::vector<KRVString> help_pages;
    app.set_help_opener([&help_pages](const KRVString& page) {
        help_pages.push_back(page);
        return true;
    });
    const auto asked = [this](Kind kind) {
        return std::count_if(
            ui().inq_questions().begin(), ui().inq_questions().end(),
            [kind](const KRVScriptedUIServices::Question& q) { return q.kind == kind; });
    };
    const auto columns = [scene_ui] {
        std::unique_ptr<KRVLinkedList> all(scene_ui->inq_scene()->inq_xsheet()->inq_columns());
        return all->count();
    };
    struct Row {
        int id;
        const char* item;
        // Empty: greyed. Otherwise what the user sees after choosing it.
        std::function<bool()> seen;
    };
    long panels = 0;
    size_t shown = 0;
    int column_count = 0;
    size_t pages = 0;
    const std::vector<Row> rows = {
        {51051, "Load Sound", nullptr},
        {51052, "Load Pencil Test", nullptr},
        {51055, "Naming", nullptr},
        {51032, "Make New Level", nullptr},
        {51043, "Clear Selected Attributes", nullptr},
        {51044, "Set Number of Columns", nullptr},
        {51045, "Select All Attributes", nullptr},
        {51046, "Color Correct", nullptr},
        {51048, "Delete Palette", nullptr},
        {51049, "Import Palette", nullptr},
        {51053, "Load Motion Data", [&] { return asked(Kind::file_open) == panels + 1; }},
        // With no column selected it says so.
        {51054, "Save Motion Data", [&] { return ui().inq_questions().size() == shown + 1; }},
        {51057, "Add Notes Column", [&] { return columns() == column_count + 1; }},
        {51076, "Cover Sheet",
         [&] { return scene_ui->inq_cover_sheet_window()->inq_is_visible(); }},
        {51085, "Node Panel",
         [&] { return RepositoryWindow::inq_repository_window()->inq_is_visible(); }},
        {51069, "Introduction", [&] { return help_pages.size() == pages + 1; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        panels = asked(Kind::file_open);
        shown = ui().inq_questions().size();
        column_count = columns();
        pages = help_pages.size();
        harness.run_idle_pass();
        if (!row.seen) {
            EXPECT_FALSE(app.inq_menu_item_enabled(row.id));
            EXPECT_FALSE(harness.choose_menu_item(row.id));
            EXPECT_FALSE(scene_ui->inq_scene()->inq_needs_saving());
        } else {
            EXPECT_TRUE(app.inq_menu_item_enabled(row.id));
            ASSERT_TRUE(harness.choose_menu_item(row.id));
            harness.process_events();
            EXPECT_TRUE(row.seen());
        }
    }
    // Ctrl+A: no item, and nothing takes it.
    const size_t questions = ui().inq_questions().size();
    EXPECT_FALSE(app.inq_menu_item_enabled(51003));
    EXPECT_FALSE(harness.choose_menu_item(51003));
    ASSERT_TRUE(harness.press_key("Ctrl+A"));
    EXPECT_EQ(ui().inq_questions().size(), questions);
    EXPECT_EQ(current(), scene_ui);
}

// What the user is told about a render: where the frames go when the job is
// handed over, and how it ended, for plug-ins that follow their jobs or not.
TEST_F(SceneCommands, RenderedFramesSayWhereTheFramesGoAndWhenTheRenderEnds) {
    using State = BatchRenderSubmit::JobState;
    struct Case {
        const char* what;
        bool accept;
        const char* folder;
        const char* report;
        State at_hand_over;
        State at_end;
        std::vector<std::string> handed;  // parts of the hand-over notice
        std::vector<std::string> ended;   // parts of the end notice; empty: none
    };
    const std::string f = "/cache/x.scene.frames";
    const std::string r = "/cache/x.scene.frames.log";
    const std::vector<Case> cases = {
        {"a followed job that finishes",
         true,
         f.c_str(),
         r.c_str(),
         State::job_running,
         State::job_finished,
         {"Rendering frames 1 to 48 of ball.scene at 720 x 540 pixels.",
          "The frames go to the folder " + f + ".", "You are told when the render ends."},
         {"The frames 1 to 48 of ball.scene are rendered, in the folder " + f + "."}},
        {"a followed job that fails",
         true,
         f.c_str(),
         r.c_str(),
         State::job_running,
         State::job_failed,
         {"The frames go to the folder " + f + "."},
         {"Rendering the frames of ball.scene failed.", "The report is " + r + ".",
          "The frames rendered are in the folder " + f + "."}},
        {"a job already over when handed",
         true,
         f.c_str(),
         r.c_str(),
         State::job_finished,
         State::job_finished,
         {"The frames go to the folder " + f + "."},
         {"are rendered, in the folder " + f + "."}},
        {"a job the plug-in does not follow",
         true,
         f.c_str(),
         r.c_str(),
         State::job_unknown,
         State::job_unknown,
         {"The frames go to the folder " + f + ".", "The render reports how it goes in " + r + "."},
         {}},
        {"a plug-in that does not say where",
         true,
         "",
         "",
         State::job_unknown,
         State::job_unknown,
         {"The batch-render plug-in decides where the frames go."},
         {}},
        {"a refused job",
         false,
         f.c_str(),
         r.c_str(),
         State::job_unknown,
         State::job_unknown,
         {"The frames of ball.scene could not be handed over for rendering.",
          "The reason is in " + r + "."},
         {}},
    };
    const std::string folder = scratch_folder("rendered-frames-notices");
    const std::string path = make_example_scene(folder);
    ASSERT_FALSE(path.empty());
    ASSERT_TRUE(app.open_file_from_workspace(path.c_str(), nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingSubmit submit;
        submit.accept = c.accept;
        // One plug-in tells the size its frames come at, the others not.
        const bool sized = std::string(c.what) == "a followed job that finishes";
        if (sized) {
            submit.size[0] = 720;
            submit.size[1] = 540;
        }
        submit.frames_folder = KRVString(c.folder);
        submit.report = KRVString(c.report);
        submit.state = c.at_hand_over;
        app.submitter = &submit;
        const size_t asked = ui().inq_questions().size();
        ASSERT_TRUE(harness.choose_menu_item(id_output));
        ASSERT_EQ(ui().inq_questions().size(),
                  asked + (c.at_hand_over == State::job_finished ? 2 : 1));
        const std::string handed = ui().inq_questions()[asked].message.str();
        EXPECT_EQ(ui().inq_questions()[asked].title, KRVString("Rendered Frames"));
        for (const std::string& part : c.handed) {
            EXPECT_NE(handed.find(part), std::string::npos) << handed;
        }
        if (c.accept) {
            EXPECT_EQ(handed.find("Rendering frames 1 to 48 of ball.scene" +
                                  std::string(sized ? " at 720 x 540 pixels." : ".")),
                      0u)
                << handed;
        }
        // The render runs on; nothing more is said while it does.
        harness.advance_time(10);
        if (c.at_hand_over != State::job_finished) {
            EXPECT_EQ(ui().inq_questions().size(), asked + 1);
        }
        submit.state = c.at_end;
        harness.advance_time(10);
        const size_t told = ui().inq_questions().size();
        if (c.ended.empty()) {
            EXPECT_EQ(told, asked + 1);
        } else {
            ASSERT_EQ(told, asked + 2);
            const std::string ended = ui().inq_questions().back().message.str();
            for (const std::string& part : c.ended) {
                EXPECT_NE(ended.find(part), std::string::npos) << ended;
            }
        }
        // An ended job is told of once.
        harness.advance_time(10);
        EXPECT_EQ(ui().inq_questions().size(), told);
        EXPECT_EQ(app.inq_rendered_frames_watcher()->inq_followed_count(), 0);
        EXPECT_FALSE(app.inq_rendered_frames_watcher()->inq_checking());
        app.submitter = nullptr;
    }
    // Opening the scene made its folder the current one.
    EXPECT_EQ(chdir("/"), 0);
    fs::remove_all(folder);
}

// A notice is read with the events running, the watcher's timer among them.
// A render that ends while the hand-over notice is still up is told after
// it, never on top of it, where it would be read first.
TEST_F(SceneCommands, ARenderEndedWhileItsNoticeIsUpIsToldAfterIt) {
    // Answers every notice, and runs the given work while the first is up,
    // as a timer firing under a modal notice does.
    class NoticeWithEvents : public KRVScriptedUIServices {
      public:
        std::function<void()> while_up;
        int up = 0;
        int most_up = 0;
        int run_alert_panel(const KRVString& message, const KRVString& title,
                            const KRVString& first, const KRVString& second,
                            const KRVString& third) override {
            most_up = std::max(most_up, ++up);
            const int answer =
                KRVScriptedUIServices::run_alert_panel(message, title, first, second, third);
            if (auto work = std::exchange(while_up, nullptr)) {
                work();
            }
            --up;
            return answer;
        }
    };
    RecordingSubmit submit;
    submit.frames_folder = KRVString("/cache/x.scene.frames");
    submit.state = BatchRenderSubmit::job_running;
    RenderedFramesWatcher watcher;
    NoticeWithEvents notices;
    notices.while_up = [&] {
        submit.state = BatchRenderSubmit::job_finished;
        watcher.check_jobs();
    };
    watcher.job_handed_over(&submit, KRVString("/cache/x.scene"), KRVString("ball.scene"), 1, 100);
    ASSERT_EQ(notices.inq_questions().size(), 2u);
    EXPECT_EQ(notices.most_up, 1) << "the end was told on top of the hand-over notice";
    EXPECT_EQ(notices.inq_questions()[0].message.str().rfind("Rendering frames 1 to 100", 0), 0u);
    EXPECT_EQ(notices.inq_questions()[1].message.str().rfind("The frames 1 to 100", 0), 0u);
    EXPECT_EQ(watcher.inq_followed_count(), 0);
}
