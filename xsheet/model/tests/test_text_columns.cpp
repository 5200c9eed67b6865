// Text, frame-number and image-sequence tracks.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringList.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/FrameNumSubColPrefs.h"
#include "xsheet/model/FrameNumberCellData.h"
#include "xsheet/model/FrameNumberColumn.h"
#include "xsheet/model/FrameNumberKeyCell.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqKeyCell.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/TextCellSubColumn.h"
#include "xsheet/model/TextKeyCell.h"
#include "xsheet/model/XSheetSceneServices.h"
#include "xsheet/model/tests/LegacyWriter.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

std::string text_of(BaseCell* cell) {
    const KRVString* s =
        cell != nullptr && cell->inq_data() != nullptr ? cell->inq_data()->inq_string() : nullptr;
    return s != nullptr ? s->str() : std::string("<none>");
}

KeyCell* key_of(SubColumn* sub, int frame) {
    for (KeyCell* k = sub->inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (k->inq_number() == frame) {
            return k;
        }
    }
    return nullptr;
}

// Builds one "frame:text" entry per key in list order, for example "1:-1" for a key on frame 1
// that shows -1. Comparing the whole vector therefore checks the number of keys, their order,
// their frames and their texts in one step.
std::vector<std::string> texts(SubColumn* sub) {
    std::vector<std::string> out;
    for (KeyCell* k = sub->inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        out.push_back(std::to_string(k->inq_number()) + ":" + text_of(k));
    }
    return out;
}

// Scene services of a scene whose cover sheet trims `start` frames, and
// whose asset manager knows image files by tag.
class FakeSceneServices : public XSheetSceneServices {
  public:
    // The two flags have default values, so building an Asset from just a tag and a path leaves
    // both false. The tests read them afterwards to see what the tracks did through the services.
    struct Asset {
        long tag;
        KRVString path;
        bool used = false;
        bool changed = false;
    };

    // With start at 2, frame 1 becomes -1 and frame 3 becomes 1. The result is not clamped at the
    // first visible frame, so zero and negative numbers reach the track.
    bool inq_trimmed_frame_nu(KRVScene*, int frame, int* trimmed) override {
        *trimmed = frame - start;
        return true;
    }
    // Each call adds a new asset with the next tag, even for a path that is already in the list,
    // so `created` counts registrations and not distinct files. The vector holds the assets
    // through unique_ptr because the handles given out are their addresses, which must stay valid
    // when the vector grows.
    RasterAsset* create_and_add_raster_asset(KRVScene*, const KRVString& path) override {
        assets.push_back(std::make_unique<Asset>(Asset{next_tag++, path}));
        ++created;
        return handle(assets.back().get());
    }
    // A plain search by tag that gives null for an unknown one. It leaves `created` alone, which
    // lets a test tell finding an asset from registering it again.
    RasterAsset* lookup_raster_asset(KRVScene*, long tag) override {
        for (auto& a : assets) {
            if (a->tag == tag) {
                return handle(a.get());
            }
        }
        return nullptr;
    }
    long inq_tag(RasterAsset* a) override { return of(a)->tag; }
    KRVString inq_local_path(RasterAsset* a) override { return of(a)->path; }
    // The "img " prefix makes the user name differ from the path, so a test can see which of the
    // two a cell shows.
    KRVString inq_user_name(RasterAsset* a) override { return KRVString("img ") + of(a)->path; }
    void set_used_flag(RasterAsset* a, bool used) override { of(a)->used = used; }
    bool inq_has_changed(RasterAsset* a) override { return of(a)->changed; }
    void set_has_changed(RasterAsset* a, bool changed) override { of(a)->changed = changed; }
    bool check_for_lost_file(RasterAsset*) override { return false; }

    // The handle is the address of an Asset under another type. It may be passed around and
    // compared with null, but it has to go back through of() before anything is read from it.
    static RasterAsset* handle(Asset* a) { return reinterpret_cast<RasterAsset*>(a); }
    static Asset* of(RasterAsset* a) { return reinterpret_cast<Asset*>(a); }

    int start = 0;
    // Tags start at 40 so that they can't be mistaken for positions in `assets`: the first asset
    // has index 0 and tag 40, the second index 1 and tag 41.
    long next_tag = 40;
    int created = 0;
    std::vector<std::unique_ptr<Asset>> assets;
};

// Installs services for one test and removes them afterwards.
struct ServicesGuard {
    // The services pointer is shared by the whole program and is not owned here. Declare the
    // services first, then the guard, then the sheet: destruction runs the other way round, so the
    // sheet goes while the services are still installed and the services go last.
    explicit ServicesGuard(XSheetSceneServices* s) { XSheetSceneServices::install(s); }
    // Installs null and does not bring back an earlier pointer, so two guards must not be nested:
    // the end of the inner one would leave the outer scope without services.
    ~ServicesGuard() { XSheetSceneServices::install(nullptr); }
    // A copy would remove the services when it was destroyed, while the first guard was still in
    // use.
    ServicesGuard(const ServicesGuard&) = delete;
    ServicesGuard& operator=(const ServicesGuard&) = delete;
};

// Stands for a scene: the tracks pass it to the services and never look
// inside it.
KRVScene* fake_scene() {
    // The address of a static is non-null and the same on each call, so a sheet and a direct call
    // to the services can be given the same scene.
    static int token = 0;
    return reinterpret_cast<KRVScene*>(&token);
}

// Checks each number in formats 1 to 5 against texts worked out by hand. Formats 2 and 3 split by
// 16: 35 is 2 * 16 + 3, hence "2- 3" and "2' 3". Format 5 splits by 24 and then by 60: 1500 is 62
// * 24 + 12, and 62 is 1 * 60 + 2, hence "1: 2.12".
TEST(FrameNumbers, TextsInTheFiveFormats) {
    struct Case {
        int number;
        const char* texts[5];
    };
    // The rows sit on the edges of the formats. In format 4 the count within a group runs from 1
    // to 16, so both 16 and 0 show "16" and not "0". For -3 the division gives 0 and the remainder
    // keeps its sign, so the last part reads -3. One-digit parts are padded with a space.
    const Case cases[] = {
        {35, {"35", "2- 3", "2' 3", "3", "0: 1.11"}},
        {16, {"16", "1- 0", "1' 0", "16", "0: 0.16"}},
        {1500, {"1500", "93-12", "93'12", "12", "1: 2.12"}},
        {0, {"0", "0- 0", "0' 0", "16", "0: 0. 0"}},
        {-3, {"-3", "0- -3", "0' -3", "-3", "0: 0.-3"}},
    };
    for (const Case& c : cases) {
        for (int f = 1; f <= 5; ++f) {
            EXPECT_EQ(FrameNumberCellData::format_number(c.number, FrameNumberFormat(f)).str(),
                      c.texts[f - 1])
                << c.number << " in format " << f;
        }
        // A format number past the fifth gives an empty text.
        EXPECT_EQ(FrameNumberCellData::format_number(c.number, FrameNumberFormat(6)).str(), "");
    }
}

// Ties the keys of a frame-number track to its length: shortening drops the keys at the end and
// lengthening adds numbered ones. The keys belong to the track, so a key can be neither removed
// nor edited by itself.
TEST(FrameNumbers, OneKeyOnEveryFrameFollowsTheLength) {
    FrameNumberSubColumn track;
    EXPECT_EQ(track.inq_format(), frame_format_frames);
    EXPECT_EQ(track.inq_type(), 7u);
    track.set_length(3);
    EXPECT_EQ(texts(&track), (std::vector<std::string>{"1:1", "2:2", "3:3"}));
    track.set_length(2);
    EXPECT_EQ(texts(&track), (std::vector<std::string>{"1:1", "2:2"}));
    track.set_length(4);
    EXPECT_EQ(texts(&track), (std::vector<std::string>{"1:1", "2:2", "3:3", "4:4"}));
    // The shortest length that is accepted is 1.
    EXPECT_FALSE(track.can_set_length(0));
    EXPECT_TRUE(track.can_set_length(1));
    EXPECT_FALSE(track.can_remove_key(track.inq_first_key()));
    EXPECT_FALSE(static_cast<FrameNumberKeyCell*>(track.inq_first_key())->is_editable());
    EXPECT_EQ(track.inq_first_key()->inq_type(), 7u);
    EXPECT_NE(dynamic_cast<FrameNumberCellData*>(track.inq_first_key()->inq_data()), nullptr);

    // Changing the format rewrites the texts of keys that already exist: frame 3 goes from "3" to
    // "0- 3".
    track.set_format(frame_format_feet_frames);
    EXPECT_EQ(text_of(key_of(&track, 3)), "0- 3");
    // The search gives 0 although the key on frame 3 shows that digit.
    EXPECT_EQ(track.find(KRVString("3"), 1, 1), 0);
    EXPECT_EQ(track.inq_default_header_string().str(), "");

    // Preferences carry the format without renumbering.
    std::unique_ptr<SubColPrefs> prefs(track.create_preferences_object());
    ASSERT_NE(dynamic_cast<FrameNumSubColPrefs*>(prefs.get()), nullptr);
    EXPECT_EQ(static_cast<FrameNumSubColPrefs*>(prefs.get())->inq_format(), 2);
    // This track gets its keys while it still has the plain format. After the preferences are
    // applied it reports the new format, yet frame 2 still shows "2" where set_format would have
    // led to "0- 2".
    FrameNumberSubColumn other;
    other.set_length(2);
    other.apply_preferences_object(prefs.get());
    EXPECT_EQ(other.inq_format(), frame_format_feet_frames);
    EXPECT_EQ(text_of(key_of(&other, 2)), "2");
}

TEST(FrameNumbers, AFrameNumberColumnInASceneCountsAfterTheStartTrim) {
    FakeSceneServices services;
    // The trim is set before the column joins the sheet, because the keys are numbered through the
    // services. With a trim of 2, frames 1 to 4 get -1, 0, 1 and 2.
    services.start = 2;
    ServicesGuard guard(&services);
    XSheet sheet(fake_scene());
    sheet.set_length(4);
    auto* column = new FrameNumberColumn();
    column->init_after_construction();
    sheet.add_column(column, nullptr);
    // No track was added by hand: the frame-number column comes with its own, at index 0.
    auto* track = static_cast<FrameNumberSubColumn*>(column->inq_sub_column_list()->inq_at(0));
    ASSERT_NE(dynamic_cast<FrameNumberSubColumn*>(track), nullptr);
    EXPECT_EQ(texts(track), (std::vector<std::string>{"1:-1", "2:0", "3:1", "4:2"}));

    // The sheet grows: new frames are numbered after the trim too.
    sheet.set_length(6);
    // Frame 6 minus a trim of 2 gives 4.
    EXPECT_EQ(text_of(key_of(track, 6)), "4");
    // The track is asked to renumber after the trim changes. With a trim of 0, frame 6 shows 6
    // again.
    services.start = 0;
    track->reset_frame_numbers();
    EXPECT_EQ(text_of(key_of(track, 6)), "6");

    // Written and read back, keys and texts are as stored.
    std::unique_ptr<SubColumn> copy(column->duplicate());
    BinOStream os;
    // The class header lets the reader build the concrete class although the call goes through
    // Column. The cast to FrameNumberColumn below depends on that.
    os.insert_with_class_hdr(copy.get());
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<Column> back(Column::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    ASSERT_NE(dynamic_cast<FrameNumberColumn*>(back.get()), nullptr);
    auto* back_track = dynamic_cast<FrameNumberSubColumn*>(
        static_cast<SubColumn*>(back->inq_sub_column_list()->inq_at(0)));
    ASSERT_NE(back_track, nullptr);
    EXPECT_EQ(texts(back_track), texts(track));
}

// Setting the string on the key's data is enough to give the key its text, and duplicating the
// track carries the class of the track, the frame and the text along.
TEST(TextTracks, KeysHoldPlainTextAndCopy) {
    SheetFixture s(10, new TextCellSubColumn());
    EXPECT_EQ(s.sub->inq_type(), 9u);
    KeyCell* k = s.sub->make_key(3);
    ASSERT_NE(dynamic_cast<TextKeyCell*>(k), nullptr);
    EXPECT_EQ(k->inq_type(), 9u);
    k->inq_data()->set_string("hello");
    std::unique_ptr<SubColumn> copy(s.sub->duplicate());
    ASSERT_NE(dynamic_cast<TextCellSubColumn*>(copy.get()), nullptr);
    EXPECT_EQ(text_of(key_of(copy.get(), 3)), "hello");
}

// Follows file names through the whole life of an image track: naming a file, listing and marking
// assets, writing and reading a key, finishing its load, and pasting a copy of the track. The
// counter and tags of the fake services show at each stage whether an asset was registered or just
// looked up.
TEST(ImageSequences, KeysNameFilesThatBecomeSceneAssets) {
    FakeSceneServices services;
    ServicesGuard guard(&services);
    XSheet sheet(fake_scene());
    sheet.set_length(10);
    auto* column = new Column();
    column->init_after_construction();
    sheet.add_column(column, nullptr);
    auto* track = new RasterSeqSubColumn();
    track->init_after_construction();
    // The track joins a column that is already in a sheet with a scene, and it does so before any
    // file is named. That is how set_file_name below can register its asset at once.
    column->add_sub_column(track, nullptr);
    EXPECT_EQ(track->inq_type(), 4u);

    KeyCell* a = track->make_key(1);
    KeyCell* b = track->make_key(4);
    // This key tests the empty case: it adds no asset, so `created` stays at 2, and it adds no
    // entry to the dependency list.
    track->make_key(7);  // no file
    ASSERT_NE(dynamic_cast<RasterSeqKeyCell*>(a), nullptr);
    EXPECT_FALSE(a->can_set_mode(interp_inbetween));
    EXPECT_TRUE(a->can_set_mode(interp_hold));
    EXPECT_TRUE(a->can_set_mode(interp_single_frame));
    auto* da = static_cast<RasterSeqCellData*>(a->inq_data());
    da->set_file_name(KRVString("/shots/a.0001.tif"));
    static_cast<RasterSeqCellData*>(b->inq_data())->set_file_name(KRVString("/shots/b.tif"));
    EXPECT_EQ(da->inq_tag(), 40);
    // The cell shows the user name of the asset and not the path, hence the prefix.
    EXPECT_EQ(text_of(a), "img /shots/a.0001.tif");
    EXPECT_EQ(services.created, 2);

    KRVStringList deps;
    track->get_dependencies(deps, false);
    ASSERT_EQ(deps.count(), 2);
    EXPECT_EQ(deps.inq_at(0).str(), "/shots/a.0001.tif");
    EXPECT_EQ(deps.inq_at(1).str(), "/shots/b.tif");
    track->mark_used_assets();
    EXPECT_TRUE(services.assets[0]->used);

    // A replaced file reaches the key the next time it is set up.
    services.assets[0]->path = KRVString("/found/a.0001.tif");
    services.assets[0]->changed = true;
    BinOStream os;
    os.insert_with_class_hdr(a);
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<BaseCell> back(BaseCell::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    auto* dback = dynamic_cast<RasterSeqCellData*>(back->inq_data());
    ASSERT_NE(dback, nullptr);
    EXPECT_EQ(dback->inq_tag(), 40);
    ASSERT_NE(dback->inq_file_name(), nullptr);
    EXPECT_EQ(dback->inq_file_name()->str(), "/shots/a.0001.tif");
    // The stream carries the tag and the file name but no asset. The link to the asset is made
    // again when loading finishes.
    EXPECT_EQ(dback->inq_asset(), nullptr);

    // Loading finishes: the asset is found by tag and its new path taken.
    auto* loaded = static_cast<KeyCell*>(back.release());
    ASSERT_TRUE(track->insert_key(loaded, 9));
    // False means that loading was not aborted.
    EXPECT_FALSE(dback->load_finished_with_abort());
    EXPECT_EQ(dback->inq_tag(), 40);
    EXPECT_EQ(dback->inq_file_name()->str(), "/found/a.0001.tif");
    // Taking the new path also clears the flag on the asset.
    EXPECT_FALSE(services.assets[0]->changed);

    // A copy of the track pasted into a sheet registers its files again.
    auto* pasted = track->duplicate();
    column->add_sub_column(pasted, nullptr);
    // The track has keys on frames 1, 4, 7 and 9 by now. Three of them name a file, so the count
    // goes from 2 to 5; the key on frame 7 adds nothing.
    EXPECT_EQ(services.created, 5);
    auto* first = static_cast<RasterSeqCellData*>(pasted->inq_first_key()->inq_data());
    // Tags 40 and 41 went to the first two files, so the first copied key gets 42. It keeps the
    // old path because the key on frame 1 was not set up again after the file was replaced; that
    // happened to the key on frame 9.
    EXPECT_EQ(first->inq_tag(), 42);
    EXPECT_EQ(first->inq_file_name()->str(), "/shots/a.0001.tif");
}

TEST(ImageSequences, AnOldCellFindsItsFileByTag) {
    FakeSceneServices services;
    ServicesGuard guard(&services);
    // Registers the asset by hand so that tag 40 exists before the cell is read. This is the one
    // creation that the final count allows.
    services.create_and_add_raster_asset(fake_scene(), KRVString("/old/x.tif"));
    XSheet sheet(fake_scene());
    sheet.set_length(10);
    auto* column = new Column();
    column->init_after_construction();
    sheet.add_column(column, nullptr);
    auto* track = new RasterSeqSubColumn();
    track->init_after_construction();
    column->add_sub_column(track, nullptr);

    // Version 96 wrote the tag only.
    BinOStream os;
    // The version has to be claimed before anything is written, since the reader chooses the
    // layout by it.
    os.claim_sys_version_for_tests(96);
    LegacyWriter key(RasterSeqKeyCell::inq_class_descriptor_s(),
                     [](KRVOStream& o, LegacyWriter* self) {
                         o << 1L << 2 << 0;
                         LegacyWriter data(RasterSeqCellData::inq_class_descriptor_s(),
                                           [&](KRVOStream& d, LegacyWriter*) {
                                               d.insert_with_class_hdr(nullptr);
                                               // The data refers back to the key that is being
                                               // written, so the writer of that key is passed in
                                               // and not a new one.
                                               d.insert_with_class_hdr(self);
                                               // The tag stands alone, with no file name after it.
                                               // It matches the asset registered at the start of
                                               // the test.
                                               d << 40;
                                           });
                         o.insert_with_class_hdr(&data);
                         o << 0 << -1 << 1 << 1;
                         o.insert_with_class_hdr(nullptr);
                     });
    os.insert_with_class_hdr(&key);
    // A marker behind the record. If the reader took too many or too few bytes for the old layout,
    // the number read back would differ.
    os << 12345;
    ASSERT_TRUE(os.close_stream());
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<BaseCell> back(BaseCell::read_owned_from(is));
    ASSERT_EQ(is.inq_error_state(), 0) << is.inq_error_message();
    int after = 0;
    is >> after;
    EXPECT_EQ(after, 12345);
    auto* data = dynamic_cast<RasterSeqCellData*>(back->inq_data());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->inq_tag(), 40);
    // Reading alone can't supply the name: it isn't in the stream, and the asset has not been
    // looked up yet.
    EXPECT_EQ(data->inq_file_name(), nullptr);

    auto* k = static_cast<KeyCell*>(back.release());
    ASSERT_TRUE(track->insert_key(k, 2));
    EXPECT_FALSE(k->inq_data()->load_finished_with_abort());
    ASSERT_NE(data->inq_file_name(), nullptr);
    EXPECT_EQ(data->inq_file_name()->str(), "/old/x.tif");
    // Still 1: the file was found by its tag and not registered a second time.
    EXPECT_EQ(services.created, 1);
}

}  // namespace
