// Colour models of drawings and documents: keys, removing and adding again,
// stripping a copy, reference images, default model files and setting up a
// document's palettes, colour map and reference-drawing choices.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/ColModMapIter.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"

using namespace store_fixtures;

namespace {

using Colours = std::vector<std::tuple<int, int, int>>;  // layer, region, colour

// Flattens a drawing's region colours into a list ordered by layer and then by inq_regions(), so
// that two snapshots taken at different times compare with ==. A drawing without layers gives an
// empty list.
Colours colours_of(const Drawing* d) {
    Colours out;
    const RegionLayerSet* layers = d->inq_layers();
    for (int l = 0; layers && l < layers->inq_num_layers(); ++l) {
        for (zt_region r : layers->inq_layer(l)->inq_regions()) {
            out.emplace_back(l, r, layers->inq_layer(l)->inq_entry(r)->colour);
        }
    }
    return out;
}

// Covers the map from a model's key to its position in the "Models" list and its reference flag:
// the limits on keys and positions, the shift when a position goes, and the round trip through
// stored records.
TEST(ColModMapTest, KeysIndicesAndStoredRecords) {
    ColModMap map;
    EXPECT_FALSE(map.set(0, 0, false)) << "key 0 is the system template's";
    // Keys end at 254 and positions start at 0; a refused set() returns false and adds no entry,
    // as the record count of 2 below confirms.
    EXPECT_FALSE(map.set(255, 0, false));
    EXPECT_FALSE(map.set(3, -1, false));
    // Key 3 is set before key 1 on purpose: the iteration at the end must still give 1, 3.
    EXPECT_TRUE(map.set(3, 2, true));
    EXPECT_TRUE(map.set(1, 0, false));
    EXPECT_EQ(map.key_of_index(2), 3);
    map.index_removed(0);  // "Models" position 0 taken out: 2 becomes 1
    int index = -1;
    bool ref = false;
    ASSERT_TRUE(map.inq(3, index, ref));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(ref);

    // A struct local to the test: to_entries and from_entries are templates that work with a
    // caller's own record type.
    struct Record {
        std::uint8_t key;
        std::uint16_t index;
        bool reference;
    };
    const std::vector<Record> records = map.to_entries<Record>();
    // Key 1 pointed at the removed position 0, yet its entry is still there. Only the shifted
    // index of key 3 is checked above.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(ColModMap::from_entries(records), map);
    std::vector<int> keys;
    for (ColModMapIter it(map); it.ok(); it.next()) {
        keys.push_back(it.inq_key());
    }
    EXPECT_EQ(keys, (std::vector<int>{1, 3}));
}

// Tests that work on a single ring drawing, which placed_ring() puts into the store through a
// list. They then reach it by its id, so list must stay alive until TearDown.
class ColourModels : public StoreTest {
  protected:
    // Inserts the ring at position 0 of a new list under the level "x.lvl" and returns its id.
    // Call it at most once per test, since a second call would replace the list without releasing
    // its drawings.
    int placed_ring() {
        list = std::make_unique<DrawingList>(nullptr);
        return DrawingListUtils::insert_drawing(list.get(), 0, "A 1", ring_drawing(),
                                                file_at(dir / "x.lvl"));
    }
    void TearDown() override {
        // The list is null in tests that place no drawing. Its references have to go before the
        // base TearDown, which expects no drawing to be left in the store.
        if (list) {
            DrawingListUtils::release_drawings(list.get());
        }
        StoreTest::TearDown();
    }
    std::unique_ptr<DrawingList> list;
};

// Follows one drawing through adding, removing and adding again. Regions store a template key in
// the high byte of their colour, so a model that came back under a different key would leave its
// paint pointing at the wrong template.
TEST_F(ColourModels, AddRemoveAndAddAgainKeepsKeysAndRegionColours) {
    const fs::path a = write_model("alpha.crm", "Alpha");
    const fs::path b = write_model("beta.crm", "Beta");
    const fs::path c = write_model("gamma.crm", "Gamma");
    const int id = placed_ring();
    Drawing* d = DrawingProvider::inq_header(id);
    const Colours before = colours_of(d);
    // Without this check, the later comparisons with before could pass on two empty lists.
    ASSERT_FALSE(before.empty());

    // The first model replaces the default ink template at key 1.
    EXPECT_EQ(d->inq_templates_used()->inq_template(1), DefPalTemplate::inq_defpal_template());
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(a)), 1);
    // The result tells three cases apart: a key from 1 up for a model that was added, 255 for one
    // already present, and -1 for failure. The folder "x" does not exist, so the path must be
    // compared after normalising it.
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(dir / "x" / ".." / "alpha.crm")), 255)
        << "the same model, spelt otherwise, is there already";
    EXPECT_EQ(d->inq_templates_used()->inq_template(1)->inq_file()->inq_local_path().str(),
              (a / "ref_mod.nam").string());
    EXPECT_EQ(DrawingUtils::inq_model_key(d, file_at(a)), 1);
    EXPECT_TRUE(d->inq_dirty());

    EXPECT_TRUE(DrawPalListUtils::remove_colour_model(id, file_at(a)));
    EXPECT_FALSE(DrawPalListUtils::remove_colour_model(id, file_at(a)));
    // The map entry goes while the region colours keep their key. The line regions still carry key
    // 1, which is why Alpha can take its place again and find its ink.
    EXPECT_TRUE(d->inq_colmod_map()->empty());
    EXPECT_EQ(colours_of(d), before) << "removing a model loses no paint";
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(a)), 1);
    EXPECT_EQ(colours_of(d), before);

    // Another model takes the lowest key no model and no region uses; a
    // removed model's key stays its own.
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(b)), 2);
    EXPECT_TRUE(DrawPalListUtils::remove_colour_model(id, file_at(a)));
    // Traced: Alpha held 1 and Beta holds 2. With Alpha out, line regions still use 1, so Gamma
    // skips it and gets 3. Alpha then returns to 1.
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(c)), 3);
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(a)), 1);
    auto models = d->inq_file()->inq_reference_list_value("Models");
    ASSERT_TRUE(models);
    EXPECT_EQ(models->inq_size(), 3u);
    // The models were last added in the order Beta, Gamma, Alpha, but the keys stay 2, 3 and 1.
    // Key and list position are separate things, joined only by the map.
    for (const auto& [model, key] : {std::pair{a, 1}, std::pair{b, 2}, std::pair{c, 3}}) {
        EXPECT_EQ(DrawingUtils::inq_model_key(d, file_at(model)), key) << model;
    }

    // Set up again (as on the next open), the keys resolve to the same
    // templates.
    const PalTemplate* tb = d->inq_templates_used()->inq_template(2);
    EXPECT_TRUE(DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false));
    // Compares pointers: the set-up must find the shared template object again, not build an equal
    // one.
    EXPECT_EQ(d->inq_templates_used()->inq_template(2), tb);
    EXPECT_EQ(colours_of(d), before);
}

// A failed add returns -1 and must leave no entry behind. The two cases are a model folder that
// does not exist and an id that belongs to no drawing.
TEST_F(ColourModels, AddingAnUnreadableModelFails) {
    const int id = placed_ring();
    // The failing read may print to stderr; capturing it keeps the test output readable.
    testing::internal::CaptureStderr();
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(dir / "none.crm")), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(DrawPalListUtils::add_colour_model(-1, file_at(dir / "none.crm")), -1);
    EXPECT_TRUE(DrawingProvider::inq_header(id)->inq_colmod_map()->empty());
}

// A copy of a drawing for one model has to lose the colours, list entries and keys of the others.
// This test first sets up three models of which only one colours anything, then counts and strips.
TEST_F(ColourModels, OtherModelsAreCountedAndStrippedFromACopy) {
    const fs::path a = write_model("alpha.crm", "Alpha");
    const fs::path b = write_model("beta.crm", "Beta");
    const fs::path c = write_model("gamma.crm", "Gamma");
    const int id = placed_ring();
    Drawing* d = DrawingProvider::inq_header(id);
    ASSERT_EQ(DrawPalListUtils::add_colour_model(id, file_at(a)), 1);
    ASSERT_EQ(DrawPalListUtils::add_colour_model(id, file_at(b)), 2);
    ASSERT_EQ(DrawPalListUtils::add_colour_model(id, file_at(c)), 3);  // used by no region
    // Paint region 0 and line region 0 in Beta's ink.
    ASSERT_TRUE(d->recolour_regions(0, {{0, 0x2FF}}, nullptr));
    ASSERT_TRUE(d->recolour_regions(1, {{0, 0x2FF}}, nullptr));
    // The map is copied, changed and set back as a whole. Key 1 is marked as the reference here so
    // that the comparison at the end can show that the flag survives stripping.
    ColModMap map = *d->inq_colmod_map();
    map.set_is_ref(1, true);
    d->set_colmod_map(map);

    // Counts models other than the given one that colour some region. Both recoloured regions hold
    // 0x2FF, which is key 2 and colour 255, so Beta counts for Alpha and for Gamma. Gamma itself
    // colours nothing and is not counted for Alpha.
    EXPECT_EQ(DrawingUtils::inq_num_other_models(id, file_at(a)), 1);
    EXPECT_EQ(DrawingUtils::inq_num_other_models(id, file_at(b)), 0)
        << "Alpha and Gamma colour nothing now";
    EXPECT_EQ(DrawingUtils::inq_num_other_models(id, file_at(c)), 1);

    // Stripping treats the two layers differently: paint from another model becomes colour 0,
    // while a line must keep some ink and gets the kept model's default.
    ASSERT_TRUE(DrawingUtils::strip_attributes_except(id, file_at(a)));
    // Shifting by 8 leaves the template key. For a stripped drawing it is 0 throughout the paint
    // layer and 1 on the others: 0x1FF >> 8 is 1.
    for (const auto& [layer, region, colour] : colours_of(d)) {
        EXPECT_EQ(colour >> 8, layer == 0 ? 0 : 1) << layer << " " << region;
    }
    EXPECT_EQ(d->inq_layers()->inq_layer(0)->inq_entry(0)->colour, 0) << "Beta paint: unpainted";
    EXPECT_EQ(d->inq_layers()->inq_layer(1)->inq_entry(0)->colour, 0x1FF)
        << "Beta line: Alpha's default ink";
    auto models = d->inq_file()->inq_reference_list_value("Models");
    ASSERT_EQ(models->inq_size(), 1u);
    EXPECT_TRUE(models->inq_at(0).inq_target().is_same_file(file_at(a)));
    // Alpha is the only model left, so its key 1 points at position 0, still marked as reference.
    ColModMap expected;
    expected.set(1, 0, true);
    EXPECT_EQ(*d->inq_colmod_map(), expected);
    EXPECT_EQ(DrawingUtils::inq_num_other_models(id, file_at(a)), 0);
}

// The model to keep is not in the drawing at all, so there is no key to move the colours to. The
// map ends up empty and key 1 falls back to the built-in default template.
TEST_F(ColourModels, StrippingForAModelTheCopyLacksLeavesTheDefaultInk) {
    const fs::path a = write_model("alpha.crm", "Alpha");
    const int id = placed_ring();
    Drawing* d = DrawingProvider::inq_header(id);
    ASSERT_EQ(DrawPalListUtils::add_colour_model(id, file_at(a)), 1);
    ASSERT_TRUE(DrawingUtils::strip_attributes_except(id, file_at(dir / "other.crm")));
    EXPECT_TRUE(d->inq_colmod_map()->empty());
    EXPECT_EQ(d->inq_templates_used()->inq_template(1), DefPalTemplate::inq_defpal_template());
    // The value is the same 0x1FF as with Alpha present; only the template behind key 1 has
    // changed.
    EXPECT_EQ(d->inq_layers()->inq_layer(1)->inq_entry(0)->colour, 0x1FF);
    // The model joins again at key 1, as for a fresh drawing.
    EXPECT_EQ(DrawPalListUtils::add_colour_model(id, file_at(a)), 1);
}

// The image is stored as a reference list under "RefImages", though it is used as a single value.
// The test works on the file handle alone and needs no drawing in the store.
TEST_F(ColourModels, ReferenceImageIsOneEntry) {
    KRVFile f = file_at(dir / "a.drw");
    EXPECT_EQ(DrawingUtils::inq_ref_image(f), "");
    DrawingUtils::set_ref_image(f, "/img/one.tif");
    // Setting replaces the entry instead of appending, so the list size below is 1.
    DrawingUtils::set_ref_image(f, "/img/two.tif");
    auto refs = f.inq_reference_list_value("RefImages");
    ASSERT_TRUE(refs);
    EXPECT_EQ(refs->inq_size(), 1u);
    EXPECT_EQ(DrawingUtils::inq_ref_image(f), "/img/two.tif");
    // A list written by another program with several entries: the last counts.
    refs->add(KRVFileReference(f, file_at("/img/three.tif"), "RefImages"));
    f.set_reference_list_value("RefImages", *refs);
    EXPECT_EQ(DrawingUtils::inq_ref_image(f), "/img/three.tif");
    DrawingUtils::set_ref_image(f, "");
    // Clearing removes the list entirely; it does not leave an empty one behind.
    EXPECT_FALSE(f.inq_reference_list_value("RefImages"));
    EXPECT_EQ(DrawingUtils::inq_ref_image(f), "");
}

// Opens a newly made default model the way a program would: first its parts on disk, then its
// "kvd", and last its palettes through the normal loading path.
TEST_F(ColourModels, DefaultModelFilesOpenAsAModel) {
    const fs::path m = write_model("bottle.crm", "Bottle");
    for (const char* part : {"ref_mod.nam", "palmap.arr", "painters.pal", "syspal.pal", "kvd"}) {
        EXPECT_TRUE(fs::exists(m / part)) << part;
    }
    KRVFile model(KRVString(m.string()));
    EXPECT_EQ(model.inq_string_value("Name"), "Bottle");
    EXPECT_EQ(model.inq_string_value("Format"), "1");
    auto drawings = model.inq_reference_list_value("Drawings");
    ASSERT_TRUE(drawings);
    // The list has to exist and be empty, which differs from a missing entry: the ASSERT above
    // would fail on that.
    EXPECT_TRUE(drawings->inq_empty());
    auto sys = model.inq_reference_list_value("SystemPalettes");
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->inq_size(), 1u);
    auto pals = model.inq_reference_list_value("Palettes");
    KRVString why;
    std::unique_ptr<GroupedPaletteList> got = PaletteListUtils::get_palettes(
        pals.get(), true, "Bottle", nullptr, nullptr, nullptr, nullptr, 0, &why);
    ASSERT_TRUE(got) << why.str();
    // Points into the loaded palettes, so it may be used only until release_palettes() below.
    PalPalette* painters = got->inq_list_at(0)->inq_palette(0);
    EXPECT_EQ(painters->get_name(), "Painters'");
    // Entry 255 is the default ink, the low byte of the 0x1FF and 0x2FF colours used in the other
    // tests.
    EXPECT_EQ(painters->inq_template()->inq_lcol_info(255)->inq_name(), "Default Ink");
    // Gives up the shared palettes and templates; otherwise the counts checked in TearDown would
    // not be zero.
    PaletteListUtils::release_palettes(got.get());

    // A folder that cannot be made fails with a message.
    std::ofstream(dir / "plain") << "x";
    KRVFile blocked = file_at(dir / "plain" / "m.crm");
    // "plain" is an ordinary file, so no folder can be created below it, whatever the user's
    // rights.
    EXPECT_FALSE(DrawPalListUtils::create_default_model_files(&blocked, nullptr, &why));
    EXPECT_NE(why.str().find("plain"), std::string::npos) << why.str();
}

// Tests that open a whole document. write_level() creates the files, setup() fills the four
// members, and release() takes them down again in the order their ties demand. After a successful
// setup a test has to call release() itself, as TearDown is not overridden here.
class SetupEverything : public StoreTest {
  protected:
    // A level "walk.lvl" whose first drawing uses Alpha (its reference) and
    // Beta, and whose second uses Beta (its reference) at key 1.
    void write_level() {
        a = write_model("alpha.crm", "Alpha");
        b = write_model("beta.crm", "Beta");
        level = file_at(dir / "walk.lvl");
        const fs::path d1 = dir / "walk.lvl" / "1.drw";
        const fs::path d2 = dir / "walk.lvl" / "2.drw";
        write_drawing(d1, "Walk 1", {a, b});
        write_drawing(d2, "Walk 2", {b});
        // Beta has key 2 in the first drawing and key 1 in the second, so the tests notice if a
        // key is taken for valid across drawings.
        ColModMap m1;
        m1.set(1, 0, true);
        m1.set(2, 1, false);
        // Seeded under the canonical path, since that is what MemoryLoader looks up. The "kvd"
        // written above holds the model list but not the keys.
        loader.maps[canonical_path(d1)] = m1;
        ColModMap m2;
        m2.set(1, 0, true);
        loader.maps[canonical_path(d2)] = m2;
        KRVFileReferenceList refs;
        refs.add(KRVFileReference(level, file_at(d1), "Drawings"));
        refs.add(KRVFileReference(level, file_at(d2), "Drawings"));
        level.set_string_value("Name", "Walk");
        level.set_reference_list_value("Drawings", refs);
        // A fatal failure here leaves only write_level(); the test that called it goes on.
        ASSERT_TRUE(level.save_kvd());
    }
    // Calls the full form with the level's own drawing list. Of the editable flags only the first
    // is set, and the tests expect editable drawings but locked templates and palettes.
    bool setup(bool own_templates, KRVString* why) {
        auto drawings = level.inq_reference_list_value("Drawings");
        return DrawPalListUtils::setup_everything(&level, drawings.get(), nullptr, nullptr, list,
                                                  pals, map, choices, true, nullptr, nullptr,
                                                  DPEditableFlags(true, false, false, false),
                                                  nullptr, nullptr, own_templates, why);
    }
    void release() {
        // Choices and list each hold references to drawings, so both must be released; choices may
        // be null when the document was set up without them.
        DrawPalListUtils::release_drawings(choices.get());
        DrawingListUtils::release_drawings(list.get());
        // The system palette made for a document without one is the caller's.
        PalPalette* sys = map->inq_palette(0);
        PaletteListUtils::release_palettes(pals.get());
        // Both pointers are fetched from the map before reset() destroys it. The palettes are
        // released while the map still exists.
        const PalTemplatesUsed* ptu = map->get_templates_used();
        map.reset();
        delete sys;
        // When the map owns its templates, reset() has already deleted them and a second delete
        // would be an error. Otherwise they are the caller's to delete.
        if (!owned) {
            delete ptu;
        }
    }
    fs::path a, b;
    KRVFile level;
    // Must match how the document was set up: true after setup(true, ...) and after the short form
    // of setup_everything. A wrong value means a leak or a double delete in release().
    bool owned = false;
    std::unique_ptr<DrawingList> list;
    std::unique_ptr<GroupedPaletteList> pals;
    std::unique_ptr<LCol2VisAtt> map;
    std::unique_ptr<DrawingChoiceArray> choices;
};

// The main case: two drawings share Beta, which must be loaded once and appear as one group, one
// template and one choice in the document.
TEST_F(SetupEverything, LevelUsingTwoModelsGetsGroupsTemplatesAndChoices) {
    write_level();
    KRVString why;
    ASSERT_TRUE(setup(false, &why)) << why.str();
    ASSERT_EQ(list->size(), 2);
    const int id1 = list->inq_id(0);
    const int id2 = list->inq_id(1);

    // One group for the system palette and one for each distinct model, in the order the drawings
    // first name them; Beta is named twice but listed once.
    ASSERT_EQ(pals->size(), 3);
    EXPECT_EQ(pals->inq_list_at(0)->inq_name(), "[System]");
    EXPECT_EQ(pals->inq_list_at(1)->inq_name(), "Alpha");
    EXPECT_EQ(pals->inq_list_at(2)->inq_name(), "Beta");
    PalTemplate* ta = pals->inq_list_at(1)->inq_template();
    PalTemplate* tb = pals->inq_list_at(2)->inq_template();
    EXPECT_TRUE(
        KRVFile(pals->inq_list_at(1)->inq_location(), false, false).is_same_file(file_at(a)));

    const PalTemplatesUsed* ptu = map->get_templates_used();
    // The document's own numbering follows the groups: 0 is the system template, 1 Alpha, 2 Beta.
    // A drawing's keys need not agree with it.
    ASSERT_EQ(ptu->size(), 3);
    EXPECT_EQ(ptu->inq_template(0), SysPalTemplate::inq_syspal_template());
    EXPECT_EQ(ptu->inq_template(1), ta);
    EXPECT_EQ(ptu->inq_template(2), tb);
    EXPECT_EQ(map->inq_palette_for(ta), pals->inq_list_at(1)->inq_palette(0));
    EXPECT_EQ(map->inq_palette_for(tb), pals->inq_list_at(2)->inq_palette(0));
    EXPECT_NE(map->inq_palette(0), nullptr) << "a system palette is made";

    // Each drawing's keys resolve to the shared templates.
    EXPECT_EQ(DrawingProvider::inq_header(id1)->inq_templates_used()->inq_template(2), tb);
    // The second drawing has Beta at key 1 while the document has it at index 2; both lead to the
    // same template object.
    EXPECT_EQ(DrawingProvider::inq_header(id2)->inq_templates_used()->inq_template(1), tb);

    // Choices: one reference drawing per model, each with a load reference.
    EXPECT_EQ(choices->inq_drawing_for(ta), id1);
    EXPECT_EQ(choices->inq_drawing_for(tb), id2);
    EXPECT_EQ(choices->inq_lcol2visatt_for(ta), map.get());
    // One reference comes from the list and one from the choices, which makes 2 for each drawing.
    EXPECT_EQ(DrawingProvider::inq_load_count(id1), 2);
    EXPECT_EQ(DrawingProvider::inq_load_count(id2), 2);

    // The editable flags reach what was loaded.
    EXPECT_TRUE(list->inq_is_editable());
    EXPECT_FALSE(ta->inq_is_editable());
    EXPECT_FALSE(pals->inq_list_at(1)->inq_palette(0)->inq_is_editable());
    release();
}

// Alpha's files are intact and Beta's palette is damaged, so the failure happens with part of the
// document loadable. Whatever had been loaded has to be given back.
TEST_F(SetupEverything, ADamagedPaletteFailsAndReleasesEverything) {
    write_level();
    std::ofstream(b / "painters.pal", std::ios::trunc) << "not a palette";
    KRVString why;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(setup(false, &why));
    testing::internal::GetCapturedStderr();
    EXPECT_NE(why.str().find((b / "painters.pal").string()), std::string::npos) << why.str();
    // The output pointers stay null on failure, so there is nothing for release() to do and it is
    // not called.
    EXPECT_FALSE(list);
    EXPECT_FALSE(pals);
    EXPECT_FALSE(map);
    EXPECT_FALSE(choices);
    // Checked here and not left to TearDown, because deleting the store's objects there would hide
    // a drawing that was not released.
    EXPECT_EQ(DrawingProvider::inq_num_drawings(), 0);
    EXPECT_EQ(PalPalette::inq_num_shared(), 0);
    EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
}

// The short form of setup_everything takes no choices and no editable flags. The map then owns the
// templates, and loaded palettes are editable.
TEST_F(SetupEverything, ScanningProgramsFormOwnsItsTemplatesAndKeepsNoChoices) {
    write_level();
    KRVString why;
    ASSERT_TRUE(DrawPalListUtils::setup_everything(&level, list, pals, map, &why)) << why.str();
    owned = true;
    EXPECT_EQ(list->size(), 2);
    // Only the list refers to the drawing, compared with 2 when choices exist.
    EXPECT_EQ(DrawingProvider::inq_load_count(list->inq_id(0)), 1);
    EXPECT_TRUE(pals->inq_list_at(1)->inq_palette(0)->inq_is_editable());
    // choices is still null at this point, and release() passes that on.
    release();
}

// Changes an open document: adds Gamma, removes Beta and adds Beta again. After each step the
// groups, the map, the choices and the keys inside each drawing have to agree.
TEST_F(SetupEverything, DocumentGainsAndLosesAModel) {
    write_level();
    const fs::path c = write_model("gamma.crm", "Gamma");
    KRVString why;
    ASSERT_TRUE(setup(true, &why)) << why.str();
    owned = true;
    const int id1 = list->inq_id(0);
    Drawing* d1 = DrawingProvider::inq_header(id1);

    const KRVFile gamma = file_at(c);
    ASSERT_TRUE(DrawPalListUtils::add_colour_model(list.get(), &gamma, pals.get(), map.get(),
                                                   choices.get(), nullptr, nullptr, nullptr,
                                                   nullptr, &why))
        << why.str();
    // The refused second add must change nothing, which the group count of 4 below confirms.
    EXPECT_FALSE(DrawPalListUtils::add_colour_model(list.get(), &gamma, pals.get(), map.get(),
                                                    choices.get(), nullptr, nullptr, nullptr,
                                                    nullptr, &why))
        << "a model is added once";
    ASSERT_EQ(pals->size(), 4);
    PalTemplate* tc = pals->inq_list_at(3)->inq_template();
    EXPECT_EQ(pals->inq_list_at(3)->inq_name(), "Gamma");
    // Only presence is required; the index inside the document's template list is left open.
    EXPECT_GE(map->get_templates_used()->inq_index(tc), 0);
    EXPECT_EQ(map->inq_palette_for(tc), pals->inq_list_at(3)->inq_palette(0));
    // Each drawing gives Gamma its own lowest free key: 3 in the first, where Alpha and Beta hold
    // 1 and 2, and 2 in the second, where only Beta holds 1.
    EXPECT_EQ(DrawingUtils::inq_model_key(d1, gamma), 3);
    EXPECT_EQ(DrawingUtils::inq_model_key(DrawingProvider::inq_header(list->inq_id(1)), gamma), 2);

    // Removing Beta takes its group, its reference drawing and its keys out,
    // and writes the drawings at once.
    const KRVFile beta = file_at(b);
    PalTemplate* tb = pals->inq_list_at(2)->inq_template();
    // Read before the removal, because afterwards the choices no longer know Beta's reference
    // drawing.
    const int id2 = choices->inq_drawing_for(tb);
    const int saves = loader.saves;
    ASSERT_TRUE(DrawPalListUtils::remove_colour_model(list.get(), &beta, map.get(), choices.get(),
                                                      pals.get(), &why))
        << why.str();
    EXPECT_EQ(pals->size(), 3);
    for (int i = 0; i < pals->size(); ++i) {
        EXPECT_NE(pals->inq_list_at(i)->inq_name(), "Beta");
    }
    EXPECT_EQ(choices->inq_list_for(tb), nullptr);
    // The count falls from 2 to 1: the choice's reference is gone and the list's remains.
    EXPECT_EQ(DrawingProvider::inq_load_count(id2), 1);
    EXPECT_EQ(DrawingUtils::inq_model_key(d1, beta), -1);
    // A higher save count together with a clean drawing shows that the removal was written and not
    // just noted.
    EXPECT_GT(loader.saves, saves);
    EXPECT_FALSE(d1->inq_dirty());
    // Removing a model the document no longer has returns false.
    EXPECT_FALSE(DrawPalListUtils::remove_colour_model(list.get(), &beta, map.get(), choices.get(),
                                                       pals.get(), &why));

    // Beta comes back at its old key in the drawing that had it.
    ASSERT_TRUE(DrawPalListUtils::add_colour_model(list.get(), &beta, pals.get(), map.get(),
                                                   choices.get(), nullptr, nullptr, nullptr,
                                                   nullptr, &why));
    // In this drawing Alpha holds 1 and Gamma 3, so 2 is also the lowest key that is free.
    EXPECT_EQ(DrawingUtils::inq_model_key(d1, beta), 2);
    release();
}

}  // namespace
