// Level, model and drawing files Pigmora did not write as they stand: one
// of a newer version (or whose revision digit was flipped into a newer one)
// is named and never written over, and what programs that ended before
// their drawing's first save left goes with the level's next save; every
// folder it keeps stays as it was, and is named as the level opens and at
// each save the user chooses, never at an automatic one.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "pigmora/app/tests/PaintingViewFixtures.h"
#include "pigmora/app/tests/onscreen/DemoLevel.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "tests/fixtures/ListedDrawings.h"
#include "tests/fixtures/NewerKvdRevisions.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Every file under folder, its lock file included, with its bytes.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        out[fs::relative(e.path(), folder).string()] =
            e.is_regular_file() ? read_text_file(e.path()) : std::string("(not a file)");
    }
    return out;
}

// The newest generation of a drawing's saved parts (its layers.<n>).
int generation_of(const fs::path& drawing) {
    int newest = 0;
    for (const auto& e : fs::directory_iterator(drawing)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("layers.", 0) == 0) {
            newest = std::max(newest, std::stoi(name.substr(7)));
        }
    }
    return newest;
}

// The drawing in folder, saved again until its parts are of generation g.
void save_until(const fs::path& drawing, int g) {
    KRVString why;
    const std::unique_ptr<Drawing> d =
        Drawing::load(KRVFile(KRVString(drawing.string()), false, false), nullptr, true, &why);
    ASSERT_FALSE(d->inq_is_missing()) << why.str();
    while (generation_of(drawing) < g) {
        ASSERT_TRUE(d->save_all(&why)) << why.str();
    }
}

class PigmoraLevelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        app_fixtures::ensure_qt();
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
        DrawingProvider::delete_our_objects();
    }
    KRVScriptedUIServices& ui() { return harness.ui(); }
    // How many "Unlisted Drawings" alerts were shown so far.
    int unlisted_alerts() {
        int n = 0;
        for (const auto& q : ui().inq_questions()) {
            n += q.title.str() == "Unlisted Drawings" ? 1 : 0;
        }
        return n;
    }
    PGDoc* doc() {
        PGBrowserWindow_PBC* window = PGBrowserWindow_PBC::inq_curr_window();
        return window != nullptr ? window->inq_doc() : nullptr;
    }
    // File > Save of the open level after a change to its list.
    void save() {
        ASSERT_NE(doc(), nullptr);
        doc()->set_drawings_reflist_dirty(true);
        app_fixtures::settle(harness);
        ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_save));
        app_fixtures::settle(harness);
        EXPECT_FALSE(doc()->inq_dirty());
    }
    void close() {
        app_fixtures::settle(harness);
        ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
        EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
    }
    std::string newer_message(const fs::path& kvd) {
        return "Could not read " + kvd.string() +
               ": it was written by a newer version of the program (\"celvan-kvd\" revision 3)";
    }

    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

// Opened, a newer version's level (whole or cut, or one whose revision
// digit a flipped bit made higher) is refused by name and left as it was;
// every other flip of that digit opens the whole level, and its save reads
// back whole. A newer version's drawing opens as damaged and a save of the
// level leaves it as it was; a newer version's colour model is refused, and
// so is a level whose drawings use it.
TEST_F(PigmoraLevelFiles, ANewerVersionsLevelModelOrDrawingIsNamedAndNeverWrittenOver) {
    const fs::path level = write_demo_level(fs::path(scratch.path()));
    ASSERT_FALSE(level.empty());
    const fs::path kvd = level / "kvd";
    const std::string good = read_text_file(kvd);
    ASSERT_EQ(good.compare(0, 13, "celvan-kvd\t2\n"), 0);
    const std::vector<NewerKvdCase> cases = newer_kvd_cases(good);
    for (const NewerKvdCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_text_file(kvd, c.text);
        const std::size_t asked = ui().inq_questions().size();
        app.open_level(KRVString(level.string()));
        app_fixtures::settle(harness);
        if (c.newer > 0) {
            EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
            ASSERT_EQ(ui().inq_questions().size(), asked + 1);
            EXPECT_EQ(ui().inq_questions().back().message.str(),
                      "Could not read " + kvd.string() +
                          ": it was written by a newer version of the program (\"celvan-kvd\" "
                          "revision " +
                          std::to_string(c.newer) + ")");
            EXPECT_EQ(read_text_file(kvd), c.text);
            continue;
        }
        ASSERT_NE(doc(), nullptr);
        EXPECT_EQ(doc()->inq_drawing_list()->size(), 3);
        save();
        close();
        EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
        EXPECT_EQ(read_text_file(kvd).compare(0, 13, "celvan-kvd\t2\n"), 0);
    }

    write_text_file(kvd, good);
    const fs::path drawing_kvd = level / "2.drw" / "kvd";
    const std::string newer_drawing = newer_kvd_revision(read_text_file(drawing_kvd));
    write_text_file(drawing_kvd, newer_drawing);
    std::size_t asked = ui().inq_questions().size();
    app.open_level(KRVString(level.string()));
    app_fixtures::settle(harness);
    ASSERT_NE(doc(), nullptr);
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Damaged Drawings");
    EXPECT_NE(ui().inq_questions().back().message.str().find(newer_message(drawing_kvd)),
              std::string::npos)
        << ui().inq_questions().back().message.str();
    save();
    close();
    EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
    EXPECT_EQ(read_text_file(drawing_kvd), newer_drawing);
    EXPECT_TRUE(fs::exists(level / "2.drw" / "grey.1.tif"));

    // A newer version's colour model, opened itself or through a drawing
    // of the level that uses it.
    const fs::path model = fs::path(scratch.path()) / "coat.crm";
    {
        KRVFile file(KRVString(model.string()), false, false);
        file.set_string_value("Name", "coat");
        KRVString why;
        ASSERT_TRUE(DrawPalListUtils::create_default_model_files(&file, nullptr, &why))
            << why.str();
    }
    const std::string newer_model = newer_kvd_revision(read_text_file(model / "kvd"));
    write_text_file(model / "kvd", newer_model);
    {
        KRVFile first(KRVString((level / "1.drw").string()), false, true);
        first.add_reference("Models", KRVFile(KRVString(model.string()), false, false));
        ASSERT_TRUE(krv_write_file_atomically(first.inq_kvd_path(), first.inq_kvd_text()));
    }
    for (const fs::path& opened : {model, level}) {
        SCOPED_TRACE(opened.filename().string());
        asked = ui().inq_questions().size();
        app.open_level(KRVString(opened.string()));
        app_fixtures::settle(harness);
        EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
        ASSERT_GT(ui().inq_questions().size(), asked);
        EXPECT_EQ(ui().inq_questions().back().message.str(), newer_message(model / "kvd"));
        EXPECT_EQ(read_text_file(model / "kvd"), newer_model);
    }
}

// Folders the level does not list, left by programs that ended before
// their drawing's first save, go with the next File > Save: an empty
// folder made for a drawing, a scan's parts without a kvd. A folder that
// holds a file of the user's stays (named as the level opens), and so does
// one another program still holds for the drawing it is adding; the save
// names both, and takes the second away once that program has ended.
TEST_F(PigmoraLevelFiles, LeftoversGoWithTheNextSaveAndWhatStaysIsNamed) {
    const fs::path level = write_demo_level(fs::path(scratch.path()));
    ASSERT_FALSE(level.empty());
    const struct {
        const char* folder;
        std::vector<std::string> files;
    } leftovers[] = {
        {"4.drw", {"Save.lock"}},
        {"5.drw", {"grey.1.tif", "layers.1", ".kvd.a1B2c3"}},
        {"6.drw", {"grey.1.tif", "notes.txt"}},
    };
    for (const auto& l : leftovers) {
        fs::create_directories(level / l.folder);
        for (const std::string& f : l.files) {
            write_text_file(level / l.folder / f, "x");
        }
    }
    int ready[2];
    int done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    fflush(nullptr);
    const pid_t scanner = ::fork();
    if (scanner == 0) {
        ::close(ready[0]);
        ::close(done[1]);
        // Another program scanning into the level: a folder for its
        // drawing, then it ends before saving it.
        KRVFile other(KRVString(level.string()), false, true);
        DrawingList list(nullptr);
        auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
        const int id = DrawingListUtils::insert_drawing(
            &list, 0, KRVString("demo 7"), new RefDrawing(&image, new KRVFile(), nullptr, nullptr),
            other);
        char c = id >= 0 ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(done[0], &c, 1);
        ::_exit(0);
    }
    // Ended, either side sees the other's end of the pipes close.
    ::close(ready[1]);
    ::close(done[0]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    ASSERT_TRUE(fs::is_directory(level / "7.drw"));

    std::size_t asked = ui().inq_questions().size();
    app.open_level(KRVString(level.string()));
    app_fixtures::settle(harness);
    ASSERT_NE(doc(), nullptr);
    const std::string told = level.string() +
                             " holds folders its list of drawings does not name; they are kept "
                             "as they are:\n'6.drw': no drawing (it has no kvd), kept since it "
                             "holds \"notes.txt\"";
    ASSERT_EQ(ui().inq_questions().size(), asked + 1) << "only the user's file is named";
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(), told);
    asked = ui().inq_questions().size();
    save();
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(),
              told +
                  "\n'7.drw': no drawing yet: another program is adding one there, or saving "
                  "it");
    EXPECT_FALSE(fs::exists(level / "4.drw"));
    EXPECT_FALSE(fs::exists(level / "5.drw"));
    EXPECT_EQ(read_text_file(level / "6.drw" / "notes.txt"), "x");
    EXPECT_TRUE(fs::is_directory(level / "7.drw"));

    c = 'g';
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(scanner, &status, 0), scanner);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ::close(ready[0]);
    ::close(done[1]);
    save();
    ASSERT_EQ(ui().inq_questions().size(), asked + 2);
    EXPECT_EQ(ui().inq_questions().back().message.str(), told);
    EXPECT_FALSE(fs::exists(level / "7.drw"));
    EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
    close();
}

// A drawing saved five times whose kvd went (deleted by hand, or a copy
// that missed it) holds its scan and paint: the level's File > Save keeps
// the folder byte for byte, makes no lock file in it, and names it, as
// opening the level did.
TEST_F(PigmoraLevelFiles, AFolderOfAPaintedDrawingWithoutItsKvdIsKeptAsItIsAndNamed) {
    const fs::path level = write_demo_level(fs::path(scratch.path()));
    ASSERT_FALSE(level.empty());
    for (const char* drawing : {"1.drw", "2.drw", "3.drw"}) {
        save_until(level / drawing, 5);
    }
    fs::copy(level / "2.drw", level / "95.drw", fs::copy_options::recursive);
    fs::remove(level / "95.drw" / "kvd");
    fs::remove(level / "95.drw" / "Save.lock");
    const auto before = contents_of(level / "95.drw");
    ASSERT_EQ(before.count("grey.5.tif"), 1u);
    ASSERT_EQ(before.count("layers.5"), 1u);
    const std::string told =
        level.string() +
        " holds folders its list of drawings does not name; they are kept as they are:\n'95.drw': "
        "no drawing (it has no kvd), kept since it holds \"grey.5.tif\", the scan or paint of a "
        "drawing that was saved more than once";

    std::size_t asked = ui().inq_questions().size();
    app.open_level(KRVString(level.string()));
    app_fixtures::settle(harness);
    ASSERT_NE(doc(), nullptr);
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(), told);
    asked = ui().inq_questions().size();
    save();
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(), told);
    close();
    EXPECT_EQ(contents_of(level / "95.drw"), before);
    EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
}

// With automatic saving on (the default), leaving a painted drawing saves
// the level: the folder it keeps unlisted is named once as the level
// opens, never at those saves, and again at each save the user chooses
// (Ctrl+S, the Save answer as the level closes).
TEST_F(PigmoraLevelFiles, UnlistedFoldersAreNamedAtOpeningAndAtChosenSavesNeverAtAutoSaves) {
    ASSERT_TRUE(app.inq_pigmora_prefs()->inq_file_auto_save());
    const fs::path folder = fs::path(scratch.path()) / "auto";
    fs::create_directories(folder);
    const fs::path model = model_fixtures::write_model(folder, "coat");
    const fs::path level = model_fixtures::write_level(folder, "L", 3, {model});
    fs::create_directories(level / "95.drw");
    write_text_file(level / "95.drw" / "notes.txt", "mine");
    const auto before = contents_of(level / "95.drw");

    app.open_level(KRVString(level.string()));
    app_fixtures::settle(harness);
    ASSERT_NE(doc(), nullptr);
    EXPECT_EQ(unlisted_alerts(), 1) << "named as the level opens";
    SeqBrowserCanvas_PBC* browser = PGBrowserWindow_PBC::inq_curr_window()->inq_browser_canvas();
    auto* browser_view = dynamic_cast<GraphicCanvasView*>(browser->inq_partner());
    ASSERT_NE(browser_view, nullptr);
    // Fills the drawing shown inside its ring, then clicks drawing `to` in
    // the browser: the painted drawing left is saved with the level.
    const auto paint_and_leave_for = [&](int from, int to) {
        SCOPED_TRACE("drawing " + std::to_string(from + 1) + " left for " + std::to_string(to + 1));
        const fs::path painted = level / (std::to_string(from + 1) + ".drw");
        const int generation = generation_of(painted);
        ASSERT_TRUE(
            app_fixtures::PaintingView::toolkit()->activate_tool(ZtDrawToolkit::fill_paint));
        harness.click(app_fixtures::PaintingView::view(),
                      app_fixtures::PaintingView::at(IntVector2(5, 5)));
        app_fixtures::settle(harness);
        ASSERT_TRUE(PGBrowserWindow_PBC::inq_curr_window()->inq_dirty());
        harness.click(browser_view, browser->inq_cell(to).inq_centre());
        app_fixtures::settle(harness);
        EXPECT_EQ(browser->inq_curr_pos(), to);
        EXPECT_EQ(generation_of(painted), generation + 1) << "saved as it was left";
        EXPECT_EQ(unlisted_alerts(), 1) << "an automatic save names nothing";
    };
    paint_and_leave_for(0, 1);
    paint_and_leave_for(1, 2);
    paint_and_leave_for(2, 0);

    // Painted outside its ring, the drawing is saved with Ctrl+S.
    const auto paint_outside = [&] {
        harness.click(app_fixtures::PaintingView::view(),
                      app_fixtures::PaintingView::at(IntVector2(0, 0)));
        app_fixtures::settle(harness);
        ASSERT_TRUE(PGBrowserWindow_PBC::inq_curr_window()->inq_dirty());
    };
    paint_outside();
    const int generation = generation_of(level / "1.drw");
    ASSERT_TRUE(harness.press_key("Ctrl+S"));
    app_fixtures::settle(harness);
    EXPECT_EQ(generation_of(level / "1.drw"), generation + 1);
    EXPECT_EQ(unlisted_alerts(), 2) << "Ctrl+S names it";

    // Drawing 2 painted outside its ring, the level closes with Save Level.
    harness.click(browser_view, browser->inq_cell(1).inq_centre());
    app_fixtures::settle(harness);
    paint_outside();
    ui().queue_alert_answer(1);
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_close));
    app_fixtures::settle(harness);
    EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
    EXPECT_EQ(unlisted_alerts(), 3) << "Save at closing names it";
    EXPECT_EQ(contents_of(level / "95.drw"), before);
    EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
}
