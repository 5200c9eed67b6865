// Scene folders are outside input: damaged parts, parts that are not files,
// symbolic links planted under the store's own names, another process
// saving the same folder. Each must end in a whole scene or one alert, and
// never reach outside the folder.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "coversheet/CoverSheet.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/tests/SceneTestSupport.h"
#include "tests/fixtures/BoundedRun.h"
#include "xsheet/model/XSheet.h"

namespace fs = std::filesystem;

namespace {

// A scene whose version shows in two separately written parts (the cover
// sheet's text 2 and the sheet's length) and whose "kvd" lists one sound.
std::unique_ptr<KRVScene> make_scene(int version) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_cover_sheet()->set_string(KRVString(version), 2);
    scene->inq_cover_sheet()->set_needs_saving();
    scene->inq_xsheet()->set_length(100 + version);
    if (scene->inq_asset_manager()->lookup_asset(0, 2) == nullptr) {
        scene->inq_asset_manager()->create_and_add_asset("/sounds/take1.wav", 2);
    }
    return scene;
}

void set_version(KRVScene* scene, int version) {
    scene->inq_cover_sheet()->set_string(KRVString(version), 2);
    scene->inq_cover_sheet()->set_needs_saving();
    scene->inq_xsheet()->set_length(100 + version);
}

// The version of the scene in folder; -1 when it does not load, -2 when it
// loads with its parts out of step or without its sound.
int loaded_version(const std::string& folder) {
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    if (!scene) {
        return -1;
    }
    int version = std::atoi(scene->inq_cover_sheet()->inq_string(2).c_str());
    bool whole = scene->inq_scene_length() == 100 + version &&
                 scene->inq_asset_manager()->lookup_asset(0, 2) != nullptr;
    return whole ? version : -2;
}

// Writes a part holding one null object: well formed, but no object.
void write_null_part(const std::string& path) {
    fs::remove(path);
    BinOStream os(path.c_str(), 1, -1);
    os.insert_with_class_hdr(nullptr);
    os.close_stream();
}

std::size_t file_size(const std::string& p) {
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    return ec ? 0 : static_cast<std::size_t>(size);
}

// Everything under a folder, links not followed: each name with its type,
// permission bits, and contents or link target.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> seen;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        fs::file_status st = e.symlink_status();
        std::string what = std::to_string(static_cast<int>(st.type())) + " " +
                           std::to_string(static_cast<int>(st.permissions())) + " ";
        if (fs::is_symlink(st)) {
            what += fs::read_symlink(e.path()).string();
        } else if (fs::is_regular_file(st)) {
            what += read_text_file(e.path().string());
        }
        seen[fs::relative(e.path(), folder).string()] = what;
    }
    return seen;
}

using HostileSceneFolder = SceneFolderTest;

TEST_F(HostileSceneFolder, APartHoldingANullObjectFailsTheLoadWithOneAlertNamingIt) {
    for (const char* part : {"Scene.contents", "XSheet", "CoverSheet", "Graph"}) {
        SCOPED_TRACE(part);
        std::string folder = path(std::string("null-") + part);
        ASSERT_TRUE(make_scene(3)->save_to_file(folder, true, true, false));
        write_null_part(folder + "/" + part);
        std::size_t before = ui.inq_questions().size();
        EXPECT_EQ(KRVScene::load_from_file(folder, nullptr), nullptr);
        ASSERT_EQ(ui.inq_questions().size(), before + 1);
        const auto& alert = ui.inq_questions().back();
        EXPECT_EQ(alert.title, "File Operation Failed");
        EXPECT_TRUE(alert.message.contains(part)) << alert.message.str();
        EXPECT_FALSE(inq_xs_store_control()->inq_has_failed());
    }
}

TEST_F(HostileSceneFolder, AnAssetsPartHoldingANullObjectGivesAnEmptyManagerThatSaves) {
    std::string folder = path("old.scene");
    ASSERT_TRUE(make_scene(4)->save_to_file(folder, true, true, false));
    fs::remove(folder + "/kvd");
    write_null_part(folder + "/Assets");
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->inq_asset_manager(), nullptr);
    EXPECT_EQ(scene->inq_asset_manager()->lookup_asset(0, 2), nullptr);
    EXPECT_TRUE(ui.inq_questions().empty());
    ASSERT_TRUE(scene->save_to_file(folder, false, true, false));
    EXPECT_TRUE(exists(folder + "/kvd"));
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_scene_length(), 104);
}

TEST_F(HostileSceneFolder, ASceneWithoutPartsIsRefusedBySaveWithOneAlert) {
    std::unique_ptr<KRVScene> whole = make_scene(1);
    // Written outside a save, a scene writes no part files anywhere.
    std::filesystem::current_path(m_dir);
    std::string listed = list_folder(m_dir);
    BinOStream os;
    os.insert_with_class_hdr(whole.get());
    EXPECT_EQ(list_folder(m_dir), listed);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<KRVScene> bare(KRVScene::read_owned_from(is));
    ASSERT_NE(bare, nullptr);
    std::size_t before = ui.inq_questions().size();
    EXPECT_FALSE(bare->inq_needs_saving());
    EXPECT_EQ(bare->inq_scene_length(), 0);
    std::string folder = path("bare.scene");
    EXPECT_FALSE(bare->save_to_file(folder, true, true, false));
    ASSERT_EQ(ui.inq_questions().size(), before + 1);
    EXPECT_EQ(ui.inq_questions().back().title, "File Operation Failed");
    EXPECT_FALSE(exists(folder + "/Scene.contents"));
}

// The damaged-part table: every part of a saved scene, damaged in each way
// a file system or a sender can damage it.
struct Damage {
    const char* name;
    std::function<void(const std::string&)> apply;
};

const Damage damages[] = {
    {"emptied", [](const std::string& p) { fs::resize_file(p, 0); }},
    {"halved", [](const std::string& p) { fs::resize_file(p, file_size(p) / 2); }},
    {"zeroed", [](const std::string& p) { write_text_file(p, std::string(file_size(p), '\0')); }},
    {"deleted", [](const std::string& p) { fs::remove(p); }},
    {"made a folder",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
     }},
    {"made a FIFO",
     [](const std::string& p) {
         fs::remove(p);
         ::mkfifo(p.c_str(), 0600);
     }},
    {"made a link to /dev/zero",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_symlink("/dev/zero", p);
     }},
};

TEST_F(HostileSceneFolder, EveryDamagedPartFailsTheLoadQuicklyWithOneAlertAndTheNextSaveMendsIt) {
    struct Part {
        const char* name;
        // Older folders: "Assets" stands in for "kvd".
        bool old_folder;
    };
    const Part parts[] = {{"Scene.contents", false}, {"XSheet", false}, {"CoverSheet", false},
                          {"Graph", false},          {"kvd", false},    {"Assets", true}};
    std::unique_ptr<KRVScene> scene = make_scene(7);
    int n = 0;
    for (const Part& part : parts) {
        for (const Damage& damage : damages) {
            std::string what = std::string(part.name) + " " + damage.name;
            SCOPED_TRACE(what);
            std::string folder = path("d" + std::to_string(++n));
            ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
            if (part.old_folder) {
                fs::remove(folder + "/kvd");
                write_null_part(folder + "/Assets");
            }
            damage.apply(folder + "/" + part.name);
            // Without "kvd" or "Assets" the store asks for "Assets".
            std::string named = std::string(part.name) == "kvd" && damage.name == damages[3].name
                                    ? "Assets"
                                    : part.name;

            // 0: failed with one alert naming the part; 1: loaded; 2: not
            // one alert; 3: an alert not naming the part.
            int result = run_bounded(
                [&] {
                    std::size_t before = ui.inq_questions().size();
                    std::unique_ptr<KRVScene> loaded(KRVScene::load_from_file(folder, nullptr));
                    if (loaded) {
                        return 1;
                    }
                    if (ui.inq_questions().size() != before + 1) {
                        return 2;
                    }
                    return ui.inq_questions().back().message.contains(named.c_str()) ? 0 : 3;
                },
                5);
            EXPECT_EQ(result, 0);

            // A save over the damaged folder puts whole parts in place.
            std::size_t alerts = ui.inq_questions().size();
            ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
            EXPECT_EQ(ui.inq_questions().size(), alerts);
            EXPECT_EQ(loaded_version(folder), 7);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/" + part.name)) ||
                        part.old_folder);
        }
    }
}

TEST_F(HostileSceneFolder, LinksPlantedUnderTheStoresNamesChangeNothingOutsideTheFolder) {
    const char* const temporaries[] = {"Scene.contents~", "XSheet~", "CoverSheet~",  "Graph~",
                                       "DLLUsage~",       "kvd~",    "Save.commit~", "Save.lock"};
    struct Round {
        const char* what;
        // Plants the commit marker; folder and outside are given.
        std::function<void(const std::string&, const std::string&)> marker;
    };
    const Round rounds[] = {
        {"a marker naming parts whose temporaries are links",
         [](const std::string& folder, const std::string&) {
             write_text_file(folder + "/Save.commit",
                             "celvan-scene-commit\t1\nXSheet\nGraph\nkvd\nend\n");
         }},
        {"a marker naming a part behind a linked folder",
         [](const std::string& folder, const std::string& outside) {
             fs::create_directory_symlink(outside, folder + "/sub");
             write_text_file(folder + "/Save.commit", "celvan-scene-commit\t1\nsub/Graph\nend\n");
         }},
        {"a marker that is a link to a marker outside",
         [](const std::string& folder, const std::string& outside) {
             write_text_file(outside + "/marker", "celvan-scene-commit\t1\nGraph\nend\n");
             fs::create_symlink(outside + "/marker", folder + "/Save.commit");
         }},
    };
    int n = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.what);
        ScratchFolder outside;
        write_text_file(outside / "existing", "outside data");
        write_text_file(outside / "Graph", "outside graph");
        write_text_file(outside / "Graph~", "outside new graph");
        std::string folder = path("s" + std::to_string(++n));
        ASSERT_TRUE(make_scene(1)->save_to_file(folder, true, true, false));
        // Half the links point at an outside file, half at a name outside
        // that does not exist yet (a write through it would make it).
        int i = 0;
        for (const char* name : temporaries) {
            fs::remove(folder + "/" + name);
            std::string target = (i++ % 2 == 0) ? outside / "existing" : outside / name;
            fs::create_symlink(target, folder + "/" + name);
        }
        round.marker(folder, outside.path());
        std::map<std::string, std::string> before = snapshot(outside.path());

        testing::internal::CaptureStderr();
        std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
        testing::internal::GetCapturedStderr();
        ASSERT_NE(scene, nullptr);
        set_version(scene.get(), 2);
        ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
        EXPECT_EQ(loaded_version(folder), 2);

        EXPECT_EQ(snapshot(outside.path()), before);
        for (const char* part :
             {"Scene.contents", "XSheet", "CoverSheet", "Graph", "DLLUsage", "kvd", "Save.lock"}) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder + "/" + part))) << part;
        }
        EXPECT_TRUE(leftovers(folder).empty());
        EXPECT_TRUE(ui.inq_questions().empty());
    }
}

TEST_F(HostileSceneFolder, RewrittenPartsKeepTheirModeWhateverTheSaversUmask) {
    std::string folder = path("shared.scene");
    std::unique_ptr<KRVScene> scene = make_scene(1);
    ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
    const char* const parts[] = {"Scene.contents", "XSheet",   "CoverSheet",
                                 "Graph",          "DLLUsage", "kvd"};
    const fs::perms shared = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::group_write |
                             fs::perms::others_read;
    for (const char* part : parts) {
        fs::permissions(folder + "/" + part, shared);
    }
    mode_t old_mask = ::umask(077);
    set_version(scene.get(), 2);
    bool saved = scene->save_to_file(folder, true, true, false);
    ::umask(old_mask);
    ASSERT_TRUE(saved);
    for (const char* part : parts) {
        EXPECT_EQ(fs::status(folder + "/" + part).permissions() & fs::perms::all, shared) << part;
    }
    EXPECT_EQ(loaded_version(folder), 2);
}

TEST_F(HostileSceneFolder, LoadsAndSavesFromTwoProcessesSeeOnlyWholeVersions) {
    std::string folder = path("busy.scene");
    ASSERT_TRUE(make_scene(0)->save_to_file(folder, true, true, false));
    constexpr int saves = 40;
    // The child saves versions 1..saves, each checked on disk right after
    // its save reported success; it answers how many were not whole.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::unique_ptr<KRVScene> scene = make_scene(0);
        int bad = 0;
        char c = 'g';
        (void)!::write(ready[1], &c, 1);
        for (int v = 1; v <= saves; ++v) {
            set_version(scene.get(), v);
            if (!scene->save_to_file(folder, false, true, false)) {
                ++bad;
                continue;
            }
            std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
            if (!back || std::atoi(back->inq_cover_sheet()->inq_string(2).c_str()) != v ||
                back->inq_scene_length() != 100 + v) {
                ++bad;
            }
        }
        ::_exit(bad);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    // Meanwhile this process loads as fast as it can: each load is one whole
    // version, never older than the one before.
    int loads = 0;
    int failed = 0;
    int last = 0;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0 && loads < 2000) {
        int v = loaded_version(folder);
        ++loads;
        if (v < 0 || v < last) {
            ++failed;
        }
        last = std::max(last, v);
    }
    if (loads >= 2000) {
        ::waitpid(child, &status, 0);
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves not whole or refused";
    EXPECT_EQ(failed, 0) << "of " << loads << " loads";
    EXPECT_GT(loads, 1);
    EXPECT_TRUE(ui.inq_questions().empty());
    EXPECT_EQ(loaded_version(folder), saves);
}

}  // namespace
