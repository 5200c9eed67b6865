// Each store call that the painting, model and scanning programs make, made
// once against the library as built, with the result those programs rely
// on. The behaviour behind each call is tested in depth by ztstore_tests;
// this program keeps the calls themselves from drifting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Arrow.h"
#include "platform/drawstore/ztstore/BeautyRegionDrawableUpdate.h"
#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/ColModMapIter.h"
#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/CurrModeMngr.h"
#include "platform/drawstore/ztstore/DPEditableFlags.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/DrawLyrUpdate.h"
#include "platform/drawstore/ztstore/DrawOneBitRLERunArray.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/DrawRegionList.h"
#include "platform/drawstore/ztstore/DrawSBitUpdate.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingChoice.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingImage.h"
#include "platform/drawstore/ztstore/DrawingInfo.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/IntPoint2PixList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/MainColDrawableUpdate.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/PalettePayload.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/RegInfoArray.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"
#include "platform/drawstore/ztstore/RegionSet.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/VLColSet.h"
#include "platform/drawstore/ztstore/ZtfcRectFromDrawing.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/IntZoom2.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "platform/rasterkit/BitmapAlignment.h"
#include "platform/rasterkit/KRVPixmap.h"

namespace fs = std::filesystem;

namespace {

KRVFile file_at(const fs::path& p) {
    return KRVFile(KRVString(p.string()), false, false);
}

// 12 x 12, white with a one-pixel black square ring from (2, 2) to (9, 9).
KRVPixmap* ring_pixmap() {
    auto* p = new KRVPixmap(12, 12, kPixTypeGrey8);
    for (int y = 0; y < 12; ++y) {
        // Flips y against the row index. The ring maps onto itself, since rows 2 and 9 change
        // places, so the picture is the same in either direction.
        unsigned char* row = p->inq_row(11 - y);
        for (int x = 0; x < 12; ++x) {
            const bool in = x >= 2 && x <= 9 && y >= 2 && y <= 9;
            // An 8 by 8 outline, 28 pixels of 0 in 255, which leaves a closed 6 by 6 interior from
            // 3 to 8 for the fills to work on.
            row[x] = in && (x == 2 || x == 9 || y == 2 || y == 9) ? 0 : 255;
        }
    }
    return p;
}

// At 120 dpi one field unit of 1/60 inch is two pixels, so the 12-pixel frame measures 6.0 in the
// tests below.
BitmapAlignment alignment() {
    return BitmapAlignment(120.0, Vector2(0, 0), "Contract", 0, 0, 0);
}

// Gives each test its own folder and change manager, and points the provider and the updater at
// that manager. TearDown then checks that the test gave back what it borrowed, so a template or
// palette without its release fails the test that caused it. scanned and model build the usual
// starting material: a processed drawing in a list and a model folder with default files.
class Contract : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep runs side by side out of each other's folders.
        dir = fs::temp_directory_path() /
              ("ztcontract_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        DrawingProvider::set_change_mngr(&undo);
        DrawingProvider::set_drawing_funcs(RefDrawing::create_functions());
        PGUpdater::set_change_mngr(&undo);
        // Taken as a base line because the count belongs to the provider, not to the fixture:
        // reports from an earlier test must not fail this one.
        reports = DrawingProvider::inq_count_reports();
    }
    void TearDown() override {
        DrawingProvider::delete_our_objects();
        DrawingProvider::set_drawing_funcs(nullptr);
        PGUpdater::set_change_mngr(nullptr);
        EXPECT_EQ(DrawingProvider::inq_count_reports(), reports);
        // Only the provider test clears the manager itself; in the others the calls above must
        // have dropped it, or the provider would keep a pointer to undo after the fixture is gone.
        EXPECT_EQ(DrawingProvider::inq_change_mngr(), nullptr);
        // Each get_palette and get_template needs its release; a forgotten one shows here as a
        // count above zero.
        EXPECT_EQ(PalPalette::inq_num_shared(), 0);
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
        fs::remove_all(dir);
    }
    // A processed drawing placed in a level's list, as a scan is.
    int scanned(DrawingList* list, const KRVFile& level, const char* name) {
        auto* image = new AlignedImage(ring_pixmap(), true, alignment());
        auto* d =
            new RefDrawing(&image, new KRVFile(), DrawingProvider::inq_change_mngr(), nullptr);
        // Appends the drawing and answers its id, which is what lock takes, not its position in
        // the list.
        return DrawingListUtils::insert_drawing(list, list->size(), name, d, level);
    }
    // Makes a model folder with its default files and answers its path; the templates and palettes
    // that the tests open, such as painters.pal, come from here.
    fs::path model(const char* folder, const char* name) {
        KRVFile m = file_at(dir / folder);
        m.set_string_value("Name", name);
        EXPECT_TRUE(DrawPalListUtils::create_default_model_files(&m, &undo));
        return dir / folder;
    }

    ChangeMngr undo{20};
    fs::path dir;
    int reports = 0;
};

// Follows one drawing from insertion to release: borrowed by id, found again by file, then gone
// once its list lets go.
TEST_F(Contract, ProviderLendsByIdAndCountsLoads) {
    EXPECT_EQ(DrawingProvider::inq_change_mngr(), &undo);
    const DrawingFunc* funcs = DrawingProvider::inq_drawing_funcs();
    EXPECT_EQ(funcs, RefDrawing::create_functions());
    DrawingList list(&undo);
    const KRVFile level = file_at(dir / "walk.lvl");
    const int id = scanned(&list, level, "Walk 1");
    Drawing* d = DrawingProvider::lock(id);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->inq_id(), id);
    EXPECT_EQ(DrawingProvider::lock(-1), nullptr);
    // Unlocking the id that lock refused must not add to the reports that TearDown compares.
    DrawingProvider::unlock(-1);
    const KRVFile f = *d->inq_file();
    // The same id shows that the file leads to the drawing already held. This borrow has its own
    // release, apart from the lock.
    EXPECT_EQ(DrawingProvider::get_drawing(f, true), id);
    DrawingProvider::release_drawing(f);
    DrawingProvider::unlock(id);

    // An empty drawing and a copy through the table.
    std::unique_ptr<Drawing> empty(funcs[1](new KRVFile(), &undo));
    // -1 for a drawing with no image; the other tests see 0 with greyscale only and 1 or more once
    // processed.
    EXPECT_EQ(empty->inq_process_status(), -1);
    DrawingListUtils::release_drawings(&list);
    EXPECT_EQ(DrawingProvider::lock(id), nullptr);
    DrawingProvider::set_change_mngr(nullptr);
}

// Runs one processed drawing through its layers. Edits come in steps, each closed by end_update,
// so the single undo near the end takes back the pencil line and leaves the fills.
TEST_F(Contract, DrawingLayersQueriesEditsAndUndo) {
    DrawingList list(&undo);
    const int id = scanned(&list, file_at(dir / "walk.lvl"), "Walk 1");
    Drawing* d = DrawingProvider::lock(id);
    EXPECT_EQ(d->inq_name(), "Walk 1");
    d->set_name("Walk A");
    EXPECT_TRUE(d->is_dirty());
    EXPECT_TRUE(d->inq_is_editable());
    EXPECT_TRUE(d->inq_is_processed());
    EXPECT_GE(d->inq_process_status(), 1);
    EXPECT_EQ(d->inq_changemngr(), &undo);
    EXPECT_NE(d->inq_change_recorder(), nullptr);
    EXPECT_EQ(d->inq_size(), IntVector2(12, 12));
    EXPECT_EQ(d->inq_width(), 12);
    EXPECT_EQ(d->inq_height(), 12);
    EXPECT_GT(d->inq_number_of_unfilled_regions(), 0);

    // Layer 0 paint, 1 lines; 65535 stands for none.
    std::unique_ptr<RegionLyrROInterface> paint = d->new_region_lyr_interface4read(0);
    const zt_region inside = paint->region_at(IntVector2(5, 5));
    EXPECT_NE(inside, ZT_NO_REGION);
    EXPECT_EQ(paint->region_at(IntVector2(-1, 5)), ZT_NO_REGION);
    std::unique_ptr<RegionLyrROInterface> lines = d->new_region_lyr_interface4read(1);
    // (3, 3) is an interior pixel; the ring is one pixel away at (2, 3), within the reach of 2.
    EXPECT_NE(lines->region_near(IntVector2(3, 3), 2), ZT_NO_REGION);
    // The outer arguments are the high edges, exclusive, and the inner ones the low edges: this is
    // 0 to 11 both ways, the full frame, so no region can lie outside it.
    const IntRect whole(12, 0, 0, 12);
    EXPECT_FALSE(paint->regions_in_rect(whole)->is_empty());
    EXPECT_FALSE(paint->regions_in_rect_c(whole)->is_empty());
    EXPECT_TRUE(paint->regions_outside_rect(whole)->is_empty());
    EXPECT_FALSE(paint->adjacent_regions(inside)->is_empty());
    EXPECT_TRUE(paint->region_colour(inside).is_legitimate());
    EXPECT_FALSE(paint->region_bounds(inside).rect_is_empty());
    EXPECT_NE(paint->lcolour_map(), nullptr);
    EXPECT_NE(paint->smart_fill_map(whole), nullptr);

    // Fill through the read-write interface and the live map, one step each.
    const SysPalTemplate* sys = SysPalTemplate::inq_syspal_template();
    DrawRegionLColourMap fill(d->inq_templates_used());
    fill.create_specific_region(inside, paint->region_bounds(inside), TemplateColour(sys, 1));
    std::unique_ptr<RegionLyrRWInterface> rw = d->new_region_lyr_interface4readwrite(0);
    EXPECT_TRUE(rw->fill(fill));
    EXPECT_TRUE(undo.end_update("Fill"));
    LayerLColourMap* live = d->inq_region_layer_lcolour_map(0);
    ASSERT_NE(live, nullptr);
    // The region holds 1 from the fill above, so going back to 0 is a real change and gives
    // end_update something to close.
    EXPECT_TRUE(live->set_lcolour_for_region(inside, 0, nullptr));
    EXPECT_TRUE(undo.end_update("Fill"));

    // set_colour under a mask, draw_line, and undo of the last step.
    DrawOneBitRLERunArray mask(12, 12, 0);
    // Sets 4 to 6 both ways, nine pixels that lie wholly in the interior, so the paint meets
    // region inside and no line.
    mask.set_rect(IntRect(7, 4, 4, 7), true);
    VLColSet nothing_protected;
    EXPECT_TRUE(d->set_colour(0, IntVector2(0, 0), &mask, TemplateColour(sys, 1),
                              &nothing_protected, nullptr, nullptr));
    EXPECT_TRUE(undo.end_update("Paint"));
    IntPoint2PixList stroke;
    stroke.add(IntVector2(4, 5), IntVector2(6, 5));
    EXPECT_EQ(stroke.inq_n_points(), 3);
    EXPECT_TRUE(d->draw_line(stroke, true));
    EXPECT_TRUE(undo.end_update("Pencil"));
    EXPECT_TRUE(undo.undo());
    // The undo has changed the layers again, so neighbour information is refreshed over the whole
    // frame before validate looks at the drawing.
    d->update_adjacent_info(whole);
    std::string why;
    EXPECT_TRUE(d->validate(&why)) << why;

    // The line layer's runs.
    int runs = 0;
    DrawSBitUpdate walk(
        IntZoom2(1, 1), whole, IntVector2(12, 12), false,
        [](int, int, int, void* n) { ++*static_cast<int*>(n); }, &runs);
    d->update(walk);
    EXPECT_GT(runs, 0);
    // 5 at 1:2 is 2.5, rounded down to 2; the variant that goes to the end may answer more, so
    // only a lower bound is held.
    EXPECT_EQ(DrawLyrUpdate::clip_zoomx_rounddown(5, IntZoom2(1, 2)), 2);
    EXPECT_GE(DrawLyrUpdate::clip_zoomx_rounddown_to_end(5, IntZoom2(1, 2)), 2);

    d->remove_processing();
    EXPECT_EQ(d->inq_process_status(), 0);
    DrawingProvider::unlock(id);
    DrawingListUtils::release_drawings(&list);
}

// Covers a drawing that has only greyscale pixels. It lives on the stack and never enters the
// provider, so no lock or release is needed.
TEST_F(Contract, GreyscaleNotesInformationAndAlignment) {
    AlignedPixmap traced(ring_pixmap(), true, alignment(), true);
    Drawing d(&traced, new KRVFile(), &undo, nullptr);
    EXPECT_EQ(d.inq_process_status(), 0);
    std::unique_ptr<KRVPixmap> grey = d.inq_grayscale(0);
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->inq_row(11 - 2)[2], 0) << "0 is black";
    EXPECT_TRUE(d.set_grayscale(grey.release(), IntRect(12, 0, 0, 12), 1));
    EXPECT_DOUBLE_EQ(d.inq_align_info().inq_dpi(), 120.0);
    d.set_orientation(1);
    d.set_pegbar_position(2.0);
    EXPECT_EQ(d.inq_info4read()->inq_orientation(), 1);
    EXPECT_DOUBLE_EQ(d.inq_info4readwrite()->inq_pegbar_position(), 2.0);
    EXPECT_EQ(d.inq_reg_info4read()->size(), 0);
    // The note takes the arrow and the container takes the note; the test deletes neither.
    auto* note = new Note(Vector2(1, 1), "check");
    note->add(new Arrow(Vector2(2, 2)));
    d.inq_notecontainer4readwrite()->add(note);
    EXPECT_EQ(d.inq_notecontainer4read()->size(), 1);
    const KRVRectangle frame = d.inq_real_boundary_rectangle(true);
    EXPECT_DOUBLE_EQ(frame.inq_width(), 6.0);  // 12 pixels at 120 dpi
    EXPECT_DOUBLE_EQ(inq_ztfc_rect_from_drawing(&d).inq_width(), 6.0);
}

TEST_F(Contract, RenderersDrawAProcessedDrawing) {
    auto* image = new AlignedImage(ring_pixmap(), true, alignment());
    RefDrawing d(&image, nullptr, nullptr, nullptr);
    LCol2VisAtt map(d.inq_templates_used(), false);
    // Holds the address of map, which therefore has to be declared first and die last.
    LCol2VisAttArray maps(1, &map, 0, false);
    MainColDrawableUpdate main(&d, IntZoom2(1, 1), IntVector2(0, 0), &maps, true, true, true, true);
    EXPECT_TRUE(main.update());
    EXPECT_TRUE(main.get_allocated_pixmap());
    BeautyRegionDrawableUpdate beauty(&d, IntZoom2(1, 1), IntVector2(12, 12), &maps, true, true,
                                      true, false, false, -1, -1, nullptr);
    EXPECT_TRUE(beauty.update());
    std::unique_ptr<KRVPixmap> full = beauty.get_allocated_pixmap();
    ASSERT_TRUE(full);
    EXPECT_EQ(full->inq_width(), 12);
    DrawingImage rendered(&d, &maps, nullptr, true, true, true, false);
    rendered.setTraceColour(KRVColour(1, 0, 0));
    rendered.completeLuts();
    EXPECT_EQ(rendered.inq_width(), 12);
}

// Works on two drawings of one level: reorders them, gives them a model, then saves, rereads and
// erases. The order matters: copying the models gives b what is later removed from it, and saving
// writes the files that the reread opens.
TEST_F(Contract, ListsAndDocumentUtilities) {
    const KRVFile level = file_at(dir / "walk.lvl");
    DrawingList list(&undo);
    const int a = scanned(&list, level, "Walk 1");
    const int b = scanned(&list, level, "Walk 2");
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.inq_id(1), b);
    EXPECT_EQ(DrawingListUtils::find_id(&list, a), 0);
    // After the move the name Walk 1 belongs to position 1; move_names brings it back to 0, so the
    // names are in order again.
    EXPECT_TRUE(list.move(0, 2, 1));
    DrawingListUtils::move_names(&list, 1, 0, 1);
    EXPECT_EQ(DrawingListUtils::names(&list)[0], "Walk 1");
    EXPECT_EQ(DrawingListUtils::inq_process_status(&list, 0), 1);
    EXPECT_EQ(DrawingListUtils::inq_number_of_unscanned_drawings(&list), 0);
    DrawingListUtils::check_and_repair_reg(&list);
    // The test gets the list's name first and the given name second: Walk 1 <= Walk 1 holds at 0,
    // Walk 2 <= Walk 1 fails at 1. The other way round no entry would fail.
    EXPECT_EQ(DrawingListUtils::find_first_name_failing_test(
                  &list, "Walk 1",
                  [](const KRVString& x, const KRVString& y) { return x.str() <= y.str(); }, 0),
              1);
    // Both frames share one origin and size, so their union is 6.0 wide, not 12.
    EXPECT_DOUBLE_EQ(
        DrawingListUtils::inq_union_rectangle(&list, inq_ztfc_rect_from_drawing).inq_width(), 6.0);
    auto* replacement = new AlignedImage(ring_pixmap(), true, alignment());
    EXPECT_TRUE(DrawingListUtils::set_drawing(
        &list, 0, new RefDrawing(&replacement, nullptr, nullptr, nullptr)));

    // Models, reference images and the drawing's colour-model map.
    const fs::path alpha = model("alpha.crm", "Alpha");
    EXPECT_EQ(DrawPalListUtils::add_colour_model(a, file_at(alpha)), 1);
    EXPECT_TRUE(DrawPalListUtils::setup_paltemplates_used(
        a, &undo, nullptr, DrawPalListUtils::inq_global_ptcback(), false));
    // Both ids must still lend after set_drawing has replaced an entry.
    Drawing* da = DrawingProvider::lock(a);
    Drawing* db = DrawingProvider::lock(b);
    ColModMap map = *da->inq_colmod_map();
    // 1 is the model just added, as index 0 belongs to the system template.
    EXPECT_TRUE(map.set_is_ref(1, true));
    da->set_colmod_map(map);
    db->copy_colour_models_from(da);
    EXPECT_EQ(*db->inq_colmod_map(), map);
    int keys = 0;
    for (ColModMapIter it(map); it.ok(); it.next()) {
        ++keys;
    }
    EXPECT_EQ(keys, 1);
    EXPECT_EQ(DrawingUtils::inq_num_other_models(a, file_at(alpha)), 0);
    DrawingUtils::set_ref_image(*da->inq_file4readwrite(), "/scans/walk.tif");
    EXPECT_EQ(DrawingUtils::inq_ref_image(*da->inq_file()), "/scans/walk.tif");
    DrawingProvider::unlock(b);
    DrawingProvider::unlock(a);
    // b has Alpha only through the copy from a, so this also shows that the copy took effect.
    EXPECT_TRUE(DrawPalListUtils::remove_colour_model(b, file_at(alpha)));
    EXPECT_TRUE(DrawingUtils::strip_attributes_except(b, file_at(alpha)));

    // Saving goes through the store's loader into each drawing's folder.
    KRVString why;
    EXPECT_TRUE(DrawingListUtils::save_drawings(&list, &why)) << why.str();

    // The drawing's own folder calls, and the drawings clipboard payload.
    Drawing* saved = DrawingProvider::lock(a);
    ASSERT_NE(saved, nullptr);
    const KRVString where = saved->inq_location();
    EXPECT_FALSE(where.is_null());
    EXPECT_TRUE(saved->save(&why)) << why.str();
    EXPECT_TRUE(saved->save_all(&why)) << why.str();
    KRVStringArray paths;
    paths.add(where);
    const std::string payload = DrawingsPayload::make_drawings_payload(paths);
    KRVStringArray pasted;
    EXPECT_TRUE(DrawingsPayload::parse_drawings_payload(
        reinterpret_cast<const uint8_t*>(payload.data()), payload.size(), &pasted, &why))
        << why.str();
    EXPECT_EQ(pasted.count(), 1);
    // A second object for the same file, made past the provider and without undo. Its pixels are
    // fetched and dropped by separate calls.
    std::unique_ptr<Drawing> reread = Drawing::load(*saved->inq_file(), nullptr, false, &why);
    EXPECT_FALSE(reread->inq_is_missing()) << why.str();
    EXPECT_TRUE(reread->load_pixels(&why)) << why.str();
    EXPECT_TRUE(reread->inq_pixels_loaded());
    EXPECT_TRUE(reread->drop_pixels());
    // Given back before erase, since saved and reread stand for the same stored drawing.
    DrawingProvider::unlock(a);
    EXPECT_TRUE(reread->erase(&why)) << why.str();
    DrawingListUtils::release_drawings(&list);
}

// Opens a model as a document, adds and removes a second one, then takes everything down in order.
// No step may ask the user anything, which the last line checks.
TEST_F(Contract, DocumentsOpenCheckAndChangeModels) {
    KRVScriptedUIServices ui;
    const fs::path alpha = model("alpha.crm", "Alpha");
    const fs::path beta = model("beta.crm", "Beta");
    KRVFile m(KRVString(alpha.string()));
    // False because files just made are already up to date.
    EXPECT_FALSE(PGUpdater::update_if_required(&m, false, false));
    auto drawings = m.inq_reference_list_value("Drawings");
    auto palettes = m.inq_reference_list_value("Palettes");
    auto syspals = m.inq_reference_list_value("SystemPalettes");
    std::unique_ptr<DrawingList> list;
    std::unique_ptr<GroupedPaletteList> pals;
    std::unique_ptr<LCol2VisAtt> map;
    std::unique_ptr<DrawingChoiceArray> choices;
    KRVString why;
    // Fills list, pals, map and choices, which are dereferenced from here on, so a failure has to
    // stop the test.
    ASSERT_TRUE(DrawPalListUtils::setup_everything(
        &m, drawings.get(), palettes.get(), syspals.get(), list, pals, map, choices, false, &undo,
        nullptr, DPEditableFlags(true, true, true, true), DrawPalListUtils::inq_global_ptcback(),
        DrawPalListUtils::inq_global_palcback(), false, &why))
        << why.str();
    EXPECT_FALSE(PGUpdater::find_and_update_models(list.get(), false, false));
    // The test has to delete this itself, and only after map, which works from it, is reset.
    const PalTemplatesUsed* ptu = map->get_templates_used();
    PaletteList* group = pals->inq_list_for(ptu->inq_template(1));
    ASSERT_NE(group, nullptr);
    PalPalette* painters = group->inq_palette(0);
    EXPECT_EQ(painters->get_name(), "Painters'");
    EXPECT_EQ(map->inq_palette_for(painters->inq_template()), painters);
    EXPECT_NE(pals->inq_palette(0, 0, ptu, ptu), nullptr);

    const KRVFile b = file_at(beta);
    // Adding Beta involves list, palettes, map and choices together; removing it leaves Alpha
    // alone.
    EXPECT_TRUE(DrawPalListUtils::add_colour_model(list.get(), &b, pals.get(), map.get(),
                                                   choices.get(), &undo, nullptr, nullptr, nullptr,
                                                   &why));
    EXPECT_TRUE(DrawPalListUtils::remove_colour_model(list.get(), &b, map.get(), choices.get(),
                                                      pals.get(), &why));
    // No drawing was chosen for Alpha, so the three queries give their empty answers: null, -1 and
    // null.
    DrawingChoice* none = choices->inq_list_for(ptu->inq_template(1));
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(choices->inq_drawing_for(ptu->inq_template(1)), -1);
    EXPECT_EQ(choices->inq_lcol2visatt_for(ptu->inq_template(1)), nullptr);

    // Take-down order: the drawings held by choices and list, then the palettes, then the map and
    // last the templates used. The system palette is asked for in between, before the palettes are
    // released.
    DrawPalListUtils::release_drawings(choices.get());
    DrawingListUtils::release_drawings(list.get());
    PalPalette* sys = map->inq_palette_for(SysPalTemplate::inq_syspal_template());
    EXPECT_NE(sys, nullptr);
    PaletteListUtils::release_palettes(pals.get());
    map.reset();
    delete ptu;
    EXPECT_TRUE(ui.inq_questions().empty());
}

TEST_F(Contract, PalettesTemplatesAndColours) {
    const fs::path alpha = model("alpha.crm", "Alpha");
    PalTemplate* t = PalTemplate::get_template(file_at(alpha), &undo, nullptr, nullptr);
    ASSERT_NE(t, nullptr);
    const TemplateColour ink(t, 255);
    EXPECT_TRUE(ink.is_legitimate());
    EXPECT_EQ(ink.inq_name(), "Default Ink");
    EXPECT_TRUE(ink.inq_ability().inq_can_ink());
    PalTemplatesUsed ptu;
    EXPECT_EQ(ptu.add(t), 1);
    EXPECT_EQ(ptu.inq_index(t), 1);
    // Index 1 shifted left by 8, or 255: 256 + 255 = 511. to_tcolour splits it again into the same
    // template and index.
    EXPECT_EQ(ptu.to_lcolour(ink), 0x1FF);
    EXPECT_EQ(ptu.to_tcolour(0x1FF), ink);
    EXPECT_EQ(TemplateColour(SysPalTemplate::inq_syspal_template(), 1).inq_name(), "Clear");
    EXPECT_EQ(DefPalTemplate::inq_defpal_template()->inq_lcol_info(255)->inq_name(), "Default Ink");

    PalPalette* p =
        PalPalette::get_palette(file_at(alpha / "painters.pal"), &undo, nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    LCol2VisAtt map(&ptu, false);
    EXPECT_TRUE(map.set_palette(p));
    EXPECT_EQ(map.inq_colour(0x1FF), KRVColour(0, 0, 0));
    std::vector<std::uint8_t> bytes = make_palette_payload(*p, nullptr);
    PalettePayload back;
    KRVString why;
    EXPECT_TRUE(parse_palette_payload(bytes.data(), bytes.size(), back, &why)) << why.str();
    PaletteList plist("Alpha", KRVString(alpha.string()), t);
    EXPECT_TRUE(plist.add(p));
    EXPECT_EQ(plist.size(), 1);
    PalPalette::release_palette(p);
    PalTemplate::release_template(t);

    std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(&undo, true);
    EXPECT_TRUE(sys->inq_is_editable());

    CurrLColManager* colours = CurrLColManager::inq_sysmanager();
    colours->set_currlcol(TemplateColour(SysPalTemplate::inq_syspal_template(), 2));
    EXPECT_EQ(colours->inq_currlcol().inq_name(), "Line");
    const int group = colours->get_next_selection_group();
    EXPECT_GT(colours->get_next_selection_group(), group);
    CurrModeMngr* modes = CurrModeMngr::inq_sysmngr();
    modes->set_curr_mode(2);
    EXPECT_EQ(modes->inq_curr_mode(), 2);
    // Puts the mode back to 0 for whatever test comes next.
    modes->set_curr_mode(0);
}

TEST_F(Contract, Containers) {
    DrawOneBitRLERunArray mask(8, 8, 0);
    mask.set_rect(IntRect(4, 2, 2, 4), true);
    EXPECT_EQ(mask.count_set(), 4);
    DrawOneBitRLERunArray wide(mask, 1.4);
    // Growing by 1.4 adds the eight edge neighbours of the 2 by 2 block. Its corner neighbours are
    // the square root of 2, about 1.414, away and stay out: 4 + 8 = 12, not 16.
    EXPECT_EQ(wide.count_set(), 12);
    DrawOneBitRLERunArray cut(mask, IntRect(4, 2, 2, 4));
    EXPECT_EQ(cut.count_set(), 4);
    EXPECT_EQ(mask.flood_fill(IntVector2(2, 2))->count_set(), 4);
    IntPoint2PixList px;
    px.add(IntVector2(0, 0), IntVector2(3, 1));
    // The longer side decides: x runs 0 to 3, one point each, so four.
    EXPECT_EQ(px.inq_n_points(), 4);

    DrawRegionList regions;
    EXPECT_TRUE(regions.add_region_to_end(7));
    // A region already present is refused, and the first one keeps element 0; an absent one
    // answers -1.
    EXPECT_FALSE(regions.add_region_to_end(7));
    EXPECT_EQ(regions.get_element_for_region(7), 0);
    EXPECT_EQ(regions.get_element_for_region(8), -1);
    RegionSet set;
    EXPECT_TRUE(set.add(3));
    EXPECT_TRUE(set.includes(3));

    DrawingChoice choice;
    // 4 is a drawing id, 0 below its position. No drawing of that id need exist, as nothing here
    // locks it.
    choice.add(4, nullptr, false);
    EXPECT_EQ(choice.inq_num_entries(), 1);
    EXPECT_EQ(choice.inq_entry(0), 4);
    EXPECT_TRUE(choice.remove(4));
}

}  // namespace
