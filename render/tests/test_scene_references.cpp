// Listing the files a scene folder refers to, directly and through the
// documents it refers to.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/krvlib/KRVFile.h"
#include "render/SceneReferenceLister.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Gives the listed paths as plain strings in the order the lister returns them. A failed listing
// is reported through EXPECT with its error text, and the test goes on with what came back.
std::vector<std::string> listed(const std::string& scene, bool direct_only) {
    std::vector<KRVString> files;
    KRVString error;
    EXPECT_TRUE(SceneReferenceLister::list(KRVString(scene), direct_only, &files, &error))
        << error.str();
    std::vector<std::string> out;
    for (const KRVString& f : files) {
        out.push_back(f.str());
    }
    return out;
}

}  // namespace

// The scene names the level once and the picture bg twice; the level names paint and the scene
// itself. The direct listing must give 2 files, the level and bg, and the full one 3.
TEST(SceneReferences, DirectAndIndirectReferencesEachListedOnce) {
    ScratchFolder folder;
    std::string dir = folder.path();
    ASSERT_FALSE(dir.empty());
    const std::string scene = dir + "/shot.scene", level = dir + "/ball.level",
                      bg = dir + "/bg.tif", paint = dir + "/paint.tif";
    std::ofstream(bg) << "x";
    std::ofstream(paint) << "x";
    KRVFile level_file{KRVString(level)};
    level_file.add_reference("Drawings", KRVFile(KRVString(paint)));
    // A cycle back to the scene ends the walk rather than looping.
    level_file.add_reference("Scenes", KRVFile(KRVString(scene)));
    ASSERT_TRUE(level_file.save_kvd());
    std::unique_ptr<KRVScene> empty(KRVScene::inq_unsetup_scene());
    ASSERT_TRUE(empty->save_to_file(KRVString(scene), true, false, false));
    // Opened after the scene was saved, so that the references are added to the folder as stored.
    KRVFile scene_file{KRVString(scene)};
    scene_file.add_reference("Levels", KRVFile(KRVString(level)));
    scene_file.add_reference("Images", KRVFile(KRVString(bg)));
    scene_file.add_reference("Images", KRVFile(KRVString(bg)));
    ASSERT_TRUE(scene_file.save_kvd());

    const std::vector<std::string> direct = listed(scene, true);
    EXPECT_EQ(direct.size(), 2u);
    const std::vector<std::string> all = listed(scene, false);
    // ASSERT rather than EXPECT, since the next line reads the third entry. Paint comes last
    // because it is reached only through the level.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2], paint);

    std::vector<KRVString> files;
    KRVString error;
    // A folder without a scene.
    EXPECT_FALSE(SceneReferenceLister::list(KRVString(level), false, &files, &error));
    EXPECT_FALSE(error.is_null());
    std::filesystem::remove_all(dir);
}
