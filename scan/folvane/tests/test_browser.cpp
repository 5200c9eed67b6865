// The scanning browser's commands on an open level: rescanning a selection
// (all, or only the unscanned drawings), scanning into new drawings,
// naming, deleting (the level's own folders are erased, others only
// unlisted), moving by name, pasting over a selection, and the insertion and
// deletion keys with their refusals; with automatic saving on, the saves at
// each change of drawing, which keep quiet about folders the level does not
// list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/naming/ImageCreationNotification.h"
#include "platform/naming/ImageCreationParams.h"
#include "platform/naming/ImageCreationService.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVClipboard.h"
#include "platform/rasterkit/AlignedImage.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TargaWriter.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <cstdlib>
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "platform/panelkit/KRVQtUIServices_qt.h"
#include "platform/pgfvui/DisplaySeqDraw.h"
#include "platform/pgfvui/MFCZtWindow_qt.h"
#include "platform/pgfvui/PGCreationPanel.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/pgfvui/SeqBrowserToolkit.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVBrowserEdits.h"
#include "scan/folvane/FVBrowserInfoForm_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace store_fixtures;
using Kind = KRVScriptedUIServices::Kind;

namespace {

// The grey value of the pages the test source makes.
constexpr std::uint8_t k_page_grey = 77;

// A source of plain grey pages: it records the label the browser gives each
// page before making it, and may label the pages itself.
class PagesService : public ImageCreationService {
  public:
    KRVString inq_name() const override { return "Test Pages"; }
    bool can_create_multiple_images() const override { return true; }
    bool create_images(DisEnableCallBack*, ImageCreationNotification* notification,
                       ImageCreationParams* params, ImageNameCallback name_cb) override {
        if (params != nullptr) {
            bg_refs.push_back(params->inq_bg_ref());
            dpis.push_back(params->inq_dpi());
        }
        for (int i = 0; i < max_pages; ++i) {
            labels.push_back(name_cb != nullptr ? name_cb(true) : KRVString());
            set_image_name(i < static_cast<int>(page_names.size()) ? page_names[i] : KRVString());
            auto* pixels = new KRVPixmap(16, 12, kPixTypeGrey8);
            for (int row = 0; row < 12; ++row) {
                std::fill_n(pixels->inq_row(row), 16, k_page_grey);
            }
            auto* image = new AlignedImage(pixels, true, test_alignment());
            const bool more = notification->image_created(&image, this);
            delete image;
            if (!more) {
                break;
            }
        }
        return true;
    }
    std::vector<KRVString> labels;
    std::vector<KRVString> page_names;
    std::vector<KRVString> bg_refs;
    std::vector<int> dpis;
    int max_pages = 20;
};

class FolvaneBrowser : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Drawings on disk as the program keeps them, so that images survive
        // being dropped from memory and read again.
        DrawingProvider::set_loader(nullptr);
        app = std::make_unique<FVApp>();
        ASSERT_TRUE(harness.start(*app));
        app->set_browser_threshold(255);
        // Changes stay unsaved until a command saves them.
        dynamic_cast<FVPrefs*>(app->inq_preferences())->set_auto_save(false);
        auto owned = std::make_unique<PagesService>();
        pages = owned.get();
        app->add_image_creation_service(std::move(owned));
        app->select_image_creation_service(app->inq_services().inq_image_count() - 1);
    }
    void TearDown() override {
        app->close_document("Closing");
        app.reset();
        StoreTest::TearDown();
    }

    // A level "P" at <dir>/p.lvl of drawings named "P <name>": scanned ones
    // hold an image, unscanned ones only their name.
    struct Spec {
        const char* name;
        bool scanned;
    };
    void open_level(const std::vector<Spec>& specs) {
        level_path = dir / "p.lvl";
        KRVFile level = file_at(level_path);
        level.set_string_value("Name", "P");
        level.set_reference_list_value("Drawings", KRVFileReferenceList());
        ASSERT_TRUE(level.save_kvd());
        app->open_document_file(KRVString(level_path.string()));
        ASSERT_NE(app->inq_drawings(), nullptr);
        DrawingList* list = app->inq_drawings();
        for (const Spec& s : specs) {
            const KRVString name = KRVString("P ") + s.name;
            if (s.scanned) {
                ASSERT_GE(DrawingListUtils::insert_drawing(list, list->size(), name, ring_drawing(),
                                                           level),
                          0);
            } else {
                // Outside the level: only the copy is the level's.
                const fs::path folder = dir / "unscanned" / (std::string(s.name) + ".drw");
                write_drawing(folder, name);
                auto* file = new KRVFile(KRVString(folder.string()), false, true);
                Drawing* unscanned = DrawingProvider::inq_drawing_funcs()[2](
                    file, DrawingProvider::inq_change_mngr());
                ASSERT_NE(unscanned, nullptr);
                ASSERT_GE(
                    DrawingListUtils::insert_drawing(list, list->size(), name, unscanned, level),
                    0);
            }
        }
        ASSERT_TRUE(app->save_document());
        ASSERT_FALSE(app->inq_document_changed());
        app->close_document("Closing");
        app->open_document_file(KRVString(level_path.string()));
        ASSERT_EQ(app->inq_drawings()->size(), static_cast<int>(specs.size()));
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        const KRVStringArray all = DrawingListUtils::names(app->inq_drawings());
        for (int i = 0; i < all.count(); ++i) {
            out.push_back(all[i].str());
        }
        return out;
    }
    // Whether the drawing at pos holds a page of the test source.
    bool holds_page(int pos) {
        const int id = app->inq_drawings()->inq_id(pos);
        Drawing* d = DrawingProvider::lock(id);
        const KRVPixmap* grey = d != nullptr ? d->inq_grey_pixmap() : nullptr;
        const bool page = grey != nullptr && grey->inq_row_RO(5)[5] == k_page_grey;
        if (d != nullptr) {
            DrawingProvider::unlock(id);
        }
        return page;
    }
    KRVScriptedUIServices::Question last_question() {
        const auto& asked = harness.ui().inq_questions();
        return asked.empty() ? KRVScriptedUIServices::Question() : asked.back();
    }
    // The last alert (the image-creation panel may be asked after it).
    KRVScriptedUIServices::Question last_alert() {
        const auto& asked = harness.ui().inq_questions();
        for (auto it = asked.rbegin(); it != asked.rend(); ++it) {
            if (it->kind == Kind::alert) {
                return *it;
            }
        }
        return KRVScriptedUIServices::Question();
    }
    std::size_t questions() { return harness.ui().inq_questions().size(); }

    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    std::unique_ptr<FVApp> app;
    PagesService* pages = nullptr;
    fs::path level_path;
};

}  // namespace

TEST_F(FolvaneBrowser, RescanOfAMixedSelectionAsksWhatToScan) {
    struct Case {
        int answer;  // 1 Only Unscanned, 0 Rescan All, -1 Cancel
        std::vector<std::string> labels;
        std::vector<bool> pages;  // which drawings hold a page afterwards
    };
    const Case cases[] = {
        {1, {"drawing 'P 1'", "drawing 'P 3'"}, {true, false, true}},
        {0, {"drawing 'P 1'", "drawing 'P 2'", "drawing 'P 3'"}, {true, true, true}},
        {-1, {}, {false, false, false}},
    };
    for (const Case& c : cases) {
        open_level({{"1", false}, {"2", true}, {"3", false}});
        pages->labels.clear();
        app->menu_command(FVApp_PBC::tag_select_all);
        harness.ui().queue_alert_answer(c.answer);
        app->menu_command(FVApp_PBC::tag_run_image_service);
        EXPECT_EQ(last_alert().message.str(),
                  "Scan only the 2 selected unscanned drawings, or all 3 selected drawings "
                  "(replacing the 1 already scanned)?");
        EXPECT_EQ(last_alert().title.str(), "Rescan Warning");
        std::vector<std::string> labels;
        for (const KRVString& l : pages->labels) {
            labels.push_back(l.str());
        }
        EXPECT_EQ(labels, c.labels) << c.answer;
        for (int pos = 0; pos < 3; ++pos) {
            EXPECT_EQ(holds_page(pos), c.pages[pos]) << c.answer << " at " << pos;
        }
        EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P 2", "P 3"}));
        if (c.answer == 1) {
            // The rescanned drawings were saved as processed drawings.
            EXPECT_FALSE(app->inq_document_changed());
            EXPECT_EQ(DrawingListUtils::inq_number_of_unscanned_drawings(app->inq_drawings()), 0);
            EXPECT_TRUE(fs::exists(level_path / "1.drw" / "kvd"));
            EXPECT_TRUE(fs::exists(level_path / "3.drw" / "kvd"));
        }
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

TEST_F(FolvaneBrowser, ScannedSelectionIsRescannedWithoutAsking) {
    open_level({{"1", true}, {"2", true}, {"3", true}});
    app->set_selection(1, 3);
    const std::size_t asked = questions();
    app->menu_command(FVApp_PBC::tag_run_image_service);
    EXPECT_EQ(questions(), asked);
    EXPECT_FALSE(holds_page(0));
    EXPECT_TRUE(holds_page(1));
    EXPECT_TRUE(holds_page(2));
    EXPECT_EQ(pages->labels.size(), 2u);
    // The scan is asked at the resolution of the drawing before it.
    ASSERT_EQ(pages->dpis.size(), 1u);
    EXPECT_EQ(pages->dpis[0], 120);
}

TEST_F(FolvaneBrowser, NewDrawingsTakeSuppliedNamesOrTheSourcesLabel) {
    open_level({{"1", true}});
    // At the insertion point, new drawings go at the end of the level under
    // the names asked for; a page the source labels " Sheet 12 " is "12".
    pages->page_names = {KRVString(), KRVString(" Sheet 12 ")};
    app->set_selection(0, 0);
    harness.ui().queue_string_answer(KRVString("5 6"));
    app->menu_command(FVApp_PBC::tag_run_image_service);
    EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P 5", "P 12", "P 6"}));
    EXPECT_EQ(pages->labels.front().str(), "drawing 'P 5'");
    EXPECT_EQ(app->inq_selection_start(), 4);
    EXPECT_EQ(app->inq_selection_end(), 4);
    EXPECT_FALSE(app->inq_document_changed());
}

// Tools > Image with the source's pages labelled: a label that repeats a
// drawing's name, one the level had or one this scan gave, names the new
// drawing by the next typed name, and with none left that page is left out;
// the Scan alert says which, and nothing is written for a page left out. A
// typed name a label took is not given again.
TEST_F(FolvaneBrowser, ALabelNeverGivesANewDrawingAnothersName) {
    const int pages_id =
        FVApp_PBC::id_image_service_first + app->inq_services().inq_image_count() - 1;
    const struct {
        const char* what;
        const char* typed;
        std::vector<const char*> labels;
        int pages;  // the most the source makes
        std::vector<std::string> names;
        std::string alert;
    } cases[] = {
        {"a label the level has",
         "2 3",
         {" Sheet 1 ", ""},
         20,
         {"P 1", "P 2", "P 3"},
         "Drawing 'P 1' is already in the level: the new drawing is named 'P 2'."},
        {"a label this scan gave",
         "5",
         {" Sheet 7 ", " Sheet 7 "},
         2,
         {"P 1", "P 7", "P 5"},
         "Drawing 'P 7' is already in the level: the new drawing is named 'P 5'."},
        {"a typed name a label took", "5 6", {" Sheet 6 ", "", ""}, 20, {"P 1", "P 6", "P 5"}, ""},
        {"no typed name left",
         "2",
         {" Sheet 1 ", " Sheet 1 "},
         2,
         {"P 1", "P 2"},
         "Drawing 'P 1' is already in the level: the new drawing is named 'P 2'.\n"
         "Drawing 'P 1' is already in the level: the image 'Sheet 1' is left out, as no name "
         "is left for it."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_level({{"1", true}});
        pages->page_names.clear();
        for (const char* label : c.labels) {
            pages->page_names.emplace_back(label);
        }
        pages->max_pages = c.pages;
        app->set_selection_kind(true, false);
        app->set_selection(1, 1);
        const std::size_t asked = questions();
        harness.ui().queue_string_answer(KRVString(c.typed));
        ASSERT_TRUE(harness.choose_menu_item(pages_id));
        EXPECT_EQ(names(), c.names);
        std::string said;
        const auto& asked_now = harness.ui().inq_questions();
        for (std::size_t q = asked; q < asked_now.size(); ++q) {
            if (asked_now[q].kind == Kind::alert) {
                EXPECT_EQ(asked_now[q].title.str(), "Scan");
                said += asked_now[q].message.str();
            }
        }
        EXPECT_EQ(said, c.alert);
        // Saved, with a folder for each drawing and none for a page left
        // out.
        EXPECT_FALSE(app->inq_document_changed());
        std::size_t folders = 0;
        for (const auto& e : fs::directory_iterator(level_path)) {
            folders += e.is_directory() ? 1 : 0;
        }
        EXPECT_EQ(folders, c.names.size());
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
    pages->max_pages = 20;
}

// A rescanned drawing takes the name of the page's label, unless another
// drawing of the level has it: then it keeps its own, and the scan says so.
TEST_F(FolvaneBrowser, ARescanNeverRenamesADrawingToAnothersName) {
    const struct {
        const char* label;
        std::vector<std::string> names;
        std::string alert;
    } cases[] = {
        {" Sheet 7 ", {"P 1", "P 7"}, ""},
        {" Sheet 1 ",
         {"P 1", "P 2"},
         "Drawing 'P 2' keeps its name. Drawing 'P 1' is already in the level: each drawing of "
         "a level needs a name of its own."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        open_level({{"1", true}, {"2", true}});
        pages->page_names = {KRVString(c.label)};
        app->set_selection(1, 2);
        const std::size_t asked = questions();
        app->menu_command(FVApp_PBC::tag_run_image_service);
        EXPECT_TRUE(holds_page(1));
        EXPECT_EQ(names(), c.names);
        std::string said;
        const auto& asked_now = harness.ui().inq_questions();
        for (std::size_t q = asked; q < asked_now.size(); ++q) {
            if (asked_now[q].kind == Kind::alert) {
                EXPECT_EQ(asked_now[q].title.str(), "Scan");
                said += asked_now[q].message.str();
            }
        }
        EXPECT_EQ(said, c.alert);
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

TEST_F(FolvaneBrowser, ServiceMenusRunTheirServiceOnlyOnWhatItMakes) {
    // The test source is the last image service, the naming service the
    // first; choosing either makes it current in every case.
    const int pages_id =
        FVApp_PBC::id_image_service_first + app->inq_services().inq_image_count() - 1;
    struct Case {
        const char* what;
        bool empty_level;
        bool images, names;
        int menu_id;
        bool runs;
    };
    const Case cases[] = {
        {"image service, images selected", false, true, false, pages_id, true},
        {"image service, names selected", false, false, true, pages_id, false},
        {"image service, empty level", true, false, true, pages_id, true},
        {"naming service, names selected", false, false, true, FVApp_PBC::id_naming_service_first,
         true},
        {"naming service, images selected", false, true, false, FVApp_PBC::id_naming_service_first,
         false},
    };
    for (const Case& c : cases) {
        if (c.empty_level) {
            open_level({});
        } else {
            open_level({{"1", false}, {"2", false}});
        }
        app->select_image_creation_service(0);
        app->set_selection_kind(c.images, c.names);
        app->set_selection(0, c.empty_level ? 0 : 1);
        pages->labels.clear();
        const std::size_t asked = questions();
        const bool asks_names = c.runs && (c.empty_level || c.menu_id != pages_id);
        if (asks_names) {
            harness.ui().queue_string_answer(KRVString("5"));
        }
        EXPECT_TRUE(harness.choose_menu_item(c.menu_id)) << c.what;
        if (c.menu_id == pages_id) {
            EXPECT_EQ(app->inq_current_image_creation_service(), pages) << c.what;
            EXPECT_EQ(!pages->labels.empty(), c.runs) << c.what;
        } else {
            // Naming asks for names (a prompt) only when it runs.
            EXPECT_EQ(questions() > asked, c.runs) << c.what;
        }
        EXPECT_EQ(harness.ui().inq_unused_answer_count(), 0) << c.what;
        if (app->inq_document_changed()) {
            harness.ui().queue_alert_answer(0);  // Don't save
        }
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

TEST_F(FolvaneBrowser, NamingCommands) {
    struct Case {
        const char* what;
        int start, end;
        bool key_delete;  // the deletion key instead of the naming command
        const char* typed;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"replace", 1, 3, false, "7 8", {"P 1", "P 7", "P 8", "P 4"}},
        // At the insertion point the drawings from there take the new names;
        // the last names are pushed out.
        {"insert", 1, 1, false, "x", {"P 1", "P x", "P 2", "P 3"}},
        // Deleted names: the names after them move forward, the last
        // drawings get the names asked for.
        {"delete", 0, 2, true, "y z", {"P 3", "P 4", "P y", "P z"}},
    };
    for (const Case& c : cases) {
        open_level({{"1", true}, {"2", true}, {"3", true}, {"4", true}});
        app->set_selection_kind(false, true);
        app->set_selection(c.start, c.end);
        harness.ui().queue_string_answer(KRVString(c.typed));
        if (c.key_delete) {
            EXPECT_TRUE(app->browser_key(false)) << c.what;
        } else {
            app->menu_command(FVApp_PBC::tag_run_naming_service);
        }
        EXPECT_EQ(names(), c.names) << c.what;
        EXPECT_TRUE(app->inq_document_changed()) << c.what;
        // Every drawing is still there, holding its own image.
        EXPECT_EQ(app->inq_drawings()->size(), 4) << c.what;
        app->set_selection_kind(true, false);
        harness.ui().queue_alert_answer(0);  // Don't save
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

namespace {

// Every entry under folder (folders too) with the bytes of each file.
std::vector<std::pair<std::string, std::string>> folder_contents(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        std::string bytes;
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        all.emplace_back(fs::relative(entry.path(), folder).string(), bytes);
    }
    std::sort(all.begin(), all.end());
    return all;
}

// The name each listed drawing's own file on disk gives it.
std::vector<std::string> names_on_disk(const DrawingList* list) {
    std::vector<std::string> out;
    for (int pos = 0; pos < list->size(); ++pos) {
        const Drawing* d = DrawingProvider::inq_header(list->inq_id(pos));
        const KRVFile kvd(d->inq_file()->inq_local_path(), false, true);
        out.push_back(kvd.inq_string_value("Name").str());
    }
    return out;
}

const char* const k_own_name = ": each drawing of a level needs a name of its own.";

std::string in_level(const char* name) {
    return std::string("Drawing '") + name + "' is already in the level" + k_own_name;
}

std::string given_twice(const char* name) {
    return std::string("The name '") + name + "' is given twice" + k_own_name;
}

}  // namespace

// Each command that names drawings (Tools > Naming, the Insert and Delete
// keys on selected names, Edit > Paste) refuses names that would leave two
// drawings of the level one name, says why and asks again; names that drop
// off or go with the change may be given again. A refusal changes nothing
// in the level or on disk; what is accepted reaches each drawing's file.
TEST_F(FolvaneBrowser, NamingCommandsNeverGiveTwoDrawingsOneName) {
    enum class How { naming_menu, insert_key, delete_key, paste };
    struct Case {
        const char* what;
        How how;
        int start, end;
        std::vector<std::optional<KRVString>> typed;  // each asking of the names
        std::vector<std::string> alerts;              // "title: message"
        std::vector<std::string> names;               // the level's names after
    };
    // A refusal, the names then cancelled, leaves the level as it was.
    const std::vector<std::string> as_before = {"P 1", "P 2", "P 3", "P 4"};
    const std::string naming = "Drawing Names: ";
    const std::optional<KRVString> cancel;
    const Case cases[] = {
        {"replace", How::naming_menu, 1, 3, {KRVString("7 8")}, {}, {"P 1", "P 7", "P 8", "P 4"}},
        {"replace by the selection's own names, swapped",
         How::naming_menu,
         1,
         3,
         {KRVString("3 2")},
         {},
         {"P 1", "P 3", "P 2", "P 4"}},
        {"replace by a name a drawing keeps",
         How::naming_menu,
         1,
         3,
         {KRVString("4 8"), cancel},
         {naming + in_level("P 4")},
         as_before},
        {"replace by one name twice, then by new names",
         How::naming_menu,
         1,
         3,
         {KRVString("7 7"), KRVString("7 8")},
         {naming + given_twice("P 7")},
         {"P 1", "P 7", "P 8", "P 4"}},
        {"insert", How::insert_key, 1, 1, {KRVString("x")}, {}, {"P 1", "P x", "P 2", "P 3"}},
        {"insert the name that drops off",
         How::naming_menu,
         1,
         1,
         {KRVString("4")},
         {},
         {"P 1", "P 4", "P 2", "P 3"}},
        {"insert a name a drawing keeps",
         How::insert_key,
         1,
         1,
         {KRVString("3"), cancel},
         {naming + in_level("P 3")},
         as_before},
        {"delete", How::delete_key, 0, 2, {KRVString("y z")}, {}, {"P 3", "P 4", "P y", "P z"}},
        {"delete, giving the deleted names back",
         How::delete_key,
         0,
         2,
         {KRVString("2 1")},
         {},
         {"P 3", "P 4", "P 2", "P 1"}},
        {"delete, giving a name a drawing keeps",
         How::delete_key,
         0,
         2,
         {KRVString("1 4"), cancel},
         {naming + in_level("P 4")},
         as_before},
        {"paste at the end",
         How::paste,
         4,
         4,
         {KRVString("5")},
         {},
         {"P 1", "P 2", "P 3", "P 4", "P 5"}},
        {"paste under a name the level has",
         How::paste,
         4,
         4,
         {KRVString("1"), cancel},
         {naming + in_level("P 1"),
          "Paste Drawings: Insufficient names supplied for pasting 1 drawing."},
         as_before},
        // The replaced drawing's name drops off with it.
        {"paste over the last drawing under its name",
         How::paste,
         3,
         4,
         {KRVString("4")},
         {"Paste Drawings: Replace the 1 selected drawing with 1 pasted drawing?"},
         {"P 1", "P 2", "P 3", "P 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_level({{"1", true}, {"2", true}, {"3", true}, {"4", true}});
        auto* toolkit =
            dynamic_cast<SeqBrowserToolkit*>(app->inq_browser_window()->inq_zt_toolkit());
        ASSERT_NE(toolkit, nullptr);
        if (c.how == How::paste) {
            // P 1 copied, its image selected.
            app->set_selection_kind(true, false);
            app->set_selection(0, 1);
            ASSERT_TRUE(harness.choose_menu_item(57634));  // Edit > Copy
            app->set_selection(c.start, c.end);
        } else {
            app->set_selection_kind(false, true);
            app->set_selection(c.start, c.end);
        }
        const auto before = folder_contents(level_path);
        const std::size_t asked = questions();
        for (const auto& typed : c.typed) {
            harness.ui().queue_string_answer(typed);
        }
        if (c.how == How::paste && c.start < c.end) {
            harness.ui().queue_alert_answer(1);  // OK to replacing
        }
        switch (c.how) {
            case How::naming_menu:
                ASSERT_TRUE(harness.choose_menu_item(FVApp_PBC::id_naming_service_first));
                break;
            case How::insert_key: {
                const KRVKeyEvent key(KRVKeyEvent::KeyInsert);
                ASSERT_TRUE(toolkit->handle_keydown(&key));
                break;
            }
            case How::delete_key: {
                const KRVKeyEvent key(KRVKeyEvent::KeyDelete);
                ASSERT_TRUE(toolkit->handle_keydown(&key));
                break;
            }
            case How::paste:
                ASSERT_TRUE(harness.choose_menu_item(57637));  // Edit > Paste
                break;
        }
        EXPECT_EQ(harness.ui().inq_unused_answer_count(), 0);
        std::vector<std::string> alerts;
        const auto& now = harness.ui().inq_questions();
        for (std::size_t q = asked; q < now.size(); ++q) {
            if (now[q].kind == Kind::alert) {
                alerts.push_back(now[q].title.str() + ": " + now[q].message.str());
            }
        }
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(names(), c.names);
        if (!c.typed.back()) {
            // Refused and cancelled: nothing changed, nothing written.
            EXPECT_FALSE(app->inq_document_changed());
            EXPECT_EQ(folder_contents(level_path), before);
        }
        // File > Save writes the names into each drawing's own file.
        ASSERT_TRUE(harness.choose_menu_item(57603));
        EXPECT_FALSE(app->inq_document_changed());
        EXPECT_EQ(names_on_disk(app->inq_drawings()), c.names);
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

// Renaming the level renames its own drawings; a drawing of another level
// it shares keeps its name, so a new level name that would give one of the
// level's drawings that name is refused, changing nothing.
TEST_F(FolvaneBrowser, RenamingTheLevelNeverGivesTwoDrawingsOneName) {
    const fs::path other = dir / "q.lvl" / "1.drw";
    write_drawing(other, "Q 1");
    struct Case {
        const char* typed;
        std::vector<std::string> alerts;
        std::string level;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"R", {}, "R", {"R 1", "Q 1", "R 2"}},
        {"Q",
         {"Drawing Names: The level keeps its name 'P'. " + in_level("Q 1")},
         "P",
         {"P 1", "Q 1", "P 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        open_level({{"1", true}, {"2", true}});
        KRVFile level(KRVString(level_path.string()), false, true);
        auto* shared = new KRVFile(KRVString(other.string()), false, true);
        Drawing* d =
            DrawingProvider::inq_drawing_funcs()[2](shared, DrawingProvider::inq_change_mngr());
        ASSERT_GE(DrawingListUtils::insert_drawing(app->inq_drawings(), 1, "Q 1", d, level), 0);
        ASSERT_TRUE(app->save_document());
        const auto before = folder_contents(level_path);
        const std::size_t asked = questions();
        harness.ui().queue_string_answer(KRVString(c.typed));
        ASSERT_TRUE(harness.choose_menu_item(2302));  // Tools > Rename...
        std::vector<std::string> alerts;
        const auto& now = harness.ui().inq_questions();
        for (std::size_t q = asked; q < now.size(); ++q) {
            if (now[q].kind == Kind::alert) {
                alerts.push_back(now[q].title.str() + ": " + now[q].message.str());
            }
        }
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(app->inq_document()->inq_string_value("Name").str(), c.level);
        if (!c.alerts.empty()) {
            EXPECT_FALSE(app->inq_document_changed());
            EXPECT_EQ(folder_contents(level_path), before);
        }
        ASSERT_TRUE(harness.choose_menu_item(57603));  // File > Save
        EXPECT_EQ(names_on_disk(app->inq_drawings()), c.names);
        EXPECT_EQ(
            KRVFile(KRVString(level_path.string()), false, true).inq_string_value("Name").str(),
            c.level);
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

TEST_F(FolvaneBrowser, DeletingErasesOnlyTheLevelsOwnFolders) {
    // A drawing of another level, shared by this one.
    const fs::path other = dir / "other.lvl" / "9.drw";
    write_drawing(other, "O 9");
    open_level({{"1", true}, {"2", true}, {"3", true}, {"4", true}, {"5", true}});
    DrawingList* list = app->inq_drawings();
    KRVFile level(KRVString(level_path.string()), false, true);
    auto* shared = new KRVFile(KRVString(other.string()), false, true);
    Drawing* d =
        DrawingProvider::inq_drawing_funcs()[2](shared, DrawingProvider::inq_change_mngr());
    ASSERT_GE(DrawingListUtils::insert_drawing(list, 1, "P s", d, level), 0);
    ASSERT_TRUE(app->save_document());
    const std::vector<std::string> folders = {"1.drw", "2.drw", "3.drw", "4.drw", "5.drw"};
    for (const std::string& f : folders) {
        ASSERT_TRUE(fs::exists(level_path / f / "kvd")) << f;
    }

    // The scanner settings kept beside a drawing.
    std::ofstream(level_path / "1.drw.scanner") << "celvan scanner settings 1\n";

    // Images selected: the user is asked first; Cancel (what Enter and a
    // run without a user interface choose) keeps everything.
    app->set_selection(0, 2);
    EXPECT_TRUE(app->browser_key(false));
    EXPECT_EQ(last_alert().message.str(),
              "Delete 2 drawings? Their scans and paint are erased from the level.");
    EXPECT_EQ(last_alert().choices, (std::vector<KRVString>{"Delete", "Cancel", ""}));
    EXPECT_EQ(last_alert().default_answer, 0);
    EXPECT_EQ(app->inq_drawings()->size(), 6);
    EXPECT_TRUE(fs::exists(level_path / "1.drw" / "kvd"));

    // Delete: the first two go and the three left move up, each taking the
    // name of the position it moves to.
    harness.ui().queue_alert_answer(1);
    EXPECT_TRUE(app->browser_key(false));
    EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P s", "P 2", "P 3"}));
    EXPECT_FALSE(fs::exists(level_path / "1.drw"));
    EXPECT_FALSE(fs::exists(level_path / "1.drw.scanner"));
    EXPECT_TRUE(fs::exists(other / "kvd"));  // only unlisted
    EXPECT_EQ(app->inq_selection_start(), 0);
    EXPECT_EQ(app->inq_selection_end(), 0);
    // The level was saved: it no longer lists the erased folder.
    const KRVFile saved(KRVString(level_path.string()), false, true);
    EXPECT_EQ(saved.inq_reference_list_value("Drawings")->inq_size(), 4u);

    // With names selected too, the names go with their drawings. One
    // drawing is asked about in the singular.
    app->set_selection_kind(true, true);
    app->set_selection(1, 2);
    harness.ui().queue_alert_answer(1);
    EXPECT_TRUE(app->browser_key(false));
    EXPECT_EQ(last_alert().message.str(),
              "Delete 1 drawing? Its scan and paint are erased from the level.");
    EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P 2", "P 3"}));
    EXPECT_FALSE(fs::exists(level_path / "3.drw"));
}

TEST(FVBrowserEdits, NameOrderReadsNumbersByValueAndIgnoresCase) {
    struct Case {
        const char* a;
        const char* b;
        bool le;
    };
    const Case cases[] = {
        {"A 9", "A 10", true},
        {"A 10", "A 9", false},
        {"A 10", "A 11", true},
        {"A 11", "A 10", false},
        {"a 10", "A 10", true},
        {"A 10", "a 10", true},
        {"A 010", "A 10", true},
        {"A", "A 1", true},
        {"A 1", "A", false},
        {"A 1", "A x", false},
        {"A x", "A 1", true},
        {"B 1", "a 2", false},
        // Lower case is read as upper case, which comes before '_'.
        {"a", "_", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FVBrowserEdits::name_le(KRVString(c.a), KRVString(c.b)), c.le)
            << c.a << " <= " << c.b;
    }
}

TEST_F(FolvaneBrowser, MoveSelectionToName) {
    struct Case {
        int start, count;
        const char* typed;
        int new_start;           // -1: nothing moves
        std::vector<int> order;  // the drawings (by first position) afterwards
    };
    const Case cases[] = {
        // "A 10" goes after "A 9" and before "A 11": the drawing takes the
        // place of A 10.
        {0, 1, "P 10", 2, {1, 2, 0, 3}},
        {3, 1, "p 10", 2, {0, 1, 3, 2}},
        {1, 1, "P 1", 0, {1, 0, 2, 3}},
        {0, 1, "P 99", 3, {1, 2, 3, 0}},
        {1, 2, "P 1", 0, {1, 2, 0, 3}},
        // Two drawings cannot take the last place.
        {0, 2, "P 99", -1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        open_level({{"1", true}, {"9", true}, {"10", true}, {"11", true}});
        std::vector<int> ids;
        for (int pos = 0; pos < 4; ++pos) {
            ids.push_back(app->inq_drawings()->inq_id(pos));
        }
        app->set_selection(c.start, c.start + c.count);
        EXPECT_EQ(app->move_selection_to_name(KRVString(c.typed)), c.new_start >= 0) << c.typed;
        for (int pos = 0; pos < 4; ++pos) {
            EXPECT_EQ(app->inq_drawings()->inq_id(pos), ids[c.order[pos]])
                << c.typed << " at " << pos;
        }
        // The names stay with their positions.
        EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P 9", "P 10", "P 11"}));
        if (c.new_start >= 0) {
            EXPECT_EQ(app->inq_selection_start(), c.new_start);
            // The next deletion key acts on the moved drawings: it asks,
            // and Cancel keeps them.
            harness.ui().queue_alert_answer(0);  // Cancel
            EXPECT_TRUE(app->browser_key(false));
            EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Delete Drawings");
            EXPECT_EQ(app->inq_drawings()->size(), 4);
            harness.ui().queue_alert_answer(0);  // Don't save
        }
        app->close_document("Closing");
        fs::remove_all(level_path);
    }
}

TEST_F(FolvaneBrowser, PasteOverASelectionAsksThenErasesWhatItReplaces) {
    open_level({{"1", true}, {"2", true}, {"3", true}});
    app->set_selection(0, 1);
    ASSERT_TRUE(app->copy_drawings());  // P 1

    // Pasting P 1 over P 1 and P 2: asked first; too few names change
    // nothing; Cancel changes nothing.
    app->set_selection(0, 2);
    harness.ui().queue_alert_answer(-1);
    EXPECT_FALSE(app->paste_drawings());
    EXPECT_EQ(last_question().message.str(),
              "Replace the 2 selected drawings with 1 pasted drawing?");
    EXPECT_EQ(last_question().title.str(), "Paste Drawings");
    harness.ui().queue_alert_answer(1);
    harness.ui().queue_string_answer(std::nullopt);
    EXPECT_FALSE(app->paste_drawings());
    EXPECT_EQ(last_question().message.str(), "Insufficient names supplied for pasting 1 drawing.");
    EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P 2", "P 3"}));
    EXPECT_TRUE(fs::exists(level_path / "2.drw"));

    harness.ui().queue_alert_answer(1);
    harness.ui().queue_string_answer(KRVString("7"));
    EXPECT_TRUE(app->paste_drawings());
    // P 2's folder is erased (its number may be taken again, reserved for
    // the pasted copy); P 1's stays, since it is the pasted drawing.
    EXPECT_FALSE(fs::exists(level_path / "2.drw" / "kvd"));
    EXPECT_TRUE(fs::exists(level_path / "1.drw" / "kvd"));
    EXPECT_EQ(app->inq_drawings()->size(), 2);
    EXPECT_EQ(app->inq_selection_start(), 1);
}

TEST_F(FolvaneBrowser, KeysRefuseWithoutTheServicesTheyNeed) {
    struct Case {
        bool insertion;
        int start, end;
        bool images, names;
        bool image_service, naming_service;
        const char* alert;
    };
    const Case cases[] = {
        {true, 1, 1, true, false, false, true,
         "Both image creation and naming services must be selected in order to perform images "
         "insertion."},
        {true, 1, 1, true, false, true, false,
         "Both image creation and naming services must be selected in order to perform images "
         "insertion."},
        {true, 1, 1, false, true, true, false,
         "A naming service must be selected in order to perform name insertion."},
        {true, 0, 1, true, true, true, true,
         "Cannot process images and names simultaneously: please select one or the other."},
        {true, 0, 1, true, false, false, true, "No image creation service selected."},
        {true, 0, 1, false, true, true, false, "No name creation service selected."},
        {false, 0, 1, false, true, true, false,
         "Cannot delete names without a name creation service selected."},
    };
    open_level({{"1", true}, {"2", true}});
    const int image_index = app->inq_services().inq_image_count() - 1;
    for (const Case& c : cases) {
        app->select_image_creation_service(c.image_service ? image_index : -1);
        app->select_name_creation_service(c.naming_service ? 0 : -1);
        app->set_selection_kind(c.images, c.names);
        app->set_selection(c.start, c.end);
        EXPECT_TRUE(app->browser_key(c.insertion)) << c.alert;
        EXPECT_EQ(last_question().message.str(), c.alert);
        EXPECT_EQ(app->inq_drawings()->size(), 2) << c.alert;
    }
    // Deleting at the insertion point is not a browser key.
    app->set_selection(1, 1);
    EXPECT_FALSE(app->browser_key(false));
}

TEST_F(FolvaneBrowser, NewDrawingsGetTheReferenceImage) {
    open_level({});
    const KRVString image((dir / "bg.tga").string());
    app->set_reference_image(image);
    harness.ui().queue_string_answer(KRVString("1"));
    app->menu_command(FVApp_PBC::tag_run_image_service);
    ASSERT_EQ(app->inq_drawings()->size(), 1);
    const Drawing* d = DrawingProvider::inq_header(app->inq_drawings()->inq_id(0));
    EXPECT_EQ(DrawingUtils::inq_ref_image(*d->inq_file()).str(), image.str());
    ASSERT_EQ(pages->bg_refs.size(), 1u);
    EXPECT_EQ(pages->bg_refs[0].str(), image.str());
    EXPECT_EQ(app->inq_reference_image().str(), image.str());

    // Tools > Reference Image loads a chosen image (a file that is not an
    // image changes nothing); Clear Reference Image takes it away.
    KRVPixmap pixels(8, 6, kPixTypeGrey8);
    TargaWriter writer(0);
    ASSERT_TRUE(writer.write_pixmap(KRVString((dir / "other").string()), &pixels));
    const KRVString other = writer.inq_path_with_extension(KRVString((dir / "other").string()));
    const KRVString broken((dir / "broken.tga").string());
    std::ofstream(broken.str()) << "not an image";
    struct Case {
        const KRVString& chosen;
        const KRVString& expected;
    };
    for (const Case& c : {Case{broken, image}, Case{other, other}}) {
        harness.ui().queue_open_answer(std::vector<KRVString>{c.chosen});
        ASSERT_TRUE(harness.choose_menu_item(2305));
        EXPECT_EQ(app->inq_reference_image().str(), c.expected.str()) << c.chosen.str();
    }
    {
        // The panel opens on the image in use; cancelling keeps it.
        struct Recording : KRVScriptedUIServices {
            FilePanel last;
            bool run_file_open_panel(const FilePanel& panel,
                                     std::vector<KRVString>& chosen) override {
                last = panel;
                return KRVScriptedUIServices::run_file_open_panel(panel, chosen);
            }
        } recording;  // in place of the harness's services while it lives
        recording.queue_open_answer(std::nullopt);
        ASSERT_TRUE(harness.choose_menu_item(2305));
        EXPECT_EQ(recording.last.folder.str(), dir.string());
        EXPECT_EQ(recording.last.name.str(), fs::path(other.str()).filename().string());
        EXPECT_EQ(app->inq_reference_image().str(), other.str());
    }
    ASSERT_TRUE(harness.choose_menu_item(2306));
    EXPECT_EQ(DrawingUtils::inq_ref_image(*d->inq_file()).str(), "");
}

TEST_F(FolvaneBrowser, WindowShowsTheLevelItsCountsAndTheMoveField) {
    FVSeqBrowserWindow* window = app->inq_browser_window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->inq_title().str(), "Drawing Browser  -  ");
    open_level({{"1", true}, {"2", false}, {"3", true}});
    EXPECT_EQ(window->inq_title().str(), "Drawing Browser  -  P  -  " + level_path.string());
    EXPECT_EQ(window->inq_browser_canvas()->inq_num_thumbnails(), 3);
    FVBrowserInfoForm* form = window->inq_form();
    ASSERT_NE(form, nullptr);
    const char* counts[] = {"3", "1", "2", "0"};  // total, unscanned, processed, painted
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->inq_field(2210 + i)->text().toStdString(), counts[i]) << 2210 + i;
    }
    // The unscanned drawing is selected at opening; the move field names it.
    EXPECT_EQ(app->inq_selection_start(), 1);
    EXPECT_EQ(form->inq_field(2214)->text().toStdString(), "P 2");
    EXPECT_TRUE(form->inq_field(2214)->isEnabled());
    struct Case {
        bool images, names;
        int start, end;
        bool enabled;
    };
    const Case cases[] = {{true, false, 0, 2, true},
                          {false, true, 0, 2, false},
                          {true, true, 0, 2, false},
                          {true, false, 1, 1, false}};
    for (const Case& c : cases) {
        app->set_selection_kind(c.images, c.names);
        app->set_selection(c.start, c.end);
        EXPECT_EQ(form->inq_field(2214)->isEnabled(), c.enabled)
            << c.images << c.names << c.start << c.end;
    }

    // The title's unsaved mark follows the level.
    EXPECT_FALSE(window->inq_document_edited());
    harness.ui().queue_string_answer(KRVString("Q"));
    app->menu_command(FVApp_PBC::tag_rename);
    EXPECT_TRUE(window->inq_document_edited());
    EXPECT_EQ(window->inq_title().str(), "Drawing Browser  -  Q  -  " + level_path.string());
    ASSERT_TRUE(app->save_document());
    EXPECT_FALSE(window->inq_document_edited());

    // Closing the level empties the browser.
    app->close_document("Closing");
    EXPECT_EQ(window->inq_browser_canvas()->inq_num_thumbnails(), 0);
    EXPECT_EQ(form->inq_field(2210)->text().toStdString(), "0");
}

// Drawings whose folders cannot be read open as damaged placeholders: the
// form counts them under "Damaged", not "Unscanned" (no scan is waiting for
// them), and each cell names its folder as damaged.
TEST_F(FolvaneBrowser, DamagedDrawingsAreCountedAndLabelledAsDamagedNotUnscanned) {
    open_level({{"1", true}, {"2", false}, {"3", true}, {"4", true}});
    auto folder_at = [this](int pos) {
        return fs::path(
            DrawingProvider::inq_header(app->inq_drawings()->inq_id(pos))->inq_location().str());
    };
    const fs::path emptied = folder_at(2);
    const fs::path gone = folder_at(3);
    app->close_document("Closing");
    std::ofstream((emptied / "kvd").string(), std::ios::trunc).close();
    fs::remove_all(gone);
    app->open_document_file(KRVString(level_path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    ASSERT_EQ(app->inq_drawings()->size(), 4);

    FVSeqBrowserWindow* window = app->inq_browser_window();
    FVBrowserInfoForm* form = window->inq_form();
    const char* counts[] = {"4", "1", "1", "0"};  // total, unscanned, processed, painted
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->inq_field(2210 + i)->text().toStdString(), counts[i]) << 2210 + i;
    }
    EXPECT_EQ(form->inq_damaged_field()->text().toStdString(), "2");
    EXPECT_TRUE(form->inq_damaged_field()->isVisibleTo(form));

    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    const std::string labels[] = {"P 1", "P 2", emptied.filename().string() + " (damaged)",
                                  gone.filename().string() + " (damaged)"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(canvas->inq_thumbnail(i)->inq_label().str(), labels[i]) << i;
    }

    // A level without damage shows no such row.
    app->close_document("Closing");
    open_level({{"1", true}, {"2", false}});
    EXPECT_EQ(form->inq_field(2211)->text().toStdString(), "1");
    EXPECT_FALSE(form->inq_damaged_field()->isVisibleTo(form));
}

// A damaged drawing's label, longer than its small cell is wide, is cut
// short inside the cell ("(damaged)" kept) instead of running on over the
// next cell's name (here the last cell's, into the empty canvas).
TEST_F(FolvaneBrowser, ADamagedDrawingsLabelStaysInsideItsCell) {
    open_level({{"1", true}, {"2", true}, {"3", true}, {"4", true}, {"5", true}, {"6", true}});
    const fs::path damaged =
        fs::path(DrawingProvider::inq_header(app->inq_drawings()->inq_id(5))->inq_location().str());
    app->close_document("Closing");
    std::ofstream((damaged / "kvd").string(), std::ios::trunc).close();
    app->open_document_file(KRVString(level_path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    FVSeqBrowserWindow* window = app->inq_browser_window();
    MFCZtWindow* frame = window->inq_zt_frame();
    // Small thumbnails, as a level's row of drawings shows them.
    frame->resize(1200, 300);
    frame->show();
    harness.process_events();
    auto* view = frame->findChild<GraphicCanvasView*>(QStringLiteral("Browser Canvas"));
    ASSERT_NE(view, nullptr);
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    ASSERT_EQ(canvas->inq_thumbnail(5)->inq_label().str(), "6.drw (damaged)");
    const QImage shown = view->viewport()->grab().toImage();
    // The name line (the foot of the cell) from the cell's right edge on.
    const KRVRectangle cell = canvas->inq_cell(5);
    const QPointF top_left = view->canvas2widget(
        Vector2(cell.inq_right(), cell.inq_bottom() + DisplaySeqDraw::name_height));
    const QPointF bottom_left = view->canvas2widget(Vector2(cell.inq_right(), cell.inq_bottom()));
    const int right = std::min(shown.width() - 1, static_cast<int>(top_left.x()) + 80);
    int inked = 0;
    for (int y = static_cast<int>(std::min(top_left.y(), bottom_left.y()));
         y <= static_cast<int>(std::max(top_left.y(), bottom_left.y())); ++y) {
        for (int x = static_cast<int>(top_left.x()) + 2; x <= right; ++x) {
            inked += qGray(shown.pixel(x, y)) < 160;
        }
    }
    EXPECT_EQ(inked, 0) << "the label runs out of its cell";
}

TEST_F(FolvaneBrowser, WindowHandsClicksKeysAndTypedNamesToTheApplication) {
    open_level({{"1", true}, {"9", true}, {"10", true}, {"11", true}});
    FVSeqBrowserWindow* window = app->inq_browser_window();
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    auto* toolkit = dynamic_cast<SeqBrowserToolkit*>(window->inq_zt_toolkit());
    ASSERT_NE(toolkit, nullptr);
    const KRVMouseEvent click(KRVMouseEvent::MouseDown,
                              canvas->inq_cell(2).inq_origin() + Vector2(30, 40));
    toolkit->mouse_down(&click);
    EXPECT_EQ(app->inq_selection_start(), 2);
    EXPECT_EQ(app->inq_selection_end(), 3);
    EXPECT_TRUE(app->inq_images_selected());
    EXPECT_FALSE(app->inq_names_selected());
    // A click on the name line selects the name.
    const KRVMouseEvent on_name(KRVMouseEvent::MouseDown,
                                canvas->inq_cell(1).inq_origin() + Vector2(30, 5));
    toolkit->mouse_down(&on_name);
    EXPECT_EQ(app->inq_selection_start(), 1);
    EXPECT_FALSE(app->inq_images_selected());
    EXPECT_TRUE(app->inq_names_selected());
    toolkit->mouse_down(&click);
    const KRVKeyEvent right(KRVKeyEvent::KeyRight);
    EXPECT_TRUE(toolkit->handle_keydown(&right));
    EXPECT_EQ(app->inq_selection_start(), 3);

    // A name typed into the move field moves the selected drawing there.
    const int moved = app->inq_drawings()->inq_id(3);
    QLineEdit* field = window->inq_form()->inq_field(2214);
    field->setText(QStringLiteral("P 9"));
    field->setModified(true);
    emit field->editingFinished();
    EXPECT_EQ(app->inq_drawings()->inq_id(1), moved);
    EXPECT_EQ(app->inq_selection_start(), 1);

    // The deletion key after a move deletes the moved drawing.
    const KRVKeyEvent del(KRVKeyEvent::KeyDelete);
    harness.ui().queue_alert_answer(1);
    EXPECT_TRUE(toolkit->handle_keydown(&del));
    EXPECT_EQ(app->inq_drawings()->index_of(moved), -1);
    EXPECT_EQ(app->inq_drawings()->size(), 3);
    EXPECT_EQ(window->inq_browser_canvas()->inq_num_thumbnails(), 3);
}

TEST_F(FolvaneBrowser, CloseBoxLeavesTheBrowserOpenAndTheFormCanGoUnderTheCanvas) {
    FVSeqBrowserWindow* window = app->inq_browser_window();
    MFCZtWindow* frame = window->inq_zt_frame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->close();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(app->inq_browser_window(), window);

    open_level({{"1", true}});
    frame->resize(700, 500);
    QWidget* form = window->inq_form();
    QWidget* view = frame->findChild<QWidget*>(QStringLiteral("Browser Canvas"));
    ASSERT_NE(view, nullptr);
    struct Case {
        bool below;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        window->change_subview_placement(c.below);
        QApplication::processEvents();
        if (c.below) {
            EXPECT_GE(form->geometry().top(), view->geometry().bottom());
        } else {
            EXPECT_GE(form->geometry().left(), view->geometry().right());
        }
    }
    EXPECT_TRUE(window->command_pressed(FVSeqBrowserWindow::id_orient_first + 1));
    EXPECT_EQ(window->inq_browser_canvas()->inq_orientation(), 1);
    EXPECT_FALSE(window->command_pressed(2094));
}

// The browser as a hand works it: Qt's own mouse events on the canvas's
// view, keys through the focused widget (accelerators included), the move
// field typed into, and the Edit menu.
class FolvaneBrowserOnScreen : public FolvaneBrowser {
  protected:
    void show_level(int drawings) {
        std::vector<Spec> specs;
        for (int i = 1; i <= drawings; ++i) {
            specs.push_back({numbers[i - 1], true});
        }
        open_level(specs);
        window = app->inq_browser_window();
        MFCZtWindow* frame = window->inq_zt_frame();
        frame->resize(1200, 500);
        frame->show();
        view = frame->findChild<GraphicCanvasView*>(QStringLiteral("Browser Canvas"));
        ASSERT_NE(view, nullptr);
        harness.process_events();
    }
    // The middle of the image of drawing pos (above its name line).
    Vector2 on_image(int pos) const {
        const KRVRectangle cell = window->inq_browser_canvas()->inq_cell(pos);
        return cell.inq_origin() + Vector2(cell.inq_width() / 2, cell.inq_height() - 20);
    }
    std::pair<int, int> selection() const {
        return {app->inq_selection_start(), app->inq_selection_end()};
    }

    const char* numbers[6] = {"1", "2", "3", "4", "5", "6"};
    FVSeqBrowserWindow* window = nullptr;
    GraphicCanvasView* view = nullptr;
};

// Tools > Naming > Enter Names acts on the names a click selects, not on
// drawings: after a click on a picture it asks nothing and changes nothing.
// Asking for exactly one name it leaves out how to give several.
TEST_F(FolvaneBrowserOnScreen, NamingActsOnClickedNamesAndAsksForOneNameWithoutTheRangeHint) {
    show_level(4);
    const int enter_names = FVApp_PBC::id_naming_service_first;
    const auto on_name = [this](int pos) {
        const KRVRectangle cell = window->inq_browser_canvas()->inq_cell(pos);
        return Vector2(cell.inq_left() + cell.inq_width() / 2,
                       cell.inq_bottom() + DisplaySeqDraw::name_height / 2);
    };
    const std::string prompt = "Replace selection with new names.\n";
    const std::string several = " Separate names with spaces; a range such as 1-12 gives 1 to 12.";
    harness.click(view, on_image(1));
    std::size_t asked = questions();
    ASSERT_TRUE(harness.choose_menu_item(enter_names));
    EXPECT_EQ(questions(), asked);
    EXPECT_EQ(names(), (std::vector<std::string>{"P 1", "P 2", "P 3", "P 4"}));

    const struct {
        const char* what;
        int pos;
        int modifiers;  // 1: Shift
        const char* typed;
        std::string asked;
        std::vector<std::string> names;
    } steps[] = {
        {"one name clicked", 1, 0, "7", prompt + "Enter 1 name.", {"P 1", "P 7", "P 3", "P 4"}},
        {"a second name Shift-clicked",
         2,
         1,
         "8 9",
         prompt + "Enter 2 names." + several,
         {"P 1", "P 8", "P 9", "P 4"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        harness.click(view, on_name(step.pos), step.modifiers);
        EXPECT_TRUE(app->inq_names_selected());
        asked = questions();
        harness.ui().queue_string_answer(KRVString(step.typed));
        ASSERT_TRUE(harness.choose_menu_item(enter_names));
        ASSERT_EQ(questions(), asked + 1);
        EXPECT_EQ(last_question().title.str(), "Drawing Names");
        EXPECT_EQ(last_question().message.str(), step.asked);
        EXPECT_EQ(names(), step.names);
    }
}

TEST_F(FolvaneBrowserOnScreen, ShiftClickExtendsAndTheBrowserGoesOnTakingClicksAndKeys) {
    show_level(6);
    harness.click(view, on_image(1));
    EXPECT_EQ(selection(), std::make_pair(1, 2));
    harness.click(view, on_image(3), 1);  // Shift
    EXPECT_EQ(selection(), std::make_pair(1, 4));
    EXPECT_EQ(window->inq_browser_canvas()->inq_num_thumbnails(), 6);
    // Every click and key after it still reaches the browser.
    harness.click(view, on_image(4));
    EXPECT_EQ(selection(), std::make_pair(4, 5));
    harness.click(view, on_image(0), 1);
    EXPECT_EQ(selection(), std::make_pair(0, 5));
    harness.click(view, on_image(5));
    EXPECT_EQ(selection(), std::make_pair(5, 6));
    ASSERT_TRUE(harness.press_key("Left"));
    EXPECT_EQ(selection(), std::make_pair(4, 5));
    const std::size_t asked = questions();
    ASSERT_TRUE(harness.press_key("Del"));
    ASSERT_EQ(questions(), asked + 1);
    EXPECT_EQ(last_alert().message.str(),
              "Delete 1 drawing? Its scan and paint are erased from the level.");
    EXPECT_EQ(app->inq_drawings()->size(), 6);  // Cancel, the default
}

TEST_F(FolvaneBrowserOnScreen, DeleteAndInsertKeysReachTheBrowserAfterTheMoveField) {
    show_level(6);
    harness.click(view, on_image(4));
    EXPECT_EQ(QApplication::focusWidget(), view);
    // A name typed into the move field and Return: the drawing moves, and
    // the keyboard is the browser's again.
    QLineEdit* field = window->inq_form()->inq_field(2214);
    ASSERT_TRUE(field->isEnabled());
    ASSERT_TRUE(harness.press_key("Shift"));  // the main frame is the active window
    field->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), field);
    QKeyEvent select_all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(field, &select_all);
    for (const QChar c : QStringLiteral("P 2")) {
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &typed);
    }
    const int moved = app->inq_drawings()->inq_id(4);
    ASSERT_TRUE(harness.press_key("Return"));
    EXPECT_EQ(app->inq_drawings()->inq_id(1), moved);
    EXPECT_EQ(QApplication::focusWidget(), view);
    // The first Delete after the move asks, and Delete answered deletes.
    harness.ui().queue_alert_answer(1);
    ASSERT_TRUE(harness.press_key("Del"));
    EXPECT_EQ(app->inq_drawings()->size(), 5);
    EXPECT_EQ(last_alert().message.str(),
              "Delete 1 drawing? Its scan and paint are erased from the level.");

    // The delete left the insertion point where the drawing was: Insert
    // asks names for new scans at the end of the level, proposing the
    // number after the last (the names stayed with their places, so the
    // level now runs to P 5).
    EXPECT_EQ(selection(), std::make_pair(1, 1));
    harness.ui().queue_string_answer(std::nullopt);
    ASSERT_TRUE(harness.press_key("Ins"));
    EXPECT_EQ(last_question().kind, Kind::string);
    EXPECT_EQ(last_question().choices, std::vector<KRVString>{"6"});
}

TEST_F(FolvaneBrowserOnScreen, TheKeypadsDeleteDeletesToo) {
    show_level(3);
    harness.click(view, on_image(1));
    const std::size_t asked = questions();
    // Keypad "." with Num Lock off.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::KeypadModifier);
    QApplication::sendEvent(view, &press);
    ASSERT_EQ(questions(), asked + 1);
    EXPECT_EQ(last_alert().message.str(),
              "Delete 1 drawing? Its scan and paint are erased from the level.");
}

TEST_F(FolvaneBrowserOnScreen, OrientationButtonsLayTheDrawingsOutAsTheirNamesSay) {
    show_level(6);
    MFCZtWindow* frame = window->inq_zt_frame();
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("IDR_FVBROWSER_ORIENT_TOOLBAR"));
    ASSERT_NE(bar, nullptr);
    auto button = [&](const char* text) -> QAction* {
        for (QAction* a : bar->actions()) {
            if (a->text() == QString::fromLatin1(text)) {
                return a;
            }
        }
        return nullptr;
    };
    SeqBrowserCanvas_PBC* canvas = window->inq_browser_canvas();
    QWidget* form = window->inq_form();
    struct Case {
        const char* button;
        int orientation;
        bool form_below;
    };
    const Case cases[] = {{"Column", 1, true}, {"Row", 0, false}, {"Grid", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        QAction* action = button(c.button);
        ASSERT_NE(action, nullptr);
        action->trigger();
        harness.process_events();
        EXPECT_EQ(canvas->inq_orientation(), c.orientation);
        const KRVRectangle first = canvas->inq_cell(0);
        const KRVRectangle second = canvas->inq_cell(1);
        if (c.orientation == 0) {
            EXPECT_EQ(first.inq_bottom(), second.inq_bottom()) << "a row";
        }
        if (c.orientation == 1) {
            EXPECT_EQ(first.inq_left(), second.inq_left()) << "a column";
        }
        if (c.form_below) {
            EXPECT_GE(form->geometry().top(), view->geometry().bottom());
        } else {
            EXPECT_GE(form->geometry().left(), view->geometry().right());
        }
    }
}

TEST_F(FolvaneBrowserOnScreen, UndoNeverOffersToUndoADelete) {
    show_level(3);
    harness.run_idle_pass();
    EXPECT_FALSE(harness.choose_menu_item(57643));  // Edit > Undo, greyed
    harness.click(view, on_image(0));
    harness.ui().queue_alert_answer(1);
    ASSERT_TRUE(harness.press_key("Backspace"));
    ASSERT_EQ(app->inq_drawings()->size(), 2);
    EXPECT_FALSE(fs::exists(level_path / "1.drw"));
    harness.run_idle_pass();
    EXPECT_FALSE(harness.choose_menu_item(57643));
    EXPECT_FALSE(harness.choose_menu_item(57644));
    EXPECT_EQ(app->inq_menu_item_text(57643).str(), "&Undo");
    ASSERT_TRUE(harness.press_key("Ctrl+Z"));
    EXPECT_EQ(app->inq_drawings()->size(), 2);
}

namespace {

// What a person sees of one question: its title and whether the window is
// wide enough for the whole title, the texts of its labels and whether
// each shows whole, and whether it holds a drop-down.
struct Seen {
    std::string title;
    bool title_fits = false;
    std::vector<std::string> labels;
    bool labels_whole = true;
    bool drop_down = false;
};

// Scripted services whose string prompts, alerts and program dialogs are
// the real ones: each is looked at once it is up (and saved as a PNG into
// $FOLVANE_SCREENSHOT_DIR when that is set), then cancelled.
class LookingServices : public KRVScriptedUIServices {
  public:
    std::vector<Seen> seen;

    bool run_string_panel(const KRVString& title, const KRVString& prompt, const KRVString& initial,
                          KRVString& answer) override {
        look();
        return m_real.run_string_panel(title, prompt, initial, answer);
    }
    int run_alert_panel_with_default(const KRVString& message, const KRVString& title,
                                     const KRVString& first, const KRVString& second,
                                     const KRVString& third, int default_answer) override {
        look();
        return m_real.run_alert_panel_with_default(message, title, first, second, third,
                                                   default_answer);
    }
    int run_alert_panel(const KRVString& message, const KRVString& title, const KRVString& first,
                        const KRVString& second, const KRVString& third) override {
        return run_alert_panel_with_default(message, title, first, second, third, 1);
    }
    bool run_modal_dialog(KRVModalDialog& dialog) override {
        look();
        return m_real.run_modal_dialog(dialog);
    }

  private:
    void look() {
        QTimer::singleShot(0, [this] {
            auto* up = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (up == nullptr) {
                return;
            }
            Seen s;
            s.title = up->windowTitle().toStdString();
            s.title_fits = up->width() >= KRVQtUIServices::inq_title_width(up->windowTitle());
            for (QLabel* label : up->findChildren<QLabel*>()) {
                if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull()) {
                    continue;
                }
                s.labels.push_back(label->text().toStdString());
                const QFontMetrics fm(label->font());
                for (const QString& line : label->text().split('\n')) {
                    if (!label->wordWrap() && fm.horizontalAdvance(line) > label->width()) {
                        s.labels_whole = false;
                    }
                }
            }
            s.drop_down = up->findChild<QComboBox*>() != nullptr;
            if (const char* keep = std::getenv("FOLVANE_SCREENSHOT_DIR")) {
                up->grab().save(QString::fromUtf8(keep) + "/dialog-" +
                                QString::number(seen.size()) + ".png");
            }
            seen.push_back(s);
            up->reject();
        });
    }

    KRVQtUIServices m_real;
};

}  // namespace

TEST_F(FolvaneBrowserOnScreen, EveryTitleAndQuestionShowsWhole) {
    LookingServices looking;
    KRVUIServices* scripted = &harness.ui();
    KRVUIServices::set_ui_services(&looking);
    // New Model asks the name of the model.
    looking.queue_save_answer(KRVString((dir / "bottle.crm").string()));
    app->menu_command(FVApp_PBC::tag_new_model);
    // An empty level asks which way up its first scans go; then the names
    // for them.
    KRVUIServices::set_ui_services(scripted);
    harness.ui().queue_save_answer(KRVString((dir / "empty.lvl").string()));
    harness.ui().queue_string_answer(KRVString("E"));
    app->menu_command(FVApp_PBC::tag_new_level);
    ASSERT_NE(app->inq_drawings(), nullptr)
        << last_question().title.str() << ": " << last_question().message.str();
    KRVUIServices::set_ui_services(&looking);
    app->inq_scan_orientation();
    app->scan_into_new_drawings();
    // Deleting asks first.
    KRVUIServices::set_ui_services(scripted);
    app->close_document("Closing");
    show_level(3);
    KRVUIServices::set_ui_services(&looking);
    harness.click(view, on_image(0));
    ASSERT_TRUE(harness.press_key("Del"));
    KRVUIServices::set_ui_services(scripted);

    ASSERT_EQ(looking.seen.size(), 4u);
    const char* titles[] = {"Set model name", "Image Creation", "Drawing Names", "Delete Drawings"};
    for (std::size_t i = 0; i < looking.seen.size(); ++i) {
        const Seen& s = looking.seen[i];
        EXPECT_EQ(s.title, titles[i]);
        EXPECT_TRUE(s.title_fits) << s.title;
        EXPECT_TRUE(s.labels_whole) << s.title;
        EXPECT_FALSE(s.labels.empty()) << s.title << " asks nothing";
    }
    EXPECT_EQ(looking.seen[0].labels, std::vector<std::string>{"Model name:"});
    // The drop-down of the orientation panel comes with its question.
    EXPECT_TRUE(looking.seen[1].drop_down);
    EXPECT_EQ(looking.seen[1].labels, std::vector<std::string>{PGCreationPanel::k_question});
    EXPECT_EQ(app->inq_drawings()->size(), 3);
}

// Automatic saving on, as it is by default: every click on another drawing
// saves the level. A folder the level keeps unlisted (one holding a file of
// the user's) is named once as the level opens, never at those saves, and
// again at Ctrl+S; it stays as it was.
TEST_F(FolvaneBrowserOnScreen, UnlistedFoldersAreNamedAtOpeningAndAtCtrlSNeverAtAutoSaves) {
    show_level(3);
    ASSERT_TRUE(app->close_document("Closing"));
    const fs::path unlisted = level_path / "95.drw";
    fs::create_directories(unlisted);
    std::ofstream(unlisted / "notes.txt") << "mine";
    dynamic_cast<FVPrefs*>(app->inq_preferences())->set_auto_save(true);
    const auto unlisted_alerts = [&] {
        int n = 0;
        for (const auto& q : harness.ui().inq_questions()) {
            n += q.title.str() == "Unlisted Drawings" ? 1 : 0;
        }
        return n;
    };
    app->open_document_file(KRVString(level_path.string()));
    ASSERT_EQ(app->inq_drawings()->size(), 3);
    harness.process_events();
    EXPECT_EQ(unlisted_alerts(), 1) << "named as the level opens";
    for (const int pos : {1, 2, 0, 1}) {
        SCOPED_TRACE("a click on drawing " + std::to_string(pos + 1));
        // An empty folder nobody holds: every save of the level removes it.
        fs::create_directories(level_path / "96.drw");
        harness.click(view, on_image(pos));
        EXPECT_EQ(selection(), std::make_pair(pos, pos + 1));
        EXPECT_FALSE(fs::exists(level_path / "96.drw")) << "the level was saved";
        EXPECT_EQ(unlisted_alerts(), 1) << "an automatic save names nothing";
    }
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    EXPECT_EQ(unlisted_alerts(), 2) << "Ctrl+S names it";
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(),
              level_path.string() +
                  " holds folders its list of drawings does not name; they are kept as they "
                  "are:\n'95.drw': no drawing (it has no kvd), kept since it holds \"notes.txt\"");
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(unlisted)) {
        kept.push_back(e.path().filename().string());
    }
    EXPECT_EQ(kept, std::vector<std::string>{"notes.txt"}) << "no lock file made in it";
}
