#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/XSheet.h"

namespace {

// A scene whose only change is its length must still write the sheet: a
// scene with no frame-number track has no track that changes with it.
TEST(SceneLength, ASceneSavedAfterOnlyALengthChangeReloadsWithIt) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.path().empty());
    KRVScriptedUIServices ui;
    const std::string folder = dir / "length.scene";
    {
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        scene->inq_xsheet()->set_length(48);
        // A column with an empty track: nothing in it follows the length.
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text("Col");
        scene->inq_xsheet()->add_column(column, nullptr);
        auto* track = new SubColumn();
        track->init_after_construction();
        column->add_sub_column(track, nullptr);
        ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
    }

    for (int length : {72, 12, 12, 300}) {
        std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
        ASSERT_NE(scene, nullptr) << length;
        ASSERT_FALSE(scene->inq_needs_saving()) << length;
        bool changes = length != scene->inq_scene_length();
        scene->inq_xsheet()->set_length(length);
        // Closing asks to save exactly when the length changed.
        EXPECT_EQ(scene->inq_needs_saving(), changes) << length;
        ASSERT_TRUE(scene->save_to_file(folder, false, true, false)) << length;
        EXPECT_FALSE(scene->inq_needs_saving()) << length;

        std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
        ASSERT_NE(back, nullptr) << length;
        EXPECT_EQ(back->inq_scene_length(), length);
    }
    EXPECT_TRUE(ui.inq_questions().empty());
}

}  // namespace
