/*
 * Exercises cover sheets, trims, cameras and field charts, partly on a CoverSheet with a null
 * scene and partly on whole scenes from inq_unsetup_scene. Stream tests write into a BinOStream
 * and read the bytes back through KRVIStream; older layouts come from two writer classes that
 * present the real class's descriptor but write their items by hand. The store controller and the
 * cover-sheet defaults are shared between tests, so a test that changes them has to leave them
 * usable for the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "coversheet/CameraWatcher.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/CoverSheetDefaults.h"
#include "coversheet/FieldChartWatcher.h"
#include "coversheet/KRVCamera.h"
#include "coversheet/KRVFieldChart.h"
#include "coversheet/TrimmedXSheetConverter.h"
#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVIdentity.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "scene/KRVScene.h"
#include "tests/fixtures/ScratchFolder.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/store_control/XSheetStoreController.h"

namespace {

// Writes the cover with its class header into memory and reads a separate object back, which the
// caller owns. A stream error fails the test without stopping it, so a caller that uses the result
// must check it for null first.
std::unique_ptr<CoverSheet> round_trip(CoverSheet* cover) {
    BinOStream os;
    os.insert_with_class_hdr(cover);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CoverSheet> back(CoverSheet::read_owned_from(is));
    EXPECT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    return back;
}

// One conversion: size is entered while style from is set, and expected is what the size reads
// after the switch to style to.
struct StyleCase {
    int size;
    FieldChartStyle from;
    FieldChartStyle to;
    int expected;
};

// The conversion is not a plain change of unit, which would turn 12 inches into about 305 mm. The
// sample pairs fit 20 * size - 100: 12 gives 140 and 16 gives 220. The 5000-centre style counts in
// the same unit as the standard one, so 12 stays 12 between them.
TEST(CoverSheet, FieldChartStyleConvertsTheFieldSizeBetweenInchesAndMillimetres) {
    const StyleCase cases[] = {
        {12, krv_field_chart_standard, krv_field_chart_japanese, 140},
        {140, krv_field_chart_japanese, krv_field_chart_standard, 12},
        {12, krv_field_chart_5000_center, krv_field_chart_japanese, 140},
        {12, krv_field_chart_standard, krv_field_chart_5000_center, 12},
        {16, krv_field_chart_standard, krv_field_chart_japanese, 220},
    };
    for (const StyleCase& c : cases) {
        CoverSheet cover(nullptr);
        // The starting style goes in before the size, so that the size is taken in that style's
        // unit and just the second switch converts the value under test.
        cover.set_field_chart_style(c.from);
        cover.set_field_size(c.size);
        cover.set_field_chart_style(c.to);
        EXPECT_EQ(cover.inq_field_size(), c.expected) << c.size << " " << c.from << "->" << c.to;
    }
}

TEST(CoverSheet, FieldSizesOutsideTheRangeAreRefused) {
    CoverSheet cover(nullptr);
    // One cover serves the whole loop, so 12 is its starting size surviving each refusal. 1 and
    // 1000 are refused and 999 is accepted, which fixes the upper limit exactly.
    for (int size : {1, 0, -5, 1000, 5000}) {
        cover.set_field_size(size);
        EXPECT_EQ(cover.inq_field_size(), 12) << size;
    }
    cover.set_field_size(999);
    EXPECT_EQ(cover.inq_field_size(), 999);
}

TEST(CoverSheet, ApprovalsRecordWhoAndWhenAndAWithdrawalKeepsThem) {
    CoverSheet cover(nullptr);
    cover.set_approval(true, 3);
    EXPECT_TRUE(cover.inq_approval(3)->inq_approved());
    EXPECT_EQ(cover.inq_approval(3)->inq_approver(), get_user_login_name());
    // Held as a separate value, because the approval object is changed by the withdrawal below and
    // the date has to be compared with what it was before.
    KRVDate date = cover.inq_approval(3)->inq_date();
    cover.set_approval(false, 3);
    EXPECT_FALSE(cover.inq_approval(3)->inq_approved());
    EXPECT_EQ(cover.inq_approval(3)->inq_approver(), get_user_login_name());
    EXPECT_EQ(cover.inq_approval(3)->inq_date().inq_date_string(0), date.inq_date_string(0));
    // Valid approvals are 0 to 8. The loop below shows that neither out-of-range call landed in a
    // real slot; slot 3 is false there because its approval was withdrawn above.
    cover.set_approval(true, 9);
    cover.set_approval(true, -1);
    EXPECT_EQ(cover.inq_approval(9), nullptr);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(cover.inq_approval(i)->inq_approved(), false) << i;
    }
}

// Type and ratio drive each other: picking a type overwrites the ratio with that type's own, while
// setting a ratio drops the type to 0, the user-defined one. The expected ratio for type 2 is
// asked from inq_ratio_for_camera, so the test follows that function if its values change.
TEST(CoverSheet, CameraTypesSetTheRatioAndARatioMakesTheTypeUserDefined) {
    CoverSheet cover(nullptr);
    cover.set_aspect_ratio(1.85);
    EXPECT_EQ(cover.inq_camera_type(), 0);
    EXPECT_DOUBLE_EQ(cover.inq_aspect_ratio(), 1.85);
    cover.set_camera_type(static_cast<CameraType>(2));
    EXPECT_DOUBLE_EQ(cover.inq_aspect_ratio(), inq_ratio_for_camera(2));
    cover.set_field_chart_ratio(1.5);
    EXPECT_EQ(cover.inq_field_chart_type(), 0);
    EXPECT_DOUBLE_EQ(cover.inq_field_chart_ratio(), 1.5);
}

TEST(CoverSheet, TextsOutsideTheEighteenAreIgnored) {
    CoverSheet cover(nullptr);
    // Index 17 is the last of the eighteen texts; 18 and -1 fall just outside on either side, and
    // reading 18 gives a null string.
    cover.set_string("Shot 4", 17);
    cover.set_string("lost", 18);
    cover.set_string("lost", -1);
    EXPECT_EQ(cover.inq_string(17), "Shot 4");
    EXPECT_TRUE(cover.inq_string(18).is_null());
}

TEST(CoverSheet, StreamRoundTripKeepsEveryValue) {
    // A cover from a real scene is needed here, since trims set on a cover without a scene read
    // back as 0.
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    CoverSheet* cover = scene->inq_cover_sheet();
    cover->set_string("Company", 0);
    cover->set_string("Scene 9", 2);
    cover->set_approval(true, 8);
    cover->set_frame_rate(25);
    cover->set_length_units(CoverSheet::length_units_feet);
    cover->set_aspect_ratio(1.85);
    cover->set_field_chart_style(krv_field_chart_5000_center);
    cover->set_field_size(16);
    cover->set_unit_offset(250.0);
    // Start and end differ, so that a swap of the two in the stream would show.
    cover->set_start_trim_frames(3);
    cover->set_end_trim_frames(4);
    cover->scene_stamp();

    std::unique_ptr<CoverSheet> back = round_trip(cover);
    ASSERT_NE(back, nullptr);
    // A cover just read counts as unchanged, although the setters above changed the one that was
    // written. The scene is not part of the stream either, and just_loaded_into supplies it later.
    EXPECT_EQ(back->inq_dirty_flags(), 0);
    EXPECT_EQ(back->inq_current_scene(), nullptr);
    EXPECT_EQ(back->inq_string(0), "Company");
    EXPECT_EQ(back->inq_string(2), "Scene 9");
    EXPECT_TRUE(back->inq_approval(8)->inq_approved());
    EXPECT_EQ(back->inq_frame_rate(), 25);
    EXPECT_EQ(back->inq_length_units(), CoverSheet::length_units_feet);
    EXPECT_DOUBLE_EQ(back->inq_aspect_ratio(), 1.85);
    EXPECT_EQ(back->inq_camera_type(), 0);
    EXPECT_EQ(back->inq_field_chart_style(), krv_field_chart_5000_center);
    EXPECT_EQ(back->inq_field_size(), 16);
    EXPECT_DOUBLE_EQ(back->inq_unit_offset(), 250.0);
    EXPECT_EQ(back->inq_scene_stamp_time(), cover->inq_scene_stamp_time());
    EXPECT_EQ(back->inq_coversheet_stamp_user(), cover->inq_coversheet_stamp_user());
    EXPECT_EQ(back->inq_start_trim_frames(), 3);
    EXPECT_EQ(back->inq_end_trim_frames(), 4);
    // The trims follow the sheet only once attached to a scene.
    ASSERT_NE(back->inq_trimmed_xsht_converter(), nullptr);
    EXPECT_EQ(back->inq_trimmed_xsht_converter()->inq_xsheet(), nullptr);
    back->just_loaded_into(scene.get());
    EXPECT_EQ(back->inq_trimmed_xsht_converter()->inq_xsheet(), scene->inq_xsheet());
}

// Writes a cover sheet in the layout of an older system version: no unit
// offset up to 130; no trims up to 141, else the object `trims`.
class OldCoverSheetWriter : public KRVObject {
  public:
    // Borrows both the cover and the trims, which must outlive the write. The version given here
    // only chooses which items are written; the stream has to claim the same number through
    // claim_sys_version_for_tests, or the reader would expect a different layout.
    OldCoverSheetWriter(CoverSheet* cover, int version, KRVObject* trims = nullptr)
        : m_cover(cover), m_version(version), m_trims(trims) {}
    // The class header then names CoverSheet, so read_owned_from builds a real cover from the
    // hand-written items.
    const ClassDescriptor* inq_class_descriptor() const override {
        return CoverSheet::inq_class_descriptor_s();
    }
    void storer(KRVOStream& os) override {
        KRVObject::storer(os);
        // The same time and user are written twice, filling the places of both stamps, so a test
        // using this writer cannot tell one stamp from the other.
        KRVDateAndTime t = m_cover->inq_scene_stamp_time();
        KRVString u = m_cover->inq_scene_stamp_user();
        os.insert_without_class_hdr(&t);
        os.insert_without_class_hdr(&u);
        os.insert_without_class_hdr(&t);
        os.insert_without_class_hdr(&u);
        for (int i = 0; i < CoverSheet::text_count; ++i) {
            os.insert_with_class_hdr(&m_cover->inq_string(i));
        }
        for (int i = 0; i < CoverSheet::approval_count; ++i) {
            os.insert_with_class_hdr(const_cast<Approval*>(m_cover->inq_approval(i)));
        }
        // Fixed values rather than the cover's own. The version 130 test finds 30 again as the
        // frame rate, 10 as the field size, 1.5 as the aspect ratio and 1.25 as the field-chart
        // ratio. Integer and floating-point literals must keep their types, since the type picks
        // what is written.
        os << 0 << 30 << 10 << 1.5 << 0 << 0 << 1.25 << 0;
        // Both limits are exclusive: version 130 writes neither of the two optional items, while
        // version 146 writes the unit offset and then the trims.
        if (m_version > CoverSheet::unit_offset_after_version) {
            os << m_cover->inq_unit_offset();
        }
        if (m_version > CoverSheet::trims_after_version) {
            os.insert_with_class_hdr(m_trims);
        }
    }

  private:
    CoverSheet* m_cover;
    int m_version;
    KRVObject* m_trims;
};

TEST(CoverSheet, OlderStreamsReadWithoutUnitOffsetAndTrims) {
    CoverSheet cover(nullptr);
    cover.set_string("old", 4);
    // The writer leaves this value out at version 130, so the 5000.0 expected below can only be
    // the reader's own default.
    cover.set_unit_offset(1.0);
    OldCoverSheetWriter old(&cover, 130);
    BinOStream os;
    os.claim_sys_version_for_tests(130);
    os.insert_with_class_hdr(&old);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<CoverSheet> back(CoverSheet::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->inq_string(4), "old");
    EXPECT_EQ(back->inq_frame_rate(), 30);
    EXPECT_EQ(back->inq_field_size(), 10);
    EXPECT_DOUBLE_EQ(back->inq_aspect_ratio(), 1.5);
    EXPECT_DOUBLE_EQ(back->inq_field_chart_ratio(), 1.25);
    EXPECT_DOUBLE_EQ(back->inq_unit_offset(), 5000.0);
    // A stream this old brings no converter at all. Attaching the scene creates one with both
    // trims 0, so code that runs between reading and attaching has to allow for null.
    EXPECT_EQ(back->inq_trimmed_xsht_converter(), nullptr);

    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    back->just_loaded_into(scene.get());
    ASSERT_NE(back->inq_trimmed_xsht_converter(), nullptr);
    EXPECT_EQ(back->inq_start_trim_frames(), 0);
    EXPECT_EQ(back->inq_end_trim_frames(), 0);
}

TEST(CoverSheet, ChangedMarkFollowsTheStoreAndStampsTheEdit) {
    XSheetStoreController* store = inq_xs_store_control();
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    CoverSheet* cover = scene->inq_cover_sheet();
    // A new cover counts as changed and carries an edit stamp from the start. The first clearing
    // below works only if the shared store is already tracking changes when the test begins.
    EXPECT_TRUE(cover->inq_needs_saving());
    EXPECT_FALSE(cover->inq_coversheet_stamp_time().is_null());
    cover->set_just_saved();
    EXPECT_FALSE(cover->inq_needs_saving());
    // Writing alone does not count as saved.
    round_trip(cover);
    cover->set_needs_saving();
    round_trip(cover);
    EXPECT_TRUE(cover->inq_needs_saving());
    // Without change tracking a save clears nothing.
    store->set_mode_flags(0);
    cover->set_just_saved();
    EXPECT_TRUE(cover->inq_needs_saving());
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
    cover->set_just_saved();
    // Write-all mode makes the cover report that it needs saving although it was just saved. Going
    // back to change tracking shows that the saved state itself was left alone. That last switch
    // also leaves the shared store in the mode the other tests start from.
    store->set_mode_flags(XSheetStoreController::ModeWriteAll);
    EXPECT_TRUE(cover->inq_needs_saving());
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
    EXPECT_FALSE(cover->inq_needs_saving());
}

TEST(CoverSheet, WithoutASceneTrimsReadZeroAndTheLengthIsAHundred) {
    CoverSheet cover(nullptr);
    // The call is harmless without a scene, but the 4 is not kept.
    cover.set_start_trim_frames(4);
    EXPECT_EQ(cover.inq_start_trim_frames(), 0);
    EXPECT_EQ(cover.inq_end_trim_frames(), 0);
    EXPECT_EQ(cover.inq_scene_length(), 100);
}

TEST(CoverSheet, NewCoverSheetsTakeTheUserDefaultsAndSaveAsDefaultStoresThem) {
    CoverSheetDefaults* defaults = inq_cover_sheet_defaults();
    ASSERT_NE(defaults, nullptr);
    // A full copy, because the test overwrites both the shared defaults object and the central
    // file. The closing lines put the copy back in both places; otherwise later new scenes would
    // start with these test values.
    const CoverSheetDefaults saved = *defaults;

    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    CoverSheet* cover = scene->inq_cover_sheet();
    cover->set_string("Studio", 0);
    cover->set_string("Director", 5);
    cover->set_string("not a default", 2);
    cover->set_frame_rate(30);
    cover->set_field_size(15);
    // The length belongs to the scene's sheet and not to the cover, so this checks that
    // save_as_default fetches it from there.
    scene->inq_xsheet()->set_length(72);
    cover->save_as_default();
    EXPECT_EQ(defaults->inq_production_company(), "Studio");
    EXPECT_EQ(defaults->inq_director_name(), "Director");
    EXPECT_EQ(defaults->inq_scene_length(), 72);

    // A fresh object read from the file proves that the save reached the file and did not merely
    // change the shared object in memory.
    CoverSheetDefaults reread;
    ASSERT_TRUE(reread.read_from_central_file());
    EXPECT_EQ(reread.inq_frame_rate(), 30);

    // The second scene takes texts 0 and 5 from the defaults, but text 2 comes up null because it
    // is not among the texts saved as defaults.
    std::unique_ptr<KRVScene> next(KRVScene::inq_unsetup_scene());
    EXPECT_EQ(next->inq_cover_sheet()->inq_string(0), "Studio");
    EXPECT_EQ(next->inq_cover_sheet()->inq_string(5), "Director");
    EXPECT_TRUE(next->inq_cover_sheet()->inq_string(2).is_null());
    EXPECT_EQ(next->inq_cover_sheet()->inq_frame_rate(), 30);
    EXPECT_EQ(next->inq_cover_sheet()->inq_field_size(), 15);
    EXPECT_EQ(next->inq_scene_length(), 72);

    *defaults = saved;
    ASSERT_TRUE(defaults->store_in_central_file());
}

TEST(Trims, FramesMapBetweenRealAndTrimmedNumbers) {
    XSheet sheet(nullptr);
    sheet.set_length(100);
    TrimmedXSheetConverter t(&sheet);
    EXPECT_FALSE(t.inq_is_trimmed());
    // Without trims each frame from 1 to the length is active.
    for (int f = 1; f <= 100; ++f) {
        ASSERT_TRUE(t.inq_frame_is_in_active_range(f)) << f;
    }
    t.set_start_trim_frames(5);
    t.set_end_trim_frames(10);
    EXPECT_TRUE(t.inq_is_trimmed());
    // 100 - 5 - 10 = 85 active frames. Real frame 6 is the first after the start trim and so
    // becomes trimmed frame 1.
    EXPECT_EQ(t.inq_active_length(), 85);
    EXPECT_EQ(t.inq_trimmed_frame_nu(6), 1);
    EXPECT_EQ(t.inq_real_frame_nu(1), 6);
    EXPECT_EQ(t.inq_new_real_length(85), 100);
    // Runs from 0 to 101 to include the frame before the first and the one after the last, which
    // belong to none of the three ranges. Inside 1 to 100 each frame falls in exactly one: 1 to 5,
    // 6 to 90 or 91 to 100.
    for (int f = 0; f <= 101; ++f) {
        EXPECT_EQ(t.inq_frame_is_in_start_trim_range(f), f >= 1 && f <= 5) << f;
        EXPECT_EQ(t.inq_frame_is_in_end_trim_range(f), f >= 91 && f <= 100) << f;
        EXPECT_EQ(t.inq_frame_is_in_active_range(f), f >= 6 && f <= 90) << f;
    }
    // The length is read at every call.
    sheet.set_length(120);
    // 120 - 5 - 10, with no call on the converter after the sheet grew.
    EXPECT_EQ(t.inq_active_length(), 105);
}

// Writes a trim converter in the layout of system version 146, which stored
// the exposure sheet with it.
class OldTrimsWriter : public KRVObject {
  public:
    OldTrimsWriter(XSheet* sheet, int start, int end)
        : m_sheet(sheet), m_start(start), m_end(end) {}
    const ClassDescriptor* inq_class_descriptor() const override {
        return TrimmedXSheetConverter::inq_class_descriptor_s();
    }
    // The first two items match TrimmedXSheetConverter::storer; the sheet follows with its class
    // header, as the reading constructor expects for versions below 147.
    void storer(KRVOStream& os) override {
        KRVObject::storer(os);
        os << m_start << m_end;
        os.insert_with_class_hdr(m_sheet);
    }

  private:
    XSheet* m_sheet;
    int m_start;
    int m_end;
};

TEST(Trims, OlderStreamsCarryTheSheetAndNewerOnesLeaveItToTheCoverSheet) {
    XSheet sheet(nullptr);
    sheet.set_length(40);
    OldTrimsWriter old(&sheet, 2, 3);
    BinOStream os;
    // 146 is the last version for which the reader looks for a sheet after the trims.
    os.claim_sys_version_for_tests(146);
    os.insert_with_class_hdr(&old);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<TrimmedXSheetConverter> back(TrimmedXSheetConverter::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(back, nullptr);
    // This sheet was rebuilt from the stream and belongs to the converter, so it is a different
    // object from the local one. Its length of 40 less the trims 2 and 3 gives 35.
    ASSERT_NE(back->inq_xsheet(), nullptr);
    EXPECT_EQ(back->inq_xsheet()->inq_scene_length(), 40);
    EXPECT_EQ(back->inq_active_length(), 35);

    // No version is claimed here, so the current form is written. The converter had a sheet when
    // it was stored, yet the one read back has none, while its start trim of 2 survives.
    TrimmedXSheetConverter now(&sheet);
    now.set_start_trim_frames(2);
    BinOStream os2;
    os2.insert_with_class_hdr(&now);
    KRVIStream is2(os2.inq_bytes());
    std::unique_ptr<TrimmedXSheetConverter> back2(TrimmedXSheetConverter::read_owned_from(is2));
    ASSERT_NE(back2, nullptr);
    EXPECT_EQ(back2->inq_xsheet(), nullptr);
    EXPECT_EQ(back2->inq_start_trim_frames(), 2);
}

// Scenes written before system version 147 stored a copy of the sheet with
// the trims. Once such a scene has loaded, the trims must read the scene's
// own sheet, or every length change after the load goes unseen.
TEST(Trims, AnOldScenesTrimsFollowItsOwnSheetOnceLoaded) {
    ScratchFolder dir;
    ASSERT_FALSE(dir.path().empty());
    // Alive across both saves and loads, so that the last check can show that no question was put
    // to the user.
    KRVScriptedUIServices ui;
    const std::string folder = dir / "old.scene";
    {
        std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
        scene->inq_xsheet()->set_length(48);
        CoverSheet* cover = scene->inq_cover_sheet();
        cover->set_string("old scene", 2);
        // The whole scene is first saved in today's form, and then its CoverSheet part alone is
        // overwritten with the older layout. The block ends before the load, so the first scene
        // and the stream are gone by then.
        ASSERT_TRUE(scene->save_to_file(folder, true, true, false));

        // The cover-sheet part as such a scene wrote it.
        XSheet saved_copy(nullptr);
        saved_copy.set_length(48);
        OldTrimsWriter trims(&saved_copy, 5, 10);
        // The two writers are nested: version 146 makes the cover writer include its trims object,
        // and that object in turn writes the copied sheet.
        OldCoverSheetWriter old(cover, 146, &trims);
        BinOStream os((folder + "/CoverSheet").c_str(), 1, -1);
        os.claim_sys_version_for_tests(146);
        os.insert_with_class_hdr(&old);
        // The stream has to be closed before loading, so that the file is complete when it is
        // read.
        ASSERT_TRUE(os.close_stream());
    }

    std::unique_ptr<KRVScene> scene(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(scene, nullptr);
    CoverSheet* cover = scene->inq_cover_sheet();
    EXPECT_EQ(cover->inq_string(2), "old scene");
    TrimmedXSheetConverter* t = cover->inq_trimmed_xsht_converter();
    ASSERT_NE(t, nullptr);
    // The stored copy is 48 frames long like the scene's own sheet, so the active length of 33
    // would come out the same from either. This pointer check, and the change of length further
    // down, tell them apart.
    EXPECT_EQ(t->inq_xsheet(), scene->inq_xsheet());
    EXPECT_FALSE(t->inq_has_stored_sheet());
    // 5 and 10 were never set on the saved cover, so finding them shows that the overwritten part
    // was the one read.
    EXPECT_EQ(cover->inq_start_trim_frames(), 5);
    EXPECT_EQ(cover->inq_end_trim_frames(), 10);
    EXPECT_EQ(t->inq_active_length(), 33);

    // 60 - 5 - 10 = 45. The active range is now 6 to 50 and the end trim 51 to 60, so frame 50 is
    // the last active one, and 45, which lay in the end trim at length 48, has left it.
    scene->inq_xsheet()->set_length(60);
    EXPECT_EQ(t->inq_active_length(), 45);
    EXPECT_TRUE(t->inq_frame_is_in_active_range(50));
    EXPECT_TRUE(t->inq_frame_is_in_end_trim_range(60));
    EXPECT_FALSE(t->inq_frame_is_in_end_trim_range(45));

    // A save writes the trims in today's form, and they read back the same.
    ASSERT_TRUE(scene->save_to_file(folder, true, true, false));
    std::unique_ptr<KRVScene> back(KRVScene::load_from_file(folder, nullptr));
    ASSERT_NE(back, nullptr);
    TrimmedXSheetConverter* bt = back->inq_cover_sheet()->inq_trimmed_xsht_converter();
    ASSERT_NE(bt, nullptr);
    // The comparison is with the sheet of the newly loaded scene; the first scene still exists
    // here with a sheet of its own.
    EXPECT_EQ(bt->inq_xsheet(), back->inq_xsheet());
    EXPECT_EQ(bt->inq_active_length(), 45);
    EXPECT_TRUE(ui.inq_questions().empty());
}

// Counts the notices that reach it, so a test can tell one call from none or several.
class CountingCameraWatcher : public CameraWatcher {
  public:
    using CameraWatcher::CameraWatcher;
    void aspect_ratio_changed() override { ++calls; }
    int calls = 0;
};

class CountingFieldChartWatcher : public FieldChartWatcher {
  public:
    using FieldChartWatcher::FieldChartWatcher;
    void field_chart_changed() override { ++calls; }
    int calls = 0;
};

// The width stays at 720 and the height is 720 divided by the ratio, centred on the origin. A
// ratio of 4/3 gives 540, hence -270 to 270; a ratio of 2 gives 360, hence a top of 180. Nothing
// is refreshed between the two readings, so the rectangle must follow the cover's current ratio.
TEST(Camera, RectangleFollowsTheCoverSheetRatio) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    scene->inq_cover_sheet()->set_aspect_ratio(4.0 / 3.0);
    KRVRectangle r = scene->inq_camera()->inq_camera_rect();
    EXPECT_DOUBLE_EQ(r.inq_bottom_left().x, -360.0);
    EXPECT_DOUBLE_EQ(r.inq_bottom_left().y, -270.0);
    EXPECT_DOUBLE_EQ(r.inq_top_right().x, 360.0);
    EXPECT_DOUBLE_EQ(r.inq_top_right().y, 270.0);
    scene->inq_cover_sheet()->set_aspect_ratio(2.0);
    EXPECT_DOUBLE_EQ(scene->inq_camera()->inq_camera_rect().inq_top_right().y, 180.0);
    EXPECT_DOUBLE_EQ(KRVCamera::inq_nominal_camera_width(), 720.0);
}

TEST(Camera, WatchersAreToldUntilTheyGo) {
    std::unique_ptr<KRVScene> scene(KRVScene::inq_unsetup_scene());
    KRVCamera* camera = scene->inq_camera();
    KRVFieldChart* chart = scene->inq_field_chart();
    {
        // The watchers live only in this block. Their destruction must detach them, which the
        // counts of 0 after it confirm.
        CountingCameraWatcher a(camera);
        CountingCameraWatcher b(camera);
        CountingFieldChartWatcher c(chart);
        camera->aspect_ratio_changed();
        chart->field_chart_changed();
        EXPECT_EQ(a.calls, 1);
        EXPECT_EQ(b.calls, 1);
        EXPECT_EQ(c.calls, 1);
        EXPECT_EQ(chart->inq_size(), scene->inq_cover_sheet()->inq_field_size());
    }
    EXPECT_EQ(camera->inq_watcher_count(), 0);
    EXPECT_EQ(chart->inq_watcher_count(), 0);
}

TEST(Camera, DeletingACameraWithWatchersReportsAndLetsThemGo) {
    auto camera = std::make_unique<KRVCamera>(nullptr);
    CountingCameraWatcher w(camera.get());
    // Captures just the deletion, so the text searched below comes from the camera's destructor.
    testing::internal::CaptureStderr();
    camera.reset();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Deleting KRVCamera with watchers still attached.\n"), std::string::npos);
    // The watcher outlives its camera, so its pointer must be cleared, or its own destruction at
    // the end of the test would reach for a deleted object.
    EXPECT_EQ(w.inq_camera(), nullptr);
}

}  // namespace
