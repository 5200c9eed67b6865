/*
 * Checks how an asset manager numbers, creates, removes and relocates its assets, and how its
 * lists survive a trip through a scene folder. The first tests work on a manager in memory with
 * made-up paths; the AssetLists tests write a real folder, open it with a local store and load a
 * manager back from it. Assets are found by tag within a type, so most checks come down to which
 * tag an asset holds and what the next one will be. The file finder and the defaults are shared by
 * the whole process, so the tests that change them put them back or delete them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "platform/krvlib/BaseFileFinder.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/NameKeyDictionary.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "scene/KRVAssetManager.h"
#include "scene/LevelAsset.h"
#include "scene/RasterAsset.h"
#include "scene/SoundAsset.h"
#include "scene/TransitionalAssets.h"
#include "scene/tests/SceneTestSupport.h"

namespace {

KRVFile file_at(const char* path) {
    KRVFile f;
    f.set_local_path(path);
    return f;
}

// The count for a type is its next free tag, not the number of assets held. Importing tags 0 and 5
// gives a count of 6 with two assets present, so the next asset made gets tag 6 and the count
// becomes 7.
TEST(Assets, ImportedTagsMoveTheNextTagAndCountTagsNotAssets) {
    KRVAssetManager m;
    m.import_asset(file_at("/img/a.tif"), 0, 0);
    m.import_asset(file_at("/img/f.tif"), 0, 5);
    EXPECT_EQ(m.inq_asset_count_for_type(0), 6u);
    BaseSceneAsset* added = m.create_and_add_asset("/img/g.tif", 0);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->inq_tag(), 6u);
    EXPECT_EQ(m.inq_asset_count_for_type(0), 7u);
    EXPECT_EQ(m.lookup_asset(5, 0)->inq_local_path(), "/img/f.tif");
    EXPECT_EQ(m.lookup_asset(3, 0), nullptr);
    // The argument order differs between the two calls: lookup_asset takes the tag and then the
    // type, export_asset the type and then the tag. Both answer null for tag 3, which lies in the
    // gap between the imported tags.
    EXPECT_EQ(m.export_asset(0, 3), nullptr);
    std::unique_ptr<KRVFile> exported(m.export_asset(0, 6));
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->inq_local_path(), "/img/g.tif");
    // Type 7 is refused with null and leaves the total alone. The total adds up next tags too: 7
    // for the images and 0 for the other types, though only three assets exist.
    EXPECT_EQ(m.create_and_add_asset("/x", 7), nullptr);
    EXPECT_EQ(m.inq_total_asset_count(), 7u);
}

TEST(Assets, EachTypeMakesItsOwnClass) {
    KRVAssetManager m;
    EXPECT_NE(dynamic_cast<RasterAsset*>(m.create_and_add_asset("/a.tif", 0)), nullptr);
    EXPECT_NE(dynamic_cast<LevelAsset*>(m.create_and_add_asset("/lev", 1)), nullptr);
    EXPECT_NE(dynamic_cast<SoundAsset*>(m.create_and_add_asset("/s.wav", 2)), nullptr);
    BaseSceneAsset* image = m.lookup_asset(0, 0);
    EXPECT_EQ(image->inq_user_name(), "a.tif");
    EXPECT_TRUE(image->inq_used_flag());
    EXPECT_FALSE(image->inq_has_changed());
    image->set_user_name("Background");
    EXPECT_TRUE(image->inq_has_changed());
}

TEST(Assets, UnusedImagesGoAndUnusedSoundsStay) {
    KRVAssetManager m;
    m.create_and_add_asset("/img/a.tif", 0);
    m.create_and_add_asset("/img/b.tif", 0);
    m.create_and_add_asset("/snd/s.wav", 2);
    m.mark_all_unused();
    m.lookup_asset(1, 0)->set_used_flag(true);
    // Both the first image and the sound are unused here, but the result counts just the image,
    // since sounds are kept whatever their flag says.
    EXPECT_EQ(m.remove_unused_assets(), 1);
    EXPECT_EQ(m.lookup_asset(0, 0), nullptr);
    EXPECT_NE(m.lookup_asset(1, 0), nullptr);
    EXPECT_NE(m.lookup_asset(0, 2), nullptr);
    // Tags are never handed out again.
    EXPECT_EQ(m.create_and_add_asset("/img/c.tif", 0)->inq_tag(), 2u);
}

TEST(Assets, RasterAssetsHoldImageIdsInBothProviders) {
    KRVAssetManager m;
    auto* image = static_cast<RasterAsset*>(m.create_and_add_asset("/img/a.tif", 0));
    ASSERT_GE(image->inq_mipmap_id_8(), 0);
    ASSERT_GE(image->inq_mipmap_id_16(), 0);
    EXPECT_EQ(inq_bitmap_provider_8()->inq_path(image->inq_mipmap_id_8()), "/img/a.tif");
    EXPECT_EQ(inq_bitmap_provider_16()->inq_path(image->inq_mipmap_id_16()), "/img/a.tif");
}

TEST(Assets, LevelsTakeTheRegistrationSettingWhenMade) {
    // Whether the default was set at all is kept apart from its value, so that an absent setting
    // is removed again at the end and not left behind as an explicit false.
    bool was_set = KRVDefaults::inq_is_set("PigmoraEditRegistration");
    bool old = KRVDefaults::inq_default("PigmoraEditRegistration", false);
    KRVDefaults::set_default("PigmoraEditRegistration", true);
    KRVAssetManager m;
    auto* level = static_cast<LevelAsset*>(m.create_and_add_asset("/lev", 1));
    EXPECT_TRUE(level->inq_registration_editable());
    if (was_set) {
        KRVDefaults::set_default("PigmoraEditRegistration", old);
    } else {
        KRVDefaults::remove_default("PigmoraEditRegistration");
    }
}

TEST(Assets, MissingImageWithoutAFinderIsPrintedAndKeepsItsPath) {
    // A finder left by an earlier test would be asked for a replacement, and the message expected
    // below would not be printed.
    delete_file_finder();
    KRVAssetManager m;
    BaseSceneAsset* image = m.create_and_add_asset("/no/such/image.tif", 0);
    // Flushing before the capture keeps earlier buffered output out of it, and flushing again
    // before reading it pushes the message through. The exact comparison below needs both.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(image->check_for_lost_file());
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "MISSING IMAGE FILE : /no/such/image.tif\n");
    EXPECT_EQ(image->inq_local_path(), "/no/such/image.tif");
    EXPECT_FALSE(image->inq_has_changed());
}

// Answers a fixed replacement, or asks to abort.
class FixedFinder : public BaseFileFinder {
  public:
    FixedFinder(const char* answer, bool abort) : m_answer(answer), m_abort(abort) {}
    KRVString find_and_check_file(const KRVString&, const KRVString& prompt, bool* abort) override {
        // Each prompt is recorded so that a test can check both its wording and how often the
        // finder was asked.
        prompts.push_back(prompt.str());
        *abort = m_abort;
        return m_answer;
    }
    std::vector<std::string> prompts;

  private:
    KRVString m_answer;
    bool m_abort;
};

TEST(Assets, AFinderReplacesALostFileOrAbortsTheLoad) {
    KRVAssetManager m;
    auto* image = static_cast<RasterAsset*>(m.create_and_add_asset("/lost/a.tif", 0));
    auto* finder = new FixedFinder("/found/a.tif", false);
    set_file_finder(finder);
    // The result says whether to abort the load, not whether the file was lost: a replaced file
    // gives false, as does a missing one with no finder.
    EXPECT_FALSE(image->check_for_lost_file());
    EXPECT_EQ(finder->prompts, std::vector<std::string>{"Replace lost image"});
    EXPECT_EQ(image->inq_local_path(), "/found/a.tif");
    EXPECT_TRUE(image->inq_has_changed());
    // The provider must know the new path under the image's id, or the pixels would still be
    // sought at the lost one.
    EXPECT_EQ(inq_bitmap_provider_8()->inq_path(image->inq_mipmap_id_8()), "/found/a.tif");

    BaseSceneAsset* level = m.create_and_add_asset("/lost/level", 1);
    set_file_finder(new FixedFinder("/elsewhere", true));
    EXPECT_TRUE(level->check_for_lost_file());
    // On an abort the finder's answer is ignored, so the level keeps its old path although
    // "/elsewhere" was returned.
    EXPECT_EQ(level->inq_local_path(), "/lost/level");
    delete_file_finder();
}

using AssetLists = SceneFolderTest;

TEST_F(AssetLists, KvdListsHoldOneReferencePerAssetWithItsTag) {
    KRVAssetManager m;
    m.import_asset(file_at("/img/a.tif"), 0, 0);
    m.import_asset(file_at("/img/f.tif"), 0, 5);
    m.import_asset(file_at("/snd/s.wav"), 2, 3);
    std::string folder = path("lists");
    std::filesystem::create_directory(folder);
    { std::ofstream(folder + "/kvd") << TransitionalAssets::make_kvd_text(&m, folder.c_str()); }
    // The stream above is a temporary, destroyed at the end of its statement, so the text is fully
    // on disk before it is read here.
    KRVFile read(folder.c_str(), false, true);
    std::unique_ptr<KRVFileReferenceList> images = read.inq_reference_list_value("Images");
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->inq_size(), 2u);
    EXPECT_EQ(images->inq_at(0).inq_int_value(), 0);
    EXPECT_EQ(images->inq_at(1).inq_int_value(), 5);
    EXPECT_EQ(images->inq_at(1).inq_target().inq_local_path(), "/img/f.tif");
    // A type without assets still gets its list, as an empty one. A null result would mean that
    // the list is missing, which load_asset_manager treats as damage.
    for (const char* key : {"Levels", "Sounds", "Models"}) {
        EXPECT_NE(read.inq_reference_list_value(key), nullptr) << key;
    }
    EXPECT_EQ(read.inq_reference_list_value("Sounds")->inq_size(), 1u);
    EXPECT_EQ(read.inq_reference_list_value("Levels")->inq_size(), 0u);

    // Loading the folder rebuilds the same assets under the same tags.
    XSheetStoreController store;
    ASSERT_TRUE(store.open_folder(folder.c_str(), 0));
    std::unique_ptr<KRVAssetManager> back(TransitionalAssets::load_asset_manager(&store));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_asset_count_for_type(0), 6u);
    EXPECT_EQ(back->lookup_asset(5, 0)->inq_local_path(), "/img/f.tif");
    EXPECT_EQ(back->lookup_asset(3, 2)->inq_local_path(), "/snd/s.wav");
}

// Writes the asset manager the way older versions stored it in "Assets":
// for types 0, 1 and 2 the dictionary and the next tag.
class OldAssetManagerWriter : public KRVObject {
  public:
    // Answering with the real manager's descriptor makes the class header name KRVAssetManager, so
    // the reader builds that class from the bytes storer writes.
    const ClassDescriptor* inq_class_descriptor() const override {
        return KRVAssetManager::inq_class_descriptor_s();
    }
    void storer(KRVOStream& os) override {
        // The order is the format: the base object, then a dictionary and its next tag for each
        // type in turn. The image has tag 4 but the next tag is 9, which shows that the stored
        // number is used on loading and not worked out as 4 + 1.
        KRVObject::storer(os);
        NameKeyDictionary images(128, true);
        KRVFile file;
        file.set_universal_or_legacy_path("C:\\art\\bg.tif");
        images.add(4, new RasterAsset(4, 0, file));
        NameKeyDictionary levels(128, true);
        NameKeyDictionary sounds(128, true);
        os.insert_with_class_hdr(&images);
        os << 9;
        os.insert_with_class_hdr(&levels);
        os << 0;
        os.insert_with_class_hdr(&sounds);
        os << 0;
    }
};

TEST_F(AssetLists, OlderFoldersWithoutKvdReadTheAssetsPart) {
    std::string folder = path("old");
    std::filesystem::create_directory(folder);
    {
        OldAssetManagerWriter old;
        BinOStream os((folder + "/Assets").c_str(), 1, -1);
        os.insert_with_class_hdr(&old);
        ASSERT_TRUE(os.close_stream());
    }
    XSheetStoreController store;
    ASSERT_TRUE(store.open_folder(folder.c_str(), 0));
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    std::unique_ptr<KRVAssetManager> m(TransitionalAssets::load_asset_manager(&store));
    std::fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ui.inq_questions().empty());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(out.find("Read user name : bg.tif\nRead file name : /art/bg.tif\n"),
              std::string::npos)
        << out;
    BaseSceneAsset* image = m->lookup_asset(4, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->inq_local_path(), "/art/bg.tif");
    // An image read from "Assets" has no bitmap id yet, unlike one made by create_and_add_asset,
    // whose ids are 0 or more.
    EXPECT_EQ(static_cast<RasterAsset*>(image)->inq_mipmap_id_8(), -1);
    EXPECT_EQ(m->inq_asset_count_for_type(0), 9u);
    EXPECT_TRUE(m->inq_needs_saving());

    // A "kvd" beside it wins.
    KRVAssetManager listed;
    listed.import_asset(file_at("/new/a.tif"), 0, 1);
    {
        std::ofstream(folder + "/kvd")
            << TransitionalAssets::make_kvd_text(&listed, folder.c_str());
    }
    std::unique_ptr<KRVAssetManager> from_kvd(TransitionalAssets::load_asset_manager(&store));
    ASSERT_NE(from_kvd, nullptr);
    // The two sources are not merged: tag 4 exists only in "Assets", so it is absent once "kvd" is
    // read.
    EXPECT_EQ(from_kvd->lookup_asset(4, 0), nullptr);
    EXPECT_EQ(from_kvd->lookup_asset(1, 0)->inq_local_path(), "/new/a.tif");
}

TEST_F(AssetLists, AFolderWithNeitherListFailsTheStore) {
    std::string folder = path("none");
    std::filesystem::create_directory(folder);
    XSheetStoreController store;
    ASSERT_TRUE(store.open_folder(folder.c_str(), 0));
    EXPECT_EQ(TransitionalAssets::load_asset_manager(&store), nullptr);
    EXPECT_TRUE(store.inq_has_failed());
    ASSERT_EQ(ui.inq_questions().size(), 1u);
    // The alert names "Assets" because that part is the fallback, tried once no "kvd" is found.
    EXPECT_EQ(ui.inq_questions()[0].message,
              "Could not open the file Assets.  Contact your system administrator.");
}

}  // namespace
