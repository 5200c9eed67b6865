/*
 * These tests build small scenes in memory, save them into temporary folders, load them back and
 * compare keys, cover-sheet texts, trims, assets, inodes or raw bytes. Saving and loading both go
 * through one store control that outlives the scenes, so the tests also check that its mode and
 * failure flag are back at rest after a load. A hook on that control can refuse file operations,
 * which is how failed saves are staged; it has to be removed before the retry. Alerts land in the
 * fixture's recorded list, where tests count them and read their words.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CNode.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVFolders.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVString.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/KRVSceneWatcher.h"
#include "scene/SoundAsset.h"
#include "scene/tests/SceneTestSupport.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

// The part names in a saved scene folder. XSheet and CoverSheet are rewritten only when changed or
// when a full save is asked for; the other four are replaced by every successful save into the
// folder.
const char* const all_parts[] = {"Scene.contents", "XSheet",   "CoverSheet",
                                 "Graph",          "DLLUsage", "kvd"};

// A scene of 48 frames with one column holding keys at 5 and 9, cover-sheet
// texts and trims, and one sound asset.
std::unique_ptr<KRVScene> make_scene_scene_document(const char* title) {
    // The scene comes back unsaved: it has no current file and counts as changed, and the
    // output-copy test relies on both.
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(48);
    auto* column = new Column();
    column->init_after_construction();
    column->set_header_text("Col");
    sheet->add_column(column, nullptr);
    auto* sub = new SubColumn();
    sub->init_after_construction();
    sub->set_header_text("Track");
    column->add_sub_column(sub, nullptr);
    // Keys at 5 and 9 leave gaps on both sides within the 48 frames, so a reload that shifts or
    // fills frames shows up in key_frames.
    sub->make_key(5);
    sub->make_key(9);
    CoverSheet* cover = scene->inq_cover_sheet();
    cover->set_string(title, 2);
    cover->set_approval(true, 4);
    // With 48 frames, trimming 5 at the start and 10 at the end leaves 48 - 5 - 10 = 33 active
    // frames, the number checked after the reload.
    cover->set_start_trim_frames(5);
    cover->set_end_trim_frames(10);
    cover->set_needs_saving();
    scene->inq_asset_manager()->create_and_add_asset("/sounds/take1.wav", 2);
    return scene;
}

// Gives an empty list when the sheet does not have exactly one column with exactly one track. A
// badly reloaded scene then fails the comparison with {5, 9} instead of crashing the test.
std::vector<int> key_frames(KRVScene* scene) {
    std::vector<int> frames;
    // The sheet's one column's one track.
    const KRVLinkedList* columns = scene->inq_xsheet()->inq_sub_column_list();
    if (columns->count() != 1) {
        return frames;
    }
    // The sheet's list is typed by a base class, so the cast is checked here; a column's own list
    // is taken to hold SubColumn objects, which the static_cast below depends on.
    auto* column = dynamic_cast<Column*>(*columns->begin());
    if (column == nullptr || column->inq_sub_column_list()->count() != 1) {
        return frames;
    }
    auto* sub = static_cast<SubColumn*>(*column->inq_sub_column_list()->begin());
    // Follows the cells from the first to the null at the end, so the result is in list order and
    // a misplaced key changes it.
    for (BaseCell* c = sub->inq_key_cell_list()->inq_first_cell(); c != nullptr;
         c = c->inq_next()) {
        frames.push_back(c->inq_number());
    }
    return frames;
}

// The key frames of every track of every column, in sheet order.
std::vector<std::vector<int>> all_key_frames(KRVScene* scene) {
    std::vector<std::vector<int>> tracks;
    for (KRVObject* c : *scene->inq_xsheet()->inq_sub_column_list()) {
        auto* column = dynamic_cast<Column*>(c);
        if (column == nullptr) {
            // Entries that are not columns add nothing, so the result's size is the number of
            // tracks, not of sheet entries.
            continue;
        }
        for (KRVObject* t : *column->inq_sub_column_list()) {
            auto* sub = static_cast<SubColumn*>(t);
            // The entry is added before its keys are read, so a track without keys still counts as
            // an empty list. The reference stays valid because the vector grows again only after
            // this track is finished.
            std::vector<int>& frames = tracks.emplace_back();
            for (BaseCell* k = sub->inq_key_cell_list()->inq_first_cell(); k != nullptr;
                 k = k->inq_next()) {
                frames.push_back(k->inq_number());
            }
        }
    }
    return tracks;
}

// A file that cannot be opened gives an empty string, so two absent files would compare equal.
// Callers need a size check as well, as the large-sheet test has.
std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using SceneDocument = SceneFolderTest;

// The full round trip: the state of the saved scene is checked first, then everything
// make_scene_scene_document put in is looked up in a second scene loaded from the folder.
TEST_F(SceneDocument, SaveAsIntoNewFolderWritesEveryPartAndReloadsEqual) {
    std::unique_ptr<KRVScene> scene = make_scene_scene_document("Scene 12");
    std::string folder = path("new.scene");
    ASSERT_TRUE(scene->save_to_file(folder, true, true, false));

    for (const char* part : all_parts) {
        EXPECT_TRUE(exists(folder + "/" + part)) << part;
    }
    EXPECT_TRUE(leftovers(folder).empty());
    // A completed save both clears the changed state and makes the folder the scene's current
    // file; an output copy does neither.
    EXPECT_FALSE(scene->inq_needs_saving());
    EXPECT_EQ(scene->inq_current_file(), folder.c_str());
    EXPECT_TRUE(ui.inq_questions().empty());

    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->inq_needs_saving());
    EXPECT_EQ(back->inq_current_file(), folder.c_str());
    EXPECT_EQ(back->inq_scene_length(), 48);
    EXPECT_EQ(key_frames(back.get()), (std::vector<int>{5, 9}));
    CoverSheet* cover = back->inq_cover_sheet();
    EXPECT_EQ(cover->inq_string(2), "Scene 12");
    EXPECT_TRUE(cover->inq_approval(4)->inq_approved());
    EXPECT_EQ(cover->inq_start_trim_frames(), 5);
    EXPECT_EQ(cover->inq_end_trim_frames(), 10);
    // The converter is checked for null before use, since the active length below is read through
    // it.
    ASSERT_NE(cover->inq_trimmed_xsht_converter(), nullptr);
    EXPECT_EQ(cover->inq_trimmed_xsht_converter()->inq_active_length(), 33);
    // The 2 repeats the number the sound was created with. The cast further down shows that the
    // reload rebuilt a SoundAsset and not just some asset with the right path.
    BaseSceneAsset* sound = back->inq_asset_manager()->lookup_asset(0, 2);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->inq_local_path(), "/sounds/take1.wav");
    EXPECT_NE(dynamic_cast<SoundAsset*>(sound), nullptr);
    EXPECT_NE(back->inq_camera(), nullptr);
    EXPECT_NE(back->inq_field_chart(), nullptr);
    // The control is shared by all loads and saves in the process, so a mode or failure left
    // behind here would carry over into the next one.
    EXPECT_EQ(inq_xs_store_control()->inq_mode_flags(), 8);
    EXPECT_FALSE(inq_xs_store_control()->inq_has_failed());
}

TEST_F(SceneDocument, ALargeSheetReloadsWithEveryKeyInPlaceAndSavesTheSameBytes) {
    // Columns of two tracks whose keys differ in spacing and start, some on
    // every frame: the sheet part holds tens of thousands of objects.
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(400);
    for (int c = 0; c < 24; ++c) {
        auto* column = new Column();
        column->init_after_construction();
        sheet->add_column(column, nullptr);
        for (int t = 0; t < 2; ++t) {
            auto* sub = new SubColumn();
            sub->init_after_construction();
            column->add_sub_column(sub, nullptr);
            // Start runs from 1 to 3 and step from 1 to 5. Column 0 track 0 has start 1 and step
            // 1, so 400 keys; column 2 track 0 has start 3 and step 5, giving 3, 8, ... 398, which
            // is 80 keys.
            for (int f = 1 + (c + t) % 3; f <= 400; f += 1 + (c * 2 + t) % 5) {
                ASSERT_NE(sub->make_key(f), nullptr);
            }
        }
    }
    std::vector<std::vector<int>> frames = all_key_frames(scene.get());
    // 24 columns of 2 tracks make 48 lists. Without this check, a helper that found nothing would
    // make the later comparison pass on empty data.
    ASSERT_EQ(frames.size(), 48u);
    std::string first = path("first.scene");
    ASSERT_TRUE(scene->save_to_file(first, true, true, false));

    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(first, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(all_key_frames(back.get()), frames);
    std::string second = path("second.scene");
    // The second file is made from the reloaded scene, so equal bytes mean that nothing in the
    // sheet was lost, reordered or renumbered by the round trip.
    ASSERT_TRUE(back->save_to_file(second, true, true, false));
    std::string bytes = file_bytes(first + "/XSheet");
    // This also rules out the case where both files are missing and compare equal as empty
    // strings. The comparison below sits inside EXPECT_TRUE so that a mismatch does not print both
    // files in full.
    EXPECT_GT(bytes.size(), 400000u);
    EXPECT_TRUE(bytes == file_bytes(second + "/XSheet"));
    // The part is written out while it is being made: it holds exactly the
    // bytes of the sheet written whole into memory.
    BinOStream memory;
    // The class header has to be included, because the part file starts with it too; the bare
    // object would come out shorter than the file.
    memory.insert_with_class_hdr(scene->inq_xsheet());
    ASSERT_EQ(memory.inq_error_state(), 0);
    std::vector<std::uint8_t> whole = memory.inq_bytes();
    // Checking the size separately tells a truncated or padded part from one that has the right
    // length but different contents.
    EXPECT_EQ(bytes.size(), whole.size());
    EXPECT_TRUE(bytes == std::string(whole.begin(), whole.end()));
}

// The scene is loaded afresh so that nothing in it is marked as changed, then saved with false as
// the second argument, which lets unchanged parts be skipped.
TEST_F(SceneDocument, SavingAnUnchangedSceneRewritesOnlyTheAlwaysWrittenParts) {
    std::string folder = path("s.scene");
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file(folder, true, true, false));
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(scene, nullptr);
    std::map<std::string, ino_t> before;
    for (const char* part : all_parts) {
        // Inodes are taken before the save because they show a replacement even when the new file
        // has the same bytes as the old one.
        before[part] = inode(folder + "/" + part);
    }
    ASSERT_TRUE(scene->save_to_file(folder, false, true, false));
    // A rename puts a new file in place: a new inode.
    for (const char* part : {"Scene.contents", "Graph", "kvd", "DLLUsage"}) {
        EXPECT_NE(inode(folder + "/" + part), before[part]) << part;
    }
    for (const char* part : {"XSheet", "CoverSheet"}) {
        EXPECT_EQ(inode(folder + "/" + part), before[part]) << part;
    }
    EXPECT_TRUE(leftovers(folder).empty());
}

TEST_F(SceneDocument, EditedPartsAreWrittenByTheNextSave) {
    std::string folder = path("s.scene");
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file(folder, true, true, false));
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(scene, nullptr);
    scene->inq_cover_sheet()->set_string("edited", 3);
    // The cover sheet is skipped by a save of this kind unless it counts as changed, so its mark
    // is what carries the new text to disk.
    scene->inq_cover_sheet()->set_needs_saving();
    EXPECT_TRUE(scene->inq_needs_saving());
    ASSERT_TRUE(scene->save_to_file(folder, false, true, false));
    EXPECT_FALSE(scene->inq_needs_saving());
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_cover_sheet()->inq_string(3), "edited");
}

// Changed marks may be cleared only once the commit has gone through. If writing a part cleared
// them, the retry after a failure would skip the edits and lose them without a word.
TEST_F(SceneDocument, CellsAndCoverSheetKeepTheirChangedMarksThroughAFailedSave) {
    std::string folder = path("s.scene");
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file(folder, true, true, false));
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(scene, nullptr);
    auto* column = static_cast<Column*>(*scene->inq_xsheet()->inq_sub_column_list()->begin());
    auto* sub = static_cast<SubColumn*>(*column->inq_sub_column_list()->begin());
    // The loaded track already has keys at 5 and 9, so after the retry the folder should hold 5, 9
    // and 20.
    KeyCell* key = sub->make_key(20);
    ASSERT_NE(key, nullptr);
    scene->inq_cover_sheet()->set_string("edited", 3);
    scene->inq_cover_sheet()->set_needs_saving();
    EXPECT_TRUE(key->inq_needs_saving());

    // The parts are written, but the commit's renames are refused.
    inq_xs_store_control()->set_file_operation_hook(
        [](int, const KRVString& what) { return !what.contains("rename"); });
    EXPECT_FALSE(scene->save_to_file(folder, false, true, false));
    // An empty hook takes the refusal away; otherwise the retry below would be turned down in the
    // same way.
    inq_xs_store_control()->set_file_operation_hook({});
    // The mark is checked on the cell, the cover sheet and the sheet, since each keeps its own and
    // any one cleared early would lose its edit.
    EXPECT_TRUE(key->inq_needs_saving());
    EXPECT_TRUE(scene->inq_cover_sheet()->inq_needs_saving());
    EXPECT_TRUE(scene->inq_xsheet()->inq_needs_saving());

    ASSERT_TRUE(scene->save_to_file(folder, false, true, false));
    EXPECT_FALSE(key->inq_needs_saving());
    EXPECT_FALSE(scene->inq_needs_saving());
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(key_frames(back.get()), (std::vector<int>{5, 9, 20}));
    EXPECT_EQ(back->inq_cover_sheet()->inq_string(3), "edited");
}

// A failed load returns null and raises a single alert. The store's failure flag must be down
// again afterwards, or the next load or save would start out as failed.
TEST_F(SceneDocument, LoadingAMissingFolderGivesNullAndOneAlert) {
    std::string folder = path("nothing.scene");
    EXPECT_EQ(KRVScene::load_from_file(folder, nullptr), nullptr);
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(
        ui.inq_questions()[0].message,
        ("Could not open the scene " + folder + ": there is no folder of that name.").c_str());
    EXPECT_EQ(ui.inq_questions()[0].title, "File Operation Failed");
    EXPECT_FALSE(inq_xs_store_control()->inq_has_failed());
    EXPECT_EQ(inq_xs_store_control()->inq_mode_flags(), 8);
}

// The folder exists here but has no Scene.contents, so it is reported as holding no scene, which
// is a different message from that for a missing folder.
TEST_F(SceneDocument, LoadingAFolderWithoutContentsGivesNullAndLeavesTheStoreWell) {
    std::string folder = path("empty.scene");
    std::filesystem::create_directory(folder);
    EXPECT_EQ(KRVScene::load_from_file(folder, nullptr), nullptr);
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].message,
              ("Could not open " + folder +
               ": the folder holds no scene (there is no Scene.contents file in it).")
                  .c_str());
    EXPECT_FALSE(inq_xs_store_control()->inq_has_failed());
}

TEST_F(SceneDocument, AMissingPartFailsTheLoad) {
    std::string folder = path("s.scene");
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file(folder, true, true, false));
    // Scene.contents is still there, so the folder counts as a scene and the alert can name the
    // one part that is absent.
    std::filesystem::remove(folder + "/Graph");
    EXPECT_EQ(KRVScene::load_from_file(folder, nullptr), nullptr);
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    EXPECT_EQ(ui.inq_questions()[0].message,
              ("Could not open the scene " + folder +
               ": its part file Graph is missing, so the scene is incomplete.")
                  .c_str());
}

// With false as the third argument and true as the fourth, the save writes a complete, loadable
// scene but leaves the scene in memory untouched. It had no path and was changed before, and it
// stays so.
TEST_F(SceneDocument, OutputCopyLeavesPathAndChangedStateAlone) {
    std::unique_ptr<KRVScene> scene = make_scene_scene_document("x");
    ASSERT_TRUE(scene->inq_needs_saving());
    std::string copy = path("copy.scene");
    ASSERT_TRUE(scene->save_to_file(copy, true, false, true));
    EXPECT_TRUE(scene->inq_current_file().is_null());
    EXPECT_TRUE(scene->inq_needs_saving());
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(copy, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_cover_sheet()->inq_string(2), "x");
}

TEST_F(SceneDocument, OldTagsMarkerIsReadAndRemovedByTheFirstSuccessfulSave) {
    std::string folder = path("old.scene");
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file(folder, true, true, false));
    std::string marker = folder + "/drawing_window_tags";
    { std::ofstream(marker) << ""; }
    // Loading notes the marker in CNode's static flag and leaves the file where it is, so a scene
    // that is opened but not saved can be read the same way again.
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(exists(marker));
    EXPECT_TRUE(CNode::read_tags_pos_info);

    // A save that fails keeps the marker: the graph on disk is still the old one.
    inq_xs_store_control()->set_file_operation_hook(
        [](int, const KRVString& what) { return !what.contains("rename"); });
    EXPECT_FALSE(scene->save_to_file(folder, false, true, false));
    // Checked after the refused commit: removing the marker any earlier would leave an old graph
    // on disk with nothing to say how it must be read.
    EXPECT_TRUE(exists(marker));
    inq_xs_store_control()->set_file_operation_hook({});

    ASSERT_TRUE(scene->save_to_file(folder, false, true, false));
    EXPECT_FALSE(exists(marker));
}

TEST_F(SceneDocument, ScratchFileNamesTheSceneFolderWithUnderscores) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    std::string unnamed = scene->inq_scratch_file().str();
    // "+unnamed.scene" is 14 characters long, so this compares exactly the end of the path.
    EXPECT_EQ(unnamed.substr(unnamed.size() - 14), "+unnamed.scene");
    // Searching backwards from position 0 can match only at the start, so this tests that the path
    // begins with the scratch directory.
    EXPECT_EQ(unnamed.rfind(inq_krv_scratch_directory().str(), 0), 0u);

    std::string folder = path("my big scene");
    // The save gives the scene its current file, and the scratch name follows it: "my big scene"
    // becomes "+my_big_scene", 13 characters with the plus.
    ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
    std::string named = scene->inq_scratch_file().str();
    EXPECT_EQ(named.substr(named.size() - 13), "+my_big_scene");
}

// Writes one word to the log for each notice, in the order they arrive and without telling scenes
// apart. The answer field stands in for an observer with unsaved state of its own.
class NeedsSavedWatcher : public KRVSceneWatcher {
  public:
    // True makes an otherwise unchanged scene count as changed; false leaves the decision to the
    // scene's own state.
    bool inq_scene_needs_saved(KRVScene*) override { return answer; }
    void scene_was_created(KRVScene*) override { log.push_back("created"); }
    void scene_fully_loaded(KRVScene*, XSheetStoreController*) override { log.push_back("loaded"); }
    void scene_will_save(KRVScene*, XSheetStoreController*) override { log.push_back("save"); }
    void scene_was_deleted(KRVScene*) override { log.push_back("deleted"); }
    bool answer = false;
    std::vector<std::string> log;
};

TEST_F(SceneDocument, WatchersHearOfScenesAndCanMarkThemChanged) {
    NeedsSavedWatcher watcher;
    // Watchers are registered for all scenes, not for one. The watcher is a local object held by
    // address, so it must be removed before this function ends.
    KRVScene::add_watcher(&watcher);
    {
        // The inner block destroys both scenes while the watcher is still registered, which is why
        // two deletions reach the log.
        std::unique_ptr<KRVScene> scene = make_scene_scene_document("x");
        std::string folder = path("w.scene");
        ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
        EXPECT_FALSE(scene->inq_needs_saving());
        watcher.answer = true;
        EXPECT_TRUE(scene->inq_needs_saving());
        watcher.answer = false;
        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
        ASSERT_NE(back, nullptr);
    }
    KRVScene::remove_watcher(&watcher);
    // The built scene gives "created" and "save", the loaded one gives only "loaded" with no
    // "created", and the end of the block gives "deleted" for each.
    EXPECT_EQ(watcher.log,
              (std::vector<std::string>{"created", "save", "loaded", "deleted", "deleted"}));
}

// Saves and loads leave the process's working folder where the user is, so
// every relative path names the same folder before and after: a second
// scene named relative to it loads as the first did.
TEST_F(SceneDocument, RelativePathsNameTheSameFolderAfterTheLoad) {
    namespace fs = std::filesystem;
    fs::current_path(m_dir);
    // The folder is read back from the system rather than taken from m_dir, because the two may be
    // spelled differently, for instance through a symbolic link.
    const fs::path here = fs::current_path();
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file("rel.scene", true, true, false));
    fs::create_directories("b");
    ASSERT_TRUE(make_scene_scene_document("y")->save_to_file("b/other.scene", true, true, false));
    EXPECT_EQ(fs::current_path(), here);
    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file("./rel.scene", nullptr));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(fs::current_path(), here);
    // The scene keeps a resolved path without the "./", so a later save to its current file does
    // not depend on how the folder was first named.
    EXPECT_EQ(scene->inq_current_file(), path("rel.scene").c_str());
    std::unique_ptr<KRVScene> other(KRVScene::load_from_file("b/other.scene", nullptr));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->inq_current_file(), path("b/other.scene").c_str());
    scene->inq_cover_sheet()->set_string("again", 2);
    scene->inq_cover_sheet()->set_needs_saving();
    ASSERT_TRUE(scene->save_to_file(scene->inq_current_file(), false, true, false));
    // This nested folder would appear if the name were resolved while the working folder was the
    // scene folder itself.
    EXPECT_FALSE(exists(path("rel.scene/rel.scene")));
    EXPECT_EQ(fs::current_path(), here);
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file("rel.scene", nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_cover_sheet()->inq_string(2), "again");
}

TEST_F(SceneDocument, ASceneObjectReadOutsideALoadOpensNoFiles) {
    std::string folder = path("s.scene");
    std::unique_ptr<KRVScene> scene = make_scene_scene_document("x");
    ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
    // Working inside the scene folder puts the part files within reach of their bare names, so a
    // read that tried to open them would find them and the null checks below would fail.
    std::filesystem::current_path(folder);
    BinOStream os;
    os.insert_with_class_hdr(scene.get());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<KRVScene> read(KRVScene::read_owned_from(is));
    ASSERT_NE(read, nullptr);
    // The sheet and graph live in part files of their own, so a scene object read from a plain
    // stream has neither.
    EXPECT_EQ(read->inq_xsheet(), nullptr);
    EXPECT_EQ(read->inq_graph(), nullptr);
    EXPECT_TRUE(ui.inq_questions().empty());
    EXPECT_FALSE(inq_xs_store_control()->inq_has_failed());
}

TEST_F(SceneDocument, ASceneWhoseLostFilesWereReplacedCountsAsChanged) {
    std::string folder = path("s.scene");
    ASSERT_TRUE(make_scene_scene_document("x")->save_to_file(folder, true, true, false));
    std::unique_ptr<KRVScene> plain(KRVScene::load_from_file(folder, new BaseFileFinder()));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->inq_needs_saving());
    // The finder is in force only during the load; left in place, it would also serve later loads
    // that passed none.
    EXPECT_EQ(inq_file_finder(), nullptr);

    // A finder that replaced a lost file for the loading contents.
    auto* finder = new BaseFileFinder();
    // Both loads read the same untouched folder, so this flag alone accounts for the second scene
    // counting as changed.
    finder->set_file_replaced_flag(true);
    std::unique_ptr<KRVScene> replaced(KRVScene::load_from_file(folder, finder));
    ASSERT_NE(replaced, nullptr);
    EXPECT_TRUE(replaced->inq_needs_saving());
    EXPECT_EQ(inq_file_finder(), nullptr);
}

}  // namespace
