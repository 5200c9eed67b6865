// Level and drawing files Folvane did not write as they stand: a level or
// drawing of a newer version (or one whose revision digit was flipped into
// a newer one) is named and never written over, what a scan killed before
// its drawing's kvd left goes with the level's next save, and a drawing
// folder whose kvd went after later saves is kept as it is, and named.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingFolder.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TargaWriter.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/ListedDrawings.h"
#include "tests/fixtures/NewerKvdRevisions.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// The step of a drawing save at which the child scanning below is killed.
const char* g_kill_before = nullptr;

void kill_at_step(int, const char* what) {
    if (g_kill_before != nullptr && std::strcmp(what, g_kill_before) == 0) {
        ::raise(SIGKILL);
    }
}

// Every file under folder, its lock file included, with its bytes.
std::map<std::string, std::string> contents_of(const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        out[fs::relative(e.path(), folder).string()] =
            e.is_regular_file() ? read_text_file(e.path()) : std::string("(not a file)");
    }
    return out;
}

class FolvaneLevelFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        harness.choose_menu_item(2401);  // Tools > Image > Open File
    }
    void TearDown() override {
        app.close_document("Closing");
        DrawingProvider::delete_our_objects();
    }
    KRVScriptedUIServices& ui() { return harness.ui(); }

    // A grey page with a dark bar, as <work>/<name>.tga.
    KRVString write_page(const std::string& name) {
        KRVPixmap pixels(40, 30, kPixTypeGrey8);
        for (int row = 0; row < 30; ++row) {
            for (int x = 0; x < 40; ++x) {
                pixels.inq_row(row)[x] = (x >= 10 && x < 14) ? 10 : 240;
            }
        }
        TargaWriter writer(0);
        const KRVString path((fs::path(work.path()) / name).string());
        EXPECT_TRUE(writer.write_pixmap(path, &pixels));
        return writer.inq_path_with_extension(path);
    }
    // Tools > Image > Open File of one page per name, into the open level.
    int scan(const std::vector<std::string>& names) {
        std::vector<KRVString> pages;
        std::vector<KRVString> labels;
        for (const std::string& n : names) {
            pages.push_back(write_page("page" + n));
            labels.emplace_back(n);
        }
        ui().queue_open_answer(pages);
        return app.scan_into_level(labels);
    }
    // The level "L" with the scans of pages 1 and 2, saved and closed.
    fs::path make_level() {
        const fs::path level = fs::path(work.path()) / "L.lvl";
        ui().queue_save_answer(KRVString(level.string()));
        ui().queue_string_answer(KRVString("L"));
        app.menu_command(FVApp_PBC::tag_new_level);
        EXPECT_EQ(scan({"1", "2"}), 2);
        EXPECT_TRUE(app.close_document("Closing"));
        return level;
    }

    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder work;
    KRVAppTestHarness harness;
    FVApp app;
};

}  // namespace

// A level whose kvd names a newer revision (a later version's file, cut or
// whole, or a revision digit flipped to a higher one) is refused by name and
// left as it was; every other flip of that digit opens the whole level, and
// its save reads back whole. A newer version's drawing in a level shows as
// damaged, and a save of the level leaves it as it was.
TEST_F(FolvaneLevelFiles, ANewerVersionsLevelOrDrawingIsNamedAndNeverWrittenOver) {
    const fs::path level = make_level();
    const fs::path kvd = level / "kvd";
    const std::string good = read_text_file(kvd);
    ASSERT_EQ(good.compare(0, 13, "celvan-kvd\t2\n"), 0);
    const std::vector<NewerKvdCase> cases = newer_kvd_cases(good);
    for (const NewerKvdCase& c : cases) {
        SCOPED_TRACE(c.what);
        write_text_file(kvd, c.text);
        app.open_document_file(KRVString(level.string()));
        if (c.newer > 0) {
            EXPECT_EQ(app.inq_document(), nullptr);
            ASSERT_FALSE(ui().inq_questions().empty());
            EXPECT_EQ(ui().inq_questions().back().message.str(),
                      "Could not read " + kvd.string() +
                          ": it was written by a newer version of the program (\"celvan-kvd\" "
                          "revision " +
                          std::to_string(c.newer) + ")");
            EXPECT_EQ(read_text_file(kvd), c.text);
            continue;
        }
        ASSERT_NE(app.inq_drawings(), nullptr);
        EXPECT_EQ(app.inq_drawings()->size(), 2);
        app.set_document_changed(true);
        ASSERT_TRUE(app.save_document());
        ASSERT_TRUE(app.close_document("Closing"));
        EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw"}));
        EXPECT_EQ(read_text_file(kvd).compare(0, 13, "celvan-kvd\t2\n"), 0);
    }

    write_text_file(kvd, good);
    const fs::path drawing_kvd = level / "2.drw" / "kvd";
    std::string newer_drawing = read_text_file(drawing_kvd);
    newer_drawing.replace(0, 13, "celvan-kvd\t3\n");
    write_text_file(drawing_kvd, newer_drawing);
    const std::size_t asked = ui().inq_questions().size();
    app.open_document_file(KRVString(level.string()));
    ASSERT_NE(app.inq_drawings(), nullptr);
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Damaged Drawings");
    EXPECT_NE(ui().inq_questions().back().message.str().find(
                  "'L page2': Could not read " + drawing_kvd.string() +
                  ": it was written by a newer version of the program (\"celvan-kvd\" revision "
                  "3)"),
              std::string::npos)
        << ui().inq_questions().back().message.str();
    // Another scan saves the level and its drawings; the newer drawing's
    // folder is left as it was.
    EXPECT_EQ(scan({"3"}), 1);
    EXPECT_FALSE(app.inq_document_changed());
    EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
    EXPECT_EQ(read_text_file(drawing_kvd), newer_drawing);
    EXPECT_TRUE(fs::exists(level / "2.drw" / "grey.1.tif"));
    EXPECT_TRUE(fs::exists(level / "2.drw" / "layers.1"));
}

// A scan killed at any step before its drawing's kvd leaves a folder the
// level does not list: the next save of the level (here, that of the next
// scan) removes it, unless the folder holds something no save writes,
// which stays, and is named by the next File > Save.
TEST_F(FolvaneLevelFiles, WhatAScanKilledBeforeItsKvdLeftGoesWithTheNextSave) {
    const struct {
        const char* step;
        const char* user_file;  // put into the folder afterwards, when given
    } cases[] = {
        {"make folder", nullptr},      {"create greyscale", nullptr}, {"write greyscale", nullptr},
        {"rename greyscale", nullptr}, {"write layers", nullptr},     {"rename layers", nullptr},
        {"sync folder", nullptr},      {"write kvd", nullptr},        {"write kvd", "notes.txt"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.user_file ? " with a file of the user's" : ""));
        const fs::path level = fs::path(work.path()) / ("K" + std::to_string(round++) + ".lvl");
        ui().queue_save_answer(KRVString(level.string()));
        ui().queue_string_answer(KRVString("K"));
        app.menu_command(FVApp_PBC::tag_new_level);
        ASSERT_EQ(scan({"1"}), 1);
        const KRVString page = write_page("killed");
        fflush(nullptr);
        const pid_t scanner = ::fork();
        if (scanner == 0) {
            g_kill_before = c.step;
            DrawingFolder::set_operation_observer(kill_at_step);
            ui().queue_open_answer(std::vector<KRVString>{page});
            app.scan_into_level({KRVString("2")});
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(scanner, &status, 0), scanner);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ASSERT_TRUE(fs::is_directory(level / "2.drw"));
        EXPECT_FALSE(fs::exists(level / "2.drw" / "kvd"));
        EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw"}));
        if (c.user_file) {
            write_text_file(level / "2.drw" / c.user_file, "mine");
        }

        const auto unlisted_told = [&] {
            std::vector<std::string> told;
            for (const auto& q : ui().inq_questions()) {
                if (q.title.str() == "Unlisted Drawings") {
                    told.push_back(q.message.str());
                }
            }
            return told;
        };
        ASSERT_EQ(scan({"3"}), 1);
        EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "3.drw"}));
        EXPECT_TRUE(fs::exists(level / "3.drw" / "kvd"));
        EXPECT_EQ(unlisted_told().size(), 0u) << "the scan's own save keeps quiet";
        ASSERT_TRUE(harness.choose_menu_item(57603));  // File > Save
        const std::vector<std::string> told = unlisted_told();
        if (c.user_file == nullptr) {
            EXPECT_FALSE(fs::exists(level / "2.drw"));
            EXPECT_EQ(told.size(), 0u);
        } else {
            EXPECT_EQ(read_text_file(level / "2.drw" / c.user_file), "mine");
            EXPECT_EQ(told, std::vector<std::string>{
                                level.string() +
                                " holds folders its list of drawings does not name; they are "
                                "kept as they are:\n'2.drw': no drawing (it has no kvd), kept "
                                "since it holds \"notes.txt\""});
        }
        ASSERT_TRUE(app.close_document("Closing"));
    }
}

// A drawing saved five times whose kvd went (deleted by hand, or a copy
// that missed it) holds its scan and paint: File > Save of the level keeps
// the folder byte for byte, makes no lock file in it, and names it, as
// opening the level did.
TEST_F(FolvaneLevelFiles, AFolderOfAScanSavedFiveTimesWithoutItsKvdIsKeptAsItIsAndNamed) {
    const fs::path level = fs::path(work.path()) / "L.lvl";
    ui().queue_save_answer(KRVString(level.string()));
    ui().queue_string_answer(KRVString("L"));
    app.menu_command(FVApp_PBC::tag_new_level);
    ASSERT_EQ(scan({"1", "2", "3"}), 3);
    ASSERT_TRUE(app.close_document("Closing"));
    for (const char* name : {"1.drw", "2.drw", "3.drw"}) {
        KRVString why;
        const std::unique_ptr<Drawing> d = Drawing::load(
            KRVFile(KRVString((level / name).string()), false, false), nullptr, true, &why);
        ASSERT_FALSE(d->inq_is_missing()) << why.str();
        for (int again = 0; again < 4; ++again) {
            ASSERT_TRUE(d->save_all(&why)) << why.str();
        }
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
    app.open_document_file(KRVString(level.string()));
    ASSERT_NE(app.inq_drawings(), nullptr);
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(), told);
    asked = ui().inq_questions().size();
    ASSERT_TRUE(harness.choose_menu_item(57603));  // File > Save
    ASSERT_EQ(ui().inq_questions().size(), asked + 1);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Unlisted Drawings");
    EXPECT_EQ(ui().inq_questions().back().message.str(), told);
    EXPECT_EQ(contents_of(level / "95.drw"), before);
    EXPECT_EQ(listed_drawings(level), (std::vector<std::string>{"1.drw", "2.drw", "3.drw"}));
}
