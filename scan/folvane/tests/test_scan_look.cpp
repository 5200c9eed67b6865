// How scanned drawings look and are shown: the colour models they take (a
// new model's own files; a level's first drawing), the quarter turns a scan
// gives them, the browser redrawing only what a rescan changed, its
// display modes, and the replay panel flipping through the level.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QThread>
#include <QToolBar>
#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingInfo.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/naming/ImageCreationNotification.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVClipboard.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/PGCreationPanel.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVReplayPanel_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace store_fixtures;
using Kind = KRVScriptedUIServices::Kind;

namespace {

// Pages 16 wide and 12 high, dark in their top-left quarter so that a turn
// shows; each page's grey differs (10, 20, ...) so they can be told apart.
class TurnPagesService : public ImageCreationService {
  public:
    KRVString inq_name() const override { return "Turn Pages"; }
    bool can_create_multiple_images() const override { return true; }
    bool create_images(DisEnableCallBack*, ImageCreationNotification* notification,
                       ImageCreationParams*, ImageNameCallback) override {
        for (int i = 0; i < max_pages; ++i) {
            ++made;
            auto* pixels = new KRVPixmap(16, 12, kPixTypeGrey8);
            for (int row = 0; row < 12; ++row) {
                std::uint8_t* line = pixels->inq_row(row);
                std::fill_n(line, 16, static_cast<std::uint8_t>(200 + made));
                if (row < 6) {
                    std::fill_n(line, 8, static_cast<std::uint8_t>(10 * made));
                }
            }
            auto* image = new AlignedImage(pixels, true, test_alignment());
            image->set_orientation(own_orientation);
            const bool more = notification->image_created(&image, this);
            delete image;
            if (!more) {
                break;
            }
        }
        return true;
    }
    int max_pages = 20;
    int made = 0;
    int own_orientation = 0;
};

// Answers the image-creation panel with a turn (or cancels it).
KRVScriptedUIServices::DialogScript turn_answer(int orientation, bool ok = true) {
    return [orientation, ok](KRVModalDialog& dialog) {
        dynamic_cast<PGCreationPanel&>(dialog).set_orientation(orientation);
        return ok;
    };
}

class FolvaneScanLook : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        DrawingProvider::set_loader(nullptr);
        app = std::make_unique<FVApp>();
        ASSERT_TRUE(harness.start(*app));
        app->set_browser_threshold(255);
        dynamic_cast<FVPrefs*>(app->inq_preferences())->set_auto_save(false);
        auto owned = std::make_unique<TurnPagesService>();
        pages = owned.get();
        app->add_image_creation_service(std::move(owned));
        app->select_image_creation_service(app->inq_services().inq_image_count() - 1);
        // The creation panel keeps its last answer for the whole process.
        harness.ui().queue_dialog_answer(turn_answer(0));
        inq_pg_creation_panel()->show();
    }
    void TearDown() override {
        app->close_document("Closing");
        app.reset();
        StoreTest::TearDown();
    }

    // An empty document of the kind at <dir>/<file>, made through New.
    void new_document(const std::string& file, const char* name) {
        const bool model = file.size() > 4 && file.substr(file.size() - 4) == ".crm";
        path = dir / file;
        harness.ui().queue_save_answer(KRVString(path.string()));
        harness.ui().queue_string_answer(KRVString(name));
        app->menu_command(model ? FVApp_PBC::tag_new_model : FVApp_PBC::tag_new_level);
        ASSERT_NE(app->inq_drawings(), nullptr);
    }
    // Scans count pages at the insertion point (end of the level) under the
    // given names.
    void scan_new(const std::vector<std::string>& names) {
        std::vector<KRVString> given;
        for (const auto& n : names) {
            given.push_back(KRVString(n));
        }
        pages->max_pages = static_cast<int>(names.size());
        app->scan_into_level(given);
    }
    int id_at(int pos) const { return app->inq_drawings()->inq_id(pos); }
    // The model folders a drawing's file lists under "Models".
    std::vector<std::string> models_of(int pos) {
        std::vector<std::string> out;
        const Drawing* header = DrawingProvider::inq_header(id_at(pos));
        if (header == nullptr || header->inq_file() == nullptr) {
            return out;
        }
        if (auto refs = header->inq_file()->inq_reference_list_value("Models")) {
            for (const KRVFileReference& ref : *refs) {
                out.push_back(fs::path(ref.inq_target().inq_local_path().str()).filename());
            }
        }
        return out;
    }
    int orientation_of(int pos) {
        const Drawing* header = DrawingProvider::inq_header(id_at(pos));
        return header != nullptr ? header->inq_info4read()->inq_orientation() : -1;
    }
    // Width and height of the drawing's greyscale, and its top-left pixel.
    struct Look {
        int width = 0;
        int height = 0;
        int top_left = -1;
        int top_right = -1;
    };
    Look look_of(int pos) {
        Look look;
        const int id = id_at(pos);
        Drawing* d = DrawingProvider::lock(id);
        if (const KRVPixmap* grey = d != nullptr ? d->inq_grey_pixmap() : nullptr) {
            look.width = grey->inq_width();
            look.height = grey->inq_height();
            look.top_left = grey->inq_row_RO(0)[0];
            look.top_right = grey->inq_row_RO(0)[look.width - 1];
        }
        if (d != nullptr) {
            DrawingProvider::unlock(id);
        }
        return look;
    }
    int dialogs_asked() {
        int n = 0;
        for (const auto& q : harness.ui().inq_questions()) {
            n += q.kind == Kind::dialog;
        }
        return n;
    }

    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    std::unique_ptr<FVApp> app;
    TurnPagesService* pages = nullptr;
    fs::path path;
};

}  // namespace

TEST_F(FolvaneScanLook, NewModelHoldsTheDefaultModelFilesAndItsScansTakeIt) {
    new_document("bottle.crm", "Bottle");
    for (const char* part : {"kvd", "ref_mod.nam", "palmap.arr", "painters.pal", "syspal.pal"}) {
        EXPECT_TRUE(fs::exists(path / part)) << part;
    }
    // Nothing of the build is left beside it.
    for (const auto& entry : fs::directory_iterator(dir)) {
        EXPECT_EQ(entry.path().filename(), "bottle.crm");
    }
    EXPECT_NE(app->inq_colour_map(), nullptr);
    scan_new({"1", "2"});
    ASSERT_EQ(app->inq_drawings()->size(), 2);
    for (int pos = 0; pos < 2; ++pos) {
        EXPECT_EQ(models_of(pos), std::vector<std::string>{"bottle.crm"}) << pos;
        const Drawing* header = DrawingProvider::inq_header(id_at(pos));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->inq_colmod_map()->size(), 1) << pos;
    }
    // The model opens again with its drawings and palettes.
    app->close_document("Closing");
    app->open_document_file(KRVString(path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    EXPECT_EQ(app->inq_drawings()->size(), 2);
    EXPECT_NE(app->inq_colour_map(), nullptr);
    EXPECT_EQ(models_of(1), std::vector<std::string>{"bottle.crm"});
}

TEST_F(FolvaneScanLook, LevelDrawingsTakeTheColourModelsOfTheFirstOrSecondDrawing) {
    const fs::path model = write_model("paint.crm", "Paint");
    new_document("walk.lvl", "W");
    scan_new({"1"});
    // Alone in its level, the first drawing takes nothing.
    EXPECT_TRUE(models_of(0).empty());
    ASSERT_GE(DrawPalListUtils::add_colour_model(id_at(0), file_at(model)), 0);
    scan_new({"2", "3"});
    EXPECT_EQ(models_of(1), std::vector<std::string>{"paint.crm"});
    EXPECT_EQ(models_of(2), std::vector<std::string>{"paint.crm"});
    // Rescanning the first drawing takes the second's models.
    ASSERT_TRUE(DrawPalListUtils::remove_colour_model(id_at(0), file_at(model)));
    EXPECT_TRUE(models_of(0).empty());
    app->set_selection(0, 1);
    pages->max_pages = 1;
    app->scan_selection();
    EXPECT_EQ(models_of(0), std::vector<std::string>{"paint.crm"});
    EXPECT_FALSE(app->inq_document_changed());
}

TEST_F(FolvaneScanLook, PastedDrawingsTakeTheModelsOfTheLevelButNotIntoAnEmptyOne) {
    const fs::path model = write_model("paint.crm", "Paint");
    new_document("source.lvl", "S");
    scan_new({"1"});
    ASSERT_TRUE(app->save_document());
    const Drawing* header = DrawingProvider::inq_header(id_at(0));
    ASSERT_NE(header, nullptr);
    KRVStringArray paths;
    paths.add(header->inq_file()->inq_universal_path());
    const std::string block = DrawingsPayload::make_drawings_payload(paths);
    app->close_document("Closing");

    struct Case {
        bool level_has_drawing;
        std::vector<std::string> models;
    };
    const Case cases[] = {{false, {}}, {true, {"paint.crm"}}};
    for (const Case& c : cases) {
        new_document(c.level_has_drawing ? "full.lvl" : "empty.lvl", "T");
        if (c.level_has_drawing) {
            scan_new({"1"});
            ASSERT_GE(DrawPalListUtils::add_colour_model(id_at(0), file_at(model)), 0);
        }
        KRVClipboard* clipboard = KRVClipboard::inq_copy_paste_clipboard();
        ASSERT_TRUE(clipboard->open());
        clipboard->declare_type("KRV Drawings");
        ASSERT_TRUE(clipboard->insert(block.data(), block.size()));
        clipboard->close();
        const int size = app->inq_drawings()->size();
        app->set_selection(size, size);
        harness.ui().queue_string_answer(KRVString("9"));
        ASSERT_TRUE(app->paste_drawings());
        ASSERT_EQ(app->inq_drawings()->size(), size + 1);
        EXPECT_EQ(models_of(size), c.models) << c.level_has_drawing;
        app->close_document("Closing");
    }
}

TEST_F(FolvaneScanLook, ScansAreTurnedAsTheLevelsDrawingsOrTheCreationPanelSay) {
    struct Case {
        const char* what;
        int panel_answer;  // -1: the panel is not expected
        bool panel_ok;
        std::vector<int> earlier;  // orientations recorded by drawings already there
        int expected;
    };
    const Case cases[] = {
        {"empty level: the panel is asked", 1, true, {}, 1},
        {"empty level, panel cancelled: its last answer (the case before)", 3, false, {}, 1},
        {"the last drawing's turn", -1, true, {2, 3}, 3},
        {"the first drawing's when the last has none", -1, true, {1, 4}, 1},
        {"neither has one: the panel", 2, true, {4, 4}, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        new_document("l" + std::to_string(n++) + ".lvl", "L");
        for (std::size_t i = 0; i < c.earlier.size(); ++i) {
            if (std::all_of(c.earlier.begin(), c.earlier.begin() + i,
                            [](int o) { return o == AlignedImage::k_no_orientation; })) {
                harness.ui().queue_dialog_answer(turn_answer(0));
            }
            scan_new({"e" + std::to_string(i)});
            Drawing* d = DrawingProvider::lock(id_at(static_cast<int>(i)));
            ASSERT_NE(d, nullptr);
            d->inq_info4readwrite()->set_orientation(c.earlier[i]);
            DrawingProvider::unlock(id_at(static_cast<int>(i)));
        }
        const int asked = dialogs_asked();
        if (c.panel_answer >= 0) {
            harness.ui().queue_dialog_answer(turn_answer(c.panel_answer, c.panel_ok));
        }
        const int pos = app->inq_drawings()->size();
        scan_new({"new"});
        EXPECT_EQ(dialogs_asked() - asked, c.panel_answer >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(orientation_of(pos), c.expected) << c.what;
        // The page stands upright in the drawing: a quarter turn makes the
        // 16 x 12 page 12 x 16.
        const Look look = look_of(pos);
        const bool quarter = c.expected % 2 == 1;
        EXPECT_EQ(look.width, quarter ? 12 : 16) << c.what;
        EXPECT_EQ(look.height, quarter ? 16 : 12) << c.what;
        app->close_document("Closing");
    }
    EXPECT_EQ(harness.ui().inq_unused_answer_count(), 0);
}

TEST_F(FolvaneScanLook, TurnsMovePixelsTheWayTheyAreCounted) {
    // The dark quarter is top-left on the page; a half turn puts it
    // bottom-right, so the top row is light at both ends.
    struct Case {
        int orientation;
        bool dark_top_left;
        bool dark_top_right;
    };
    const Case cases[] = {{0, true, false}, {2, false, false}};
    int n = 0;
    for (const Case& c : cases) {
        new_document("t" + std::to_string(n++) + ".lvl", "T");
        harness.ui().queue_dialog_answer(turn_answer(c.orientation));
        scan_new({"1"});
        const Look look = look_of(0);
        EXPECT_EQ(look.top_left < 100, c.dark_top_left) << c.orientation;
        EXPECT_EQ(look.top_right < 100, c.dark_top_right) << c.orientation;
        app->close_document("Closing");
    }
}

TEST_F(FolvaneScanLook, RescanRedrawsOnlyTheRescannedDrawing) {
    FVSeqBrowserWindow* window = app->inq_browser_window();
    ASSERT_NE(window, nullptr);
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    new_document("walk.lvl", "W");
    scan_new({"1", "2", "3"});
    ASSERT_EQ(canvas->inq_num_thumbnails(), 3);
    app->set_selection(1, 2);
    canvas->clear_pending_redraw();
    pages->max_pages = 1;
    app->scan_selection();
    EXPECT_FALSE(canvas->inq_redraw_all_pending());
    const BoundingBox area = canvas->inq_redraw_area();
    ASSERT_FALSE(area.is_empty());
    const KRVRectangle middle = canvas->inq_cell(1);
    for (int pos : {0, 2}) {
        const KRVRectangle other = canvas->inq_cell(pos);
        // The pending area stays off the neighbours' cells.
        const bool overlaps =
            area.inq_min().x < other.inq_right() && area.inq_max().x > other.inq_left();
        EXPECT_FALSE(overlaps) << pos;
    }
    EXPECT_LE(area.inq_min().x, middle.inq_left() + 1);
    EXPECT_GE(area.inq_max().x, middle.inq_right() - 1);
    // The thumbnail shows the new page, no longer a placeholder.
    EXPECT_FALSE(canvas->inq_thumbnail(1)->inq_is_placeholder());

    // A new drawing changes the row: everything is laid out again.
    canvas->clear_pending_redraw();
    app->set_selection(3, 3);
    scan_new({"4"});
    EXPECT_EQ(canvas->inq_num_thumbnails(), 4);
    EXPECT_TRUE(canvas->inq_redraw_all_pending());
}

TEST_F(FolvaneScanLook, DisplayModeBarOffersDraftAndLineTest) {
    FVSeqBrowserWindow* window = app->inq_browser_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inq_modebar_id(), 2215);
    auto* bar = window->inq_zt_frame()->findChild<QToolBar*>("2215");
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> ids;
    for (QAction* action : bar->actions()) {
        ids.push_back(action->objectName().toStdString());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"40054", "40058"}));
    auto* line_test = bar->findChild<QAction*>("40058");
    ASSERT_NE(line_test, nullptr);
    EXPECT_EQ(line_test->toolTip().toStdString(), "Line test mode");
    EXPECT_EQ(line_test->statusTip().toStdString(), "Change to line test display mode");

    struct Text {
        int id;
        const char* text;
    };
    const Text texts[] = {{40050, "Change to paint display mode\nPaint mode"},
                          {40054, "Change to draft display mode\nDraft mode"},
                          {40057, "Change to final display mode\nFinal mode"},
                          {40058, "Change to line test display mode\nLine test mode"},
                          {40049, ""},
                          {40059, ""}};
    for (const Text& t : texts) {
        EXPECT_EQ(FVSeqBrowserWindow::inq_mode_command_text(t.id).str(), t.text) << t.id;
    }

    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    EXPECT_EQ(canvas->inq_display_mode(), 2);
    line_test->trigger();
    EXPECT_EQ(canvas->inq_display_mode(), 9);
    // The mode stays through a new level and its scans.
    new_document("walk.lvl", "W");
    scan_new({"1"});
    EXPECT_EQ(canvas->inq_display_mode(), 9);
    EXPECT_TRUE(line_test->isChecked());
    EXPECT_TRUE(window->command_pressed(FVSeqBrowserWindow::id_mode_draft));
    EXPECT_EQ(canvas->inq_display_mode(), 2);
    EXPECT_FALSE(line_test->isChecked());
}

TEST_F(FolvaneScanLook, ReplayPanelFlipsThroughTheOpenLevel) {
    FVReplayPanel* replay = app->inq_replay_panel();
    ASSERT_NE(replay, nullptr);
    EXPECT_EQ(inq_pg_replay_panel(), replay);
    app->menu_command(FVApp_PBC::tag_replay);
    ASSERT_NE(replay->inq_window(), nullptr);
    EXPECT_TRUE(replay->inq_window()->isVisible());
    EXPECT_EQ(replay->inq_caption().toStdString(), "No drawings");
    EXPECT_TRUE(replay->inq_picture().isNull());

    new_document("walk.lvl", "W");
    scan_new({"1", "2"});
    EXPECT_EQ(replay->inq_drawing_list(), app->inq_drawings());
    EXPECT_EQ(replay->inq_lcol2visatt(), app->inq_colour_map());
    replay->rewind();
    EXPECT_EQ(replay->inq_caption().toStdString(), "1 / 2  W 1");
    ASSERT_FALSE(replay->inq_picture().isNull());
    EXPECT_EQ(replay->inq_picture().width(), 16);
    const int first_light = replay->inq_picture().pixelColor(15, 11).value();
    replay->set_loop(false);
    EXPECT_TRUE(replay->step());
    EXPECT_EQ(replay->inq_caption().toStdString(), "2 / 2  W 2");
    // Each page is lighter than the one before it.
    EXPECT_GT(replay->inq_picture().pixelColor(15, 11).value(), first_light);
    EXPECT_FALSE(replay->step());
    replay->set_loop(true);
    EXPECT_TRUE(replay->step());
    EXPECT_EQ(replay->inq_frame(), 0);

    // Playing a level without loop stops by itself at its end.
    replay->set_loop(false);
    replay->set_rate(60);
    replay->play();
    EXPECT_TRUE(replay->inq_playing());
    for (int i = 0; i < 50 && replay->inq_playing(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_FALSE(replay->inq_playing());
    EXPECT_EQ(replay->inq_frame(), 1);

    // Closed from its title bar, the panel stops playing.
    replay->set_loop(true);
    replay->play();
    replay->inq_window()->close();
    for (int i = 0; i < 20 && replay->inq_playing(); ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    EXPECT_FALSE(replay->inq_playing());

    app->close_document("Closing");
    EXPECT_EQ(replay->inq_drawing_list(), nullptr);
    EXPECT_EQ(replay->inq_caption().toStdString(), "No drawings");
}

TEST_F(FolvaneScanLook, LevelWhosePalettesCannotBeReadOpensWithoutThem) {
    const fs::path model = write_model("paint.crm", "Paint");
    new_document("walk.lvl", "W");
    scan_new({"1"});
    ASSERT_GE(DrawPalListUtils::add_colour_model(id_at(0), file_at(model)), 0);
    scan_new({"2"});
    ASSERT_TRUE(app->save_document());
    app->close_document("Closing");

    // With its model readable the level opens with the model's colours.
    app->open_document_file(KRVString(path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    EXPECT_NE(app->inq_colour_map(), nullptr);
    app->close_document("Closing");

    fs::remove_all(model);
    const std::size_t asked = harness.ui().inq_questions().size();
    app->open_document_file(KRVString(path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    EXPECT_EQ(app->inq_drawings()->size(), 2);
    EXPECT_EQ(app->inq_colour_map(), nullptr);
    ASSERT_EQ(harness.ui().inq_questions().size(), asked + 1);
    const auto& alert = harness.ui().inq_questions().back();
    EXPECT_EQ(alert.title.str(), "Colour Models");
    EXPECT_NE(alert.message.str().find("paint.crm"), std::string::npos) << alert.message.str();
    // The drawings keep the model they name: saving loses nothing.
    EXPECT_EQ(models_of(1), std::vector<std::string>{"paint.crm"});
    ASSERT_TRUE(app->save_document());
    const KRVFile saved(KRVString(path.string()), false, true);
    EXPECT_EQ(saved.inq_reference_list_value("Drawings")->inq_size(), 2u);
}

// A drawing whose kvd was emptied opens as a placeholder. A scan chosen
// into it is refused by name (its folder holds what could not be read,
// and a save over it would lose that) and the next selected drawing is
// scanned as usual; nothing is written into the damaged folder.
TEST_F(FolvaneScanLook, AScanIntoADamagedDrawingIsRefusedNamingItsFile) {
    new_document("walk.lvl", "W");
    scan_new({"1", "2", "3"});
    ASSERT_TRUE(app->save_document());
    app->close_document("Closing");
    const fs::path kvd = path / "2.drw" / "kvd";
    std::ofstream(kvd, std::ios::trunc).close();
    app->open_document_file(KRVString(path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    ASSERT_EQ(app->inq_drawings()->size(), 3);
    // Named with its file when the level opens, as damaged.
    ASSERT_FALSE(harness.ui().inq_questions().empty());
    const auto& opened = harness.ui().inq_questions().back();
    EXPECT_EQ(opened.title.str(), "Damaged Drawings");
    EXPECT_NE(opened.message.str().find("'2.drw': "), std::string::npos) << opened.message.str();
    EXPECT_NE(opened.message.str().find(kvd.string()), std::string::npos) << opened.message.str();
    EXPECT_EQ(DrawingListUtils::inq_number_of_unscanned_drawings(app->inq_drawings()), 0);
    const Look before = look_of(2);

    // Tools > Image with the damaged drawing and the one after it selected.
    app->set_selection(1, 3);
    pages->max_pages = 2;
    const std::size_t asked = harness.ui().inq_questions().size();
    app->menu_command(FVApp_PBC::tag_run_image_service);
    std::string alert;
    for (std::size_t i = asked; i < harness.ui().inq_questions().size(); ++i) {
        alert += harness.ui().inq_questions()[i].message.str();
    }
    EXPECT_NE(alert.find(kvd.string()), std::string::npos) << alert;
    // Named by its folder, as the browser names it: what could not be read
    // holds no name.
    EXPECT_NE(alert.find("Drawing '2.drw' was not scanned"), std::string::npos) << alert;
    EXPECT_EQ(DrawingListUtils::inq_process_status(app->inq_drawings(), 1), -1)
        << "not counted as scanned";
    EXPECT_EQ(fs::file_size(kvd), 0u) << "the damaged folder is left as it is";
    EXPECT_EQ(DrawingListUtils::inq_process_status(app->inq_drawings(), 2), 1);
    EXPECT_NE(look_of(2).top_left, before.top_left) << "the next drawing took the page";

    // Reopened, the level still lists the damaged drawing.
    app->close_document("Closing");
    app->open_document_file(KRVString(path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    EXPECT_EQ(app->inq_drawings()->size(), 3);
}

// Two programs on one level: the painting program (a second process here)
// gives the level's first drawing a colour model and saves it while this
// program has the level open. A scan made afterwards takes the model as the
// folder holds it, not the copy read before.
TEST_F(FolvaneScanLook, AScanTakesTheModelAnotherProgramGaveTheLevel) {
    const fs::path model = write_model("paint.crm", "Paint");
    new_document("walk.lvl", "W");
    scan_new({"1"});
    ASSERT_TRUE(app->save_document());
    ASSERT_TRUE(models_of(0).empty());

    const int first = id_at(0);
    fflush(nullptr);
    const pid_t painter = ::fork();
    if (painter == 0) {
        // Its own copy of the drawing, as the other program has one.
        const bool added = DrawPalListUtils::add_colour_model(first, file_at(model)) >= 0;
        Drawing* d = DrawingProvider::lock(first);
        ::_exit(added && d != nullptr && d->save() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(painter, &status, 0), painter);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(models_of(0).empty()) << "this program still holds the copy it read";

    scan_new({"2"});
    ASSERT_EQ(app->inq_drawings()->size(), 2);
    EXPECT_EQ(models_of(1), std::vector<std::string>{"paint.crm"});
    const Drawing* header = DrawingProvider::inq_header(id_at(1));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->inq_colmod_map()->size(), 1);
    // And so it is saved.
    const KRVFile saved(KRVString((path / "2.drw").string()), false, true);
    const auto listed = saved.inq_reference_list_value("Models");
    ASSERT_NE(listed, nullptr);
    ASSERT_EQ(listed->inq_size(), 1u);
    EXPECT_EQ(fs::path(listed->inq_at(0).inq_target().inq_local_path().str()).filename(),
              "paint.crm");
}
