// Scanning into a level: images from files become processed drawings named
// after the level, saved in its folder; the threshold cleans them.

#include <gtest/gtest.h>

#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/DrawRegionLColourMap.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/TemplateColour.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TargaWriter.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVLevelScanner.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVPrefsDialog_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace store_fixtures;

namespace {

class FolvaneScan : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        app = std::make_unique<FVApp>();
        ASSERT_TRUE(harness.start(*app));
        harness.choose_menu_item(2401);  // Open File
    }
    void TearDown() override {
        app->close_document("Closing");
        app.reset();
        StoreTest::TearDown();
    }
    // A grey page with a dark bar, as <dir>/<name>.tga.
    KRVString write_page(const char* name) {
        KRVPixmap pixels(40, 30, kPixTypeGrey8);
        for (int row = 0; row < 30; ++row) {
            for (int x = 0; x < 40; ++x) {
                pixels.inq_row(row)[x] = (x >= 10 && x < 14) ? 10 : 240;
            }
        }
        TargaWriter writer(0);
        const KRVString path((dir / name).string());
        EXPECT_TRUE(writer.write_pixmap(path, &pixels));
        return writer.inq_path_with_extension(path);
    }
    // An empty level "L" at <dir>/L.lvl, open.
    void open_empty_level() {
        harness.ui().queue_save_answer(KRVString((dir / "L.lvl").string()));
        harness.ui().queue_string_answer(KRVString("L"));
        app->menu_command(FVApp_PBC::tag_new_level);
        ASSERT_NE(app->inq_drawings(), nullptr);
    }

    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    std::unique_ptr<FVApp> app;
};

}  // namespace

TEST(FVLevelScanner, ImageNameIsTheLastWord) {
    EXPECT_EQ(FVLevelScanner::image_name(" Sheet 12 ").str(), "12");
    EXPECT_EQ(FVLevelScanner::image_name("7").str(), "7");
    EXPECT_EQ(FVLevelScanner::image_name("  ").str(), "");
    EXPECT_EQ(FVLevelScanner::image_name("").str(), "");
}

TEST_F(FolvaneScan, FilesBecomeProcessedSavedDrawings) {
    open_empty_level();
    harness.ui().queue_open_answer(std::vector<KRVString>{write_page("1"), write_page("2")});
    EXPECT_EQ(app->scan_into_level({"1", "2"}), 2);
    DrawingList* list = app->inq_drawings();
    ASSERT_EQ(list->size(), 2);
    const char* names[] = {"L 1", "L 2"};
    const char* folders[] = {"1.drw", "2.drw"};
    for (int i = 0; i < 2; ++i) {
        const Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->inq_name().str(), names[i]);
        EXPECT_EQ(DrawingListUtils::inq_process_status(list, i), 1);
        EXPECT_EQ(d->inq_file()->inq_local_path().str(), (dir / "L.lvl" / folders[i]).string());
        EXPECT_TRUE(fs::exists(dir / "L.lvl" / folders[i] / "kvd"));
    }
    EXPECT_FALSE(app->inq_document_changed());
    const KRVFile saved(KRVString((dir / "L.lvl").string()), false, true);
    EXPECT_EQ(saved.inq_reference_list_value("Drawings")->inq_size(), 2u);
}

TEST_F(FolvaneScan, ColourImagesAreRefusedAndTheRestScanned) {
    open_empty_level();
    KRVPixmap colour(20, 10, kPixTypeRGB8);
    for (int row = 0; row < 10; ++row) {
        std::fill_n(colour.inq_row(row), 20 * 3, static_cast<unsigned char>(90));
    }
    TargaWriter writer(0);
    const KRVString colour_path((dir / "colour").string());
    ASSERT_TRUE(writer.write_pixmap(colour_path, &colour));
    harness.ui().queue_open_answer(
        std::vector<KRVString>{writer.inq_path_with_extension(colour_path), write_page("2")});
    EXPECT_EQ(app->scan_into_level({"x", "y"}), 1);
    ASSERT_EQ(app->inq_drawings()->size(), 1);
    EXPECT_EQ(DrawingProvider::inq_header(app->inq_drawings()->inq_id(0))->inq_name().str(), "L 2");
    // Among the files chosen together, the refusal names the colour one.
    bool refused = false;
    for (const auto& q : harness.ui().inq_questions()) {
        refused |= q.message.str() == "The image file " +
                                          writer.inq_path_with_extension(colour_path).str() +
                                          " was not scanned: cannot scan color images into a "
                                          "level." &&
                   q.title.str() == "Open File";
    }
    EXPECT_TRUE(refused);
    // Nothing of the refused image reached the level's folder.
    EXPECT_FALSE(fs::exists(dir / "L.lvl" / "colour.drw"));
    EXPECT_FALSE(app->inq_document_changed());
}

TEST_F(FolvaneScan, ImageMenuAsksNamesThenScansAtTheEnd) {
    open_empty_level();
    harness.ui().queue_string_answer(KRVString("5"));
    harness.ui().queue_open_answer(std::vector<KRVString>{write_page("page")});
    harness.choose_menu_item(2401);
    ASSERT_EQ(app->inq_drawings()->size(), 1);
    // The file's own name wins over the supplied one.
    EXPECT_EQ(DrawingProvider::inq_header(app->inq_drawings()->inq_id(0))->inq_name().str(),
              "L page");

    // Cancelling the names scans nothing.
    harness.ui().queue_string_answer(std::nullopt);
    harness.choose_menu_item(2401);
    EXPECT_EQ(app->inq_drawings()->size(), 1);
}

// Tools > Image > Open File with a level open: each drawing is named by its
// file, the typed names only standing in. Two drawings never share a name:
// typed names the level has, or one typed twice, are refused before
// anything is scanned and asked for again; a file named as a drawing of
// the level (or as one this scan made) takes the next typed name, and with
// none left is left out, each said in the Scan alert, nothing written for
// it.
TEST_F(FolvaneScan, OpenFileNamesDrawingsByTheirFilesAndNeverGivesANameTwice) {
    open_empty_level();
    const std::string each = ": each drawing of a level needs a name of its own.";
    struct Alert {
        std::string title;
        std::string message;
    };
    struct Step {
        std::vector<std::optional<KRVString>> typed;  // each asking of the names
        std::vector<const char*> files;
        std::vector<Alert> alerts;
        std::vector<std::string> level;  // the drawings' names after
    };
    const std::string left_out = (dir / "1.tga").string();
    const Step steps[] = {
        // The file's name and the typed one agree.
        {{KRVString("1")}, {"1"}, {}, {"L 1"}},
        // File 1 is a drawing already: it takes the typed 2; file 5 is L 5.
        {{KRVString("2-3")},
         {"1", "5"},
         {{"Scan", "Drawing 'L 1' is already in the level: the new drawing is named 'L 2'."}},
         {"L 1", "L 2", "L 5"}},
        // A typed name the level has is refused and asked again; file 5
        // takes the name typed then, and file 6 still comes in.
        {{KRVString("1"), KRVString("4")},
         {"5", "6"},
         {{"Drawing Names", "Drawing 'L 1' is already in the level" + each},
          {"Scan", "Drawing 'L 5' is already in the level: the new drawing is named 'L 4'."}},
         {"L 1", "L 2", "L 5", "L 4", "L 6"}},
        {{KRVString("8 8"), std::nullopt},
         {},
         {{"Drawing Names", "The name 'L 8' is given twice" + each}},
         {"L 1", "L 2", "L 5", "L 4", "L 6"}},
        // File 2 takes the one name typed; file 1 is left out, by name.
        {{KRVString("7")},
         {"2", "1"},
         {{"Scan",
           "Drawing 'L 2' is already in the level: the new drawing is named 'L 7'.\n"
           "Drawing 'L 1' is already in the level: the image file " +
               left_out + " is left out, as no name is left for it."}},
         {"L 1", "L 2", "L 5", "L 4", "L 6", "L 7"}},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        const std::size_t asked = harness.ui().inq_questions().size();
        for (const auto& typed : step.typed) {
            harness.ui().queue_string_answer(typed);
        }
        if (!step.files.empty()) {
            std::vector<KRVString> files;
            for (const char* file : step.files) {
                files.push_back(write_page(file));
            }
            harness.ui().queue_open_answer(files);
        }
        ASSERT_TRUE(harness.choose_menu_item(2401));
        std::vector<Alert> alerts;
        const auto& questions = harness.ui().inq_questions();
        for (std::size_t q = asked; q < questions.size(); ++q) {
            if (questions[q].kind == KRVScriptedUIServices::Kind::alert) {
                alerts.push_back({questions[q].title.str(), questions[q].message.str()});
            }
        }
        EXPECT_EQ(alerts.size(), step.alerts.size());
        for (std::size_t a = 0; a < std::min(alerts.size(), step.alerts.size()); ++a) {
            EXPECT_EQ(alerts[a].title, step.alerts[a].title);
            EXPECT_EQ(alerts[a].message, step.alerts[a].message);
        }
        EXPECT_EQ(harness.ui().inq_unused_answer_count(), 0);
        // The names as the browser holds them and as each drawing's file
        // on disk reads, and no folder for a file left out.
        const DrawingList* list = app->inq_drawings();
        std::vector<std::string> held;
        std::vector<std::string> on_disk;
        for (int pos = 0; pos < list->size(); ++pos) {
            const Drawing* d = DrawingProvider::inq_header(list->inq_id(pos));
            ASSERT_NE(d, nullptr);
            held.push_back(d->inq_name().str());
            const KRVFile kvd(d->inq_file()->inq_local_path(), false, true);
            on_disk.push_back(kvd.inq_string_value("Name").str());
        }
        EXPECT_EQ(held, step.level);
        EXPECT_EQ(on_disk, step.level);
        std::size_t folders = 0;
        for (const auto& e : fs::directory_iterator(dir / "L.lvl")) {
            folders += e.is_directory() ? 1 : 0;
        }
        EXPECT_EQ(folders, step.level.size());
        EXPECT_FALSE(app->inq_document_changed());
    }
}

namespace {

// A source that gives grey pages of one value and no labels.
class GreyPages : public ImageCreationService {
  public:
    KRVString inq_name() const override { return "Grey Pages"; }
    bool can_create_multiple_images() const override { return true; }
    bool create_images(DisEnableCallBack*, ImageCreationNotification*, ImageCreationParams*,
                       ImageNameCallback) override {
        return false;
    }
    // Hands pages to n until it says stop or `pages` are given.
    int feed(ImageCreationNotification& n, int pages, int value) {
        int given = 0;
        while (given < pages) {
            auto* pm = new KRVPixmap(20, 10, kPixTypeGrey8);
            for (int row = 0; row < 10; ++row) {
                std::fill_n(pm->inq_row(row), 20, static_cast<std::uint8_t>(value));
                pm->inq_row(row)[5] = 0;
            }
            auto* image = new AlignedImage(pm, true, BitmapAlignment(100, Vector2(), "p", 0, 0, 0));
            ++given;
            const bool more = n.image_created(&image, this);
            delete image;
            if (!more) {
                break;
            }
        }
        return given;
    }
};

}  // namespace

TEST_F(FolvaneScan, ThresholdAndSuppliedNames) {
    struct Case {
        int threshold;
        int grey;  // of a paper pixel of value 200 after the scan
    };
    const Case cases[] = {{255, 200}, {100, 255}};
    int level_number = 0;
    for (const Case& c : cases) {
        const fs::path path = dir / ("t" + std::to_string(++level_number) + ".lvl");
        KRVFile level = file_at(path);
        level.set_string_value("Name", "T");
        DrawingList list(nullptr);
        GreyPages pages;
        FVLevelScanner scanner(level, list, nullptr, c.threshold, {"1", "2"});
        // Three pages offered, two names: the third is never asked for.
        EXPECT_EQ(pages.feed(scanner, 3, 200), 2) << c.threshold;
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(DrawingProvider::inq_header(list.inq_id(1))->inq_name().str(), "T 2");
        Drawing* d = DrawingProvider::lock(list.inq_id(0));
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->inq_grey_pixmap(), nullptr);
        EXPECT_EQ(d->inq_grey_pixmap()->inq_row_RO(3)[12], c.grey) << c.threshold;
        DrawingProvider::unlock(list.inq_id(0));
        DrawingListUtils::release_drawings(&list);
    }
}

TEST_F(FolvaneScan, EnteringADrawingSavesWhenAutoSaveIsOn) {
    open_empty_level();
    harness.ui().queue_open_answer(std::vector<KRVString>{write_page("1")});
    ASSERT_EQ(app->scan_into_level({"1"}), 1);
    const int id = app->inq_drawings()->inq_id(0);
    for (bool auto_save : {false, true}) {
        dynamic_cast<FVPrefs*>(app->inq_preferences())->set_auto_save(auto_save);
        harness.ui().queue_string_answer(KRVString(auto_save ? "On" : "Off"));
        app->menu_command(FVApp_PBC::tag_rename);
        ASSERT_TRUE(app->inq_document_changed());
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(id, -1, -1);
        CurrDrawMngr::inq_sysmngr()->set_curr_prev_next(-1, -1, -1);
        EXPECT_EQ(app->inq_document_changed(), !auto_save);
    }
}

namespace {

// A scanned page of 800 x 600 pixels, <dir>/<name>.tga: a ring of radius
// 200 about its middle, drawn in pencil of darkest grey `line` three pixels
// wide with a soft edge two pixels wide on either side, on paper of grey
// `paper`.
KRVString write_pencil_page(const fs::path& dir, const std::string& name, int line, int paper) {
    KRVPixmap page(800, 600, kPixTypeGrey8);
    for (int row = 0; row < 600; ++row) {
        for (int x = 0; x < 800; ++x) {
            const double from_stroke = std::abs(std::hypot(x - 400.0, row - 300.0) - 200.0);
            const double edge = std::clamp((from_stroke - 1.5) / 2.0, 0.0, 1.0);
            page.inq_row(row)[x] =
                static_cast<std::uint8_t>(std::lround(line + (paper - line) * edge));
        }
    }
    TargaWriter writer(0);
    const KRVString path((dir / name).string());
    EXPECT_TRUE(writer.write_pixmap(path, &page));
    return writer.inq_path_with_extension(path);
}

// The drawing made from a pencil page: white paper, and the ring one line
// region between the paint inside and the paint outside, at the grey it was
// drawn in. The drawing's rows run up from the bottom: the ring's middle at
// the page's pixel (600, 300) is the drawing's (600, 299).
void expect_the_ring_kept_as_a_line(const Drawing* d, int line) {
    ASSERT_TRUE(d->inq_is_processed());
    ASSERT_EQ(d->inq_size(), IntVector2(800, 600));
    const RegionLayer* paint = d->inq_layers()->inq_layer(0);
    const RegionLayer* lines = d->inq_layers()->inq_layer(1);
    EXPECT_EQ(lines->inq_num_regions(), 1) << "the ring, one line";
    EXPECT_NE(lines->label_at(600, 299), ZT_NO_REGION);
    EXPECT_EQ(paint->inq_num_regions(), 2) << "inside and outside the ring";
    EXPECT_NE(paint->label_at(400, 300), paint->label_at(5, 5));
    const KRVPixmap* grey = d->inq_grey_pixmap();
    EXPECT_EQ(grey->inq_row_RO(600 - 1 - 299)[600], line) << "the line keeps its grey";
    EXPECT_EQ(grey->inq_row_RO(5)[5], 255) << "the paper is white";
}

}  // namespace

// Pencil lines of any grey darker than the line threshold, on paper from
// grey 200 to 250, brought in by Tools > Image > Open File with the default
// preferences: each page is cleaned to white paper and its ring stays a
// line at its grey, so that on a cel painted Clear it covers
// (255 - grey) / 255 (a line of grey 60 to 75 covers 76 to 71 %).
TEST_F(FolvaneScan, DefaultCleaningKeepsPencilLinesOfEveryGreyAsLines) {
    ASSERT_EQ(app->inq_browser_threshold(), FVPrefs::inq_default_threshold());
    struct Case {
        int line, paper;
    };
    const Case cases[] = {{0, 250},  {40, 200}, {60, 230},  {70, 240},
                          {75, 210}, {90, 220}, {110, 250}, {127, 200}};
    open_empty_level();
    std::vector<KRVString> pages;
    for (const Case& c : cases) {
        pages.push_back(write_pencil_page(dir, "grey " + std::to_string(c.line), c.line, c.paper));
    }
    harness.ui().queue_string_answer(KRVString("1-8"));
    harness.ui().queue_open_answer(pages);
    harness.choose_menu_item(2401);  // Tools > Image > Open File
    DrawingList* list = app->inq_drawings();
    ASSERT_EQ(list->size(), 8);

    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE("line grey " + std::to_string(c.line) + " on paper " +
                     std::to_string(c.paper));
        const int id = list->inq_id(i);
        Drawing* d = DrawingProvider::lock(id);
        ASSERT_NE(d, nullptr);
        expect_the_ring_kept_as_a_line(d, c.line);

        // On a cel painted Clear the line lays down (255 - grey) / 255.
        DrawRegionLColourMap clear(d->inq_templates_used());
        for (zt_region r : d->inq_layers()->inq_layer(0)->inq_regions()) {
            clear.create_specific_region(r, IntRect(),
                                         TemplateColour(SysPalTemplate::inq_syspal_template(), 1));
        }
        ASSERT_TRUE(d->fill(0, clear));
        const LCol2VisAtt map(d->inq_templates_used(), false);
        const LCol2VisAttArray maps(1, &map, 0, false);
        const DrawingComposer composer(d, &maps, true, true, true);
        std::uint8_t px[4];
        composer.compose(600, 299, px);
        EXPECT_EQ(px[3], 255 - c.line);
        composer.compose(5, 5, px);
        EXPECT_EQ(px[3], 0) << "the paper is clear";
        DrawingProvider::unlock(id);
    }
}

// The threshold a user sets in Tools > Preferences, however close to the
// line threshold, and a line threshold raised in the settings
// ("ProcessLineThreshold"): the cleaning still keeps every line grey.
TEST_F(FolvaneScan, CleaningKeepsTheLinesAtTheThresholdsAUserSets) {
    struct Case {
        int threshold;
        int line_threshold;
        int line, paper;
    };
    const Case cases[] = {
        {135, 128, 127, 200}, {129, 128, 100, 240}, {250, 128, 120, 252}, {175, 160, 150, 230}};
    // The setting goes with the test.
    struct SettingRemoved {
        ~SettingRemoved() { KRVDefaults::remove_default("ProcessLineThreshold"); }
    } setting_removed;
    open_empty_level();
    ASSERT_TRUE(harness.choose_menu_item(40070));  // Tools > Preferences...
    FVPrefsDialog* prefs = app->inq_prefs_dialog(false);
    ASSERT_NE(prefs, nullptr);
    int scanned = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("threshold " + std::to_string(c.threshold) + ", line threshold " +
                     std::to_string(c.line_threshold) + ", line grey " + std::to_string(c.line));
        prefs->inq_slider()->setValue(c.threshold);
        ASSERT_EQ(app->inq_browser_threshold(), c.threshold);
        ASSERT_TRUE(KRVDefaults::set_default("ProcessLineThreshold", c.line_threshold));
        harness.ui().queue_string_answer(KRVString(std::to_string(++scanned)));
        harness.ui().queue_open_answer(std::vector<KRVString>{
            write_pencil_page(dir, "page " + std::to_string(scanned), c.line, c.paper)});
        harness.choose_menu_item(2401);  // Tools > Image > Open File
        DrawingList* list = app->inq_drawings();
        ASSERT_EQ(list->size(), scanned);
        const int id = list->inq_id(scanned - 1);
        const Drawing* d = DrawingProvider::lock(id);
        ASSERT_NE(d, nullptr);
        expect_the_ring_kept_as_a_line(d, c.line);
        DrawingProvider::unlock(id);
    }
}
