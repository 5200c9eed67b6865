// What the exposure sheet's tracks learn from the scene that holds them:
// trimmed frame numbers and image assets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "coversheet/CoverSheet.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVString.h"
#include "scene/KRVAssetManager.h"
#include "scene/KRVScene.h"
#include "scene/RasterAsset.h"
#include "scene/SceneSheetServices.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumberColumn.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/RatioColumnData.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/tests/OldNumericTrack.h"

namespace {

// Installs the scene's services for one test and puts back what was there.
struct InstalledServices {
    // The initializer list runs before the body, so the services in place are remembered before
    // install_s replaces them; read any later, the destructor would put back the scene's own.
    InstalledServices() : m_old(XSheetSceneServices::inq_installed()) {
        SceneSheetServices::install_s();
    }
    // An ASSERT that fails returns from the test early, and this still runs then. Tests declare
    // the guard before the scene, so the scene is destroyed first, while the services are still
    // installed.
    ~InstalledServices() { XSheetSceneServices::install(m_old); }
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

  private:
    XSheetSceneServices* m_old;
};

// With a start trim of 2 the key of frame f must read f - 2: four frames give -1, 0, 1 and 2, so
// trimmed frames count down through zero instead of being left blank.
TEST(SceneSheetServices, FrameNumbersCountAfterTheStartTrim) {
    InstalledServices installed;
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    ASSERT_EQ(sheet->inq_scene(), scene.get());
    sheet->set_length(4);
    auto* column = new FrameNumberColumn();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    // The test adds no track of its own, so the column has to come with one at position 0; the
    // cast is unchecked and relies on that track being a FrameNumberSubColumn.
    auto* track = static_cast<FrameNumberSubColumn*>(column->inq_sub_column_list()->inq_at(0));

    scene->inq_cover_sheet()->set_start_trim_frames(2);
    track->reset_frame_numbers();
    const char* expected[] = {"-1", "0", "1", "2"};
    int i = 0;
    for (KeyCell* k = track->inq_first_key(); k != nullptr; k = k->inq_next_key(), ++i) {
        // A fifth key would read past the end of expected, so the test has to stop here rather
        // than carry on.
        ASSERT_LT(i, 4);
        EXPECT_EQ(k->inq_data()->inq_string()->str(), expected[i]);
    }
    // Catches too few keys, which the loop alone would let pass.
    EXPECT_EQ(i, 4);
}

// Follows one file name through the scene: naming the file gives the key's data a tag, the tag
// finds the asset in the scene's manager, and the data must answer that same asset.
TEST(SceneSheetServices, ImageKeysBecomeRasterAssetsOfTheScene) {
    InstalledServices installed;
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(6);
    auto* column = new Column();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    auto* track = new RasterSeqSubColumn();
    track->init_after_construction();
    column->add_sub_column(track, nullptr);
    auto* data = static_cast<RasterSeqCellData*>(track->make_key(1)->inq_data());
    data->set_file_name(KRVString("/shots/bg.0001.tif"));
    // A negative tag would turn into a huge asset number in the cast to unsigned long below.
    ASSERT_GE(data->inq_tag(), 0);
    BaseSceneAsset* asset =
        scene->inq_asset_manager()->lookup_asset(static_cast<unsigned long>(data->inq_tag()), 0);
    // The cast gives null for a missing asset as well as for one of another class, so this one
    // check covers both before asset is used.
    ASSERT_NE(dynamic_cast<RasterAsset*>(asset), nullptr);
    EXPECT_EQ(asset->inq_local_path().str(), "/shots/bg.0001.tif");
    EXPECT_EQ(data->inq_asset(), asset);
    EXPECT_EQ(data->inq_string()->str(), asset->inq_user_name().str());
    // Cleared first, so that a set flag afterwards can only come from mark_used_assets.
    asset->set_used_flag(false);
    track->mark_used_assets();
    EXPECT_TRUE(asset->inq_used_flag());
}

// Nothing here calls reset_frame_numbers: changing the trim on the cover sheet must renumber the
// track by itself.
TEST(SceneSheetServices, ATrimChangeRenumbersFrameNumberTracks) {
    InstalledServices installed;
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(3);
    auto* column = new FrameNumberColumn();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    auto* track = static_cast<FrameNumberSubColumn*>(column->inq_sub_column_list()->inq_at(0));

    auto texts = [&] {
        std::vector<std::string> out;
        for (KeyCell* k = track->inq_first_key(); k != nullptr; k = k->inq_next_key()) {
            out.push_back(k->inq_data()->inq_string()->str());
        }
        return out;
    };
    scene->inq_cover_sheet()->set_start_trim_frames(1);
    EXPECT_EQ(texts(), (std::vector<std::string>{"0", "1", "2"}));
    // Lowering the trim must renumber as well: frame 1 goes from 1 - 1 = 0 back to 1 - 0 = 1.
    scene->inq_cover_sheet()->set_start_trim_frames(0);
    EXPECT_EQ(texts(), (std::vector<std::string>{"1", "2", "3"}));
}

TEST(SceneLoadCompletion, ColumnRatiosOfOlderScenesBecomeRatioedKeys) {
    // A target track ratioed to a source as an older version stored it.
    BinOStream os;
    // The two numbers return in the last check as the addend 1.0 and the factor 2.0 of the ratio.
    ASSERT_TRUE(old_tracks::write_ratioed_pair_v126(os, 1.0, 2.0));
    KRVIStream is(os.inq_bytes());
    // The source must be read before the target, in the order of the stream. Both are plain
    // pointers until the column takes them.
    NumericSubColumn* source = NumericSubColumn::read_owned_from(is);
    NumericSubColumn* target = NumericSubColumn::read_owned_from(is);
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(target, nullptr);

    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    XSheet* sheet = scene->inq_xsheet();
    sheet->set_length(10);
    auto* column = new Column();
    column->init_after_construction();
    sheet->add_column(column, nullptr);
    column->add_sub_column(source, nullptr);
    column->add_sub_column(target, source);
    // One key of 4.0 at frame 1 is all the source has, so its value is expected to hold through
    // frame 10.
    auto* k = static_cast<NumericKeyCell*>(source->make_key(1));
    dynamic_cast<BaseNumericCellData*>(k->inq_data())->set_element(0, 4.0);
    // Proves that the old column ratio survived reading; otherwise finding it gone after the load
    // would show nothing.
    ASSERT_TRUE(target->inq_column_ratio());

    // This call does the conversion, so both tracks are put into the sheet before it. False means
    // that the load was not aborted.
    EXPECT_FALSE(scene->load_finished_with_abort());
    EXPECT_FALSE(target->inq_column_ratio());
    auto* key = static_cast<NumericKeyCell*>(target->inq_first_key());
    ASSERT_NE(key, nullptr);
    ASSERT_TRUE(key->inq_is_ratioed());
    EXPECT_EQ(key->inq_ratio_data()->inq_source_column(), source);
    // Covers the key's own frame, a later one and the last of the sheet; each must give 2.0 * 4.0
    // + 1.0 = 9.0.
    for (int f : {1, 5, 10}) {
        EXPECT_DOUBLE_EQ(target->inq_element(0, f), 2.0 * 4.0 + 1.0) << f;
    }
}

}  // namespace
