// TIFF exports of the current browser's drawings: file names made safe and
// unique inside the chosen folder, the sequence folder's replace question,
// progress, write failures, and the image read back at the drawing's size
// and resolution with its composed pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserFns.h"
#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGTiffExport.h"
#include "pigmora/app/PigmoraApp_PBC.h"
#include "pigmora/app/PigmoraCommandTable.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingComposer.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/LCol2VisAttArray.h"
#include "platform/drawstore/ztstore/RefDrawing.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/pgfvui/SeqBrowserCanvas_PBC.h"
#include "platform/rasterkit/ImageFileAccess.h"
#include "tests/fixtures/ScratchFolder.h"
#include "zteditdrawui/tools/ZtDrawWindow_qt.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;
using app_fixtures::PlainApp;

KRVFile file_at_tiff_export(const fs::path& p) {
    return KRVFile(KRVString(p.c_str()));
}

// A level "<name>.lvl" whose drawings carry the names given.
fs::path write_level_tiff_export(const fs::path& folder, const char* name,
                                 const std::vector<std::string>& drawing_names) {
    // The level is a folder, in spite of its file-like name: the drawings are saved inside it.
    const fs::path level = folder / (std::string(name) + ".lvl");
    KRVFile file = file_at_tiff_export(level);
    file.set_string_value("Name", name);
    KRVFileReferenceList drawings;
    int n = 0;
    for (const std::string& drawing_name : drawing_names) {
        // Files are numbered 1.drw, 2.drw and so on, not called after the drawings. That is what
        // lets a level hold names such as "../x y", or the same name twice.
        const fs::path path = level / (std::to_string(++n) + ".drw");
        // The read-back test counts on this size of 12 x 12 pixels.
        auto* image = new AlignedImage(make_grey_pixmap(12, 12, ring_b), true, test_alignment());
        RefDrawing drawing(&image, new KRVFile(KRVString(path.c_str()), false, false), nullptr,
                           nullptr);
        drawing.set_name(KRVString(drawing_name.c_str()));
        // Marked as changed, so that save has something to write.
        drawing.set_dirty(true);
        // A gtest ASSERT needs a function returning void, so failures here are noted with EXPECT
        // and the level is still returned.
        EXPECT_TRUE(drawing.save());
        drawings.add(KRVFileReference(file, file_at_tiff_export(path), "Drawings"));
    }
    // The list keeps the order of the names given, and the exports go through the drawings in that
    // order.
    file.set_reference_list_value("Drawings", drawings);
    EXPECT_TRUE(file.save_kvd());
    return level;
}

// A directory is listed in no fixed order; a set makes the comparison independent of it.
// Subfolders are named but not entered.
std::set<std::string> entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The services keep their questions for the whole test, so the list grows with each alert and a
// test reads the latest one with back().
std::vector<std::string> alerts(const KRVScriptedUIServices& ui) {
    std::vector<std::string> texts;
    for (const auto& q : ui.inq_questions()) {
        if (q.kind == KRVScriptedUIServices::Kind::alert) {
            texts.push_back(q.message.c_str());
        }
    }
    return texts;
}

class TiffExport : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_qt();
        // When this fails gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(harness.start(app));
    }
    void TearDown() override {
        EXPECT_TRUE(app.about_to_terminate());
        app.terminated();
    }
    // Opens the level as the app does and returns the browser window that is then current, or null
    // when there is none.
    PGBrowserWindow_PBC* open_level(const fs::path& level) {
        EXPECT_TRUE(PigmoraApp_PBC::open_file(new KRVFile(file_at_tiff_export(level))));
        return PGBrowserWindow_PBC::inq_curr_window();
    }
    // Members are destroyed in reverse order, so the app goes before the harness that started it.
    KRVAppTestHarness harness;
    PlainApp app;
    ScratchFolder scratch;
};

}  // namespace

TEST(TiffExportNames, DrawingNamesBecomeSafeFileNames) {
    struct Case {
        const char* name;
        const char* file;
    };
    // Leading dots are dropped, then separators, spaces, control characters and the signs in the
    // last cases each become "_". So "../x y" loses its two dots, and "/x y" turns into "_x_y". A
    // name with nothing left, such as "..", becomes "drawing". Dots further in are harmless once
    // the slashes are gone, and bytes from 0x80 up are kept, so UTF-8 names survive.
    for (const Case& c : std::vector<Case>{{"A 1", "A_1"},
                                           {"../x y", "_x_y"},
                                           {"..", "drawing"},
                                           {"", "drawing"},
                                           {"/", "_"},
                                           {".hidden", "hidden"},
                                           {"a\tb\nc", "a_b_c"},
                                           {"x/../../y", "x_.._.._y"},
                                           {"keep-this_1.2", "keep-this_1.2"},
                                           {"B\xC3\xA4ll_x 1", "B\xC3\xA4ll_x_1"},
                                           {"\xE7\x90\x83 2", "\xE7\x90\x83_2"},
                                           {"a:b*c?d\"e<f>g|h\\i", "a_b_c_d_e_f_g_h_i"},
                                           {"del\x7F", "del_"}}) {
        EXPECT_EQ(PGTiffExport::safe_name(c.name), c.file) << c.name;
    }
}

TEST(TiffExportNames, NamesAreUniqueInTheFolder) {
    ScratchFolder scratch;
    // This file is on disk but not in taken, so the C case shows that the folder itself is looked
    // at too.
    std::ofstream(scratch / "C") << "taken";
    // Carries the names given out from call to call. Nothing is written to the folder in between,
    // so this set is what turns the second "B" into "B_2".
    std::set<std::string> taken;
    const KRVString folder(scratch.path().c_str());
    EXPECT_EQ(PGTiffExport::unique_name("B", folder, taken), "B");
    EXPECT_EQ(PGTiffExport::unique_name("B", folder, taken), "B_2");
    EXPECT_EQ(PGTiffExport::unique_name("B", folder, taken), "B_3");
    EXPECT_EQ(PGTiffExport::unique_name("C", folder, taken), "C_2");
    // Names equal once made safe collide too.
    EXPECT_EQ(PGTiffExport::unique_name("B?", folder, taken), "B_");
    EXPECT_EQ(PGTiffExport::unique_name("B*", folder, taken), "B__2");
}

TEST_F(TiffExport, DocumentExportReplacesOnlyWhenAskedAndShowsProgress) {
    const fs::path level = write_level_tiff_export(scratch.path(), "A", {"A 1", "A 2", "A 3"});
    ASSERT_NE(open_level(level), nullptr);
    const fs::path seq = fs::path(scratch.path()) / "A.seq";
    fs::create_directories(seq);
    // Stands for the old sequence: it must survive a cancel and be gone after a replace.
    std::ofstream(seq / "old") << "old";
    KRVScriptedUIServices& ui = harness.ui();

    // Cancel at the replace question leaves the old sequence.
    ui.queue_save_answer(KRVString(seq.c_str()));
    // An answer of 0 cancels and 1 replaces, although "Replace" is at place 0 of the choices: the
    // answer is not an index into that list.
    ui.queue_alert_answer(0);
    EXPECT_FALSE(PGTiffExport::save_as_tiffs());
    EXPECT_EQ(entries(seq), std::set<std::string>{"old"});
    ASSERT_FALSE(ui.inq_questions().empty());
    const auto& asked = ui.inq_questions().back();
    EXPECT_EQ(asked.message, KRVString("Replacing an existing sequence with a new sequence will "
                                       "destroy the existing sequence."));
    EXPECT_EQ(asked.choices.at(0), KRVString("Replace"));
    EXPECT_EQ(asked.choices.at(1), KRVString("Cancel"));

    ui.queue_save_answer(KRVString(seq.c_str()));
    ui.queue_alert_answer(1);
    EXPECT_TRUE(PGTiffExport::save_as_tiffs());
    // The folder is replaced, not added to, so "old" is gone.
    EXPECT_EQ(entries(seq), (std::set<std::string>{"A_1", "A_2", "A_3"}));
    std::vector<std::string> progress;
    for (const KRVString& m : ui.inq_abort_messages()) {
        // The bracket picks out the lines that carry a percentage; the panel's other messages are
        // left aside.
        if (std::string(m.c_str()).find('(') != std::string::npos) {
            progress.push_back(m.c_str());
        }
    }
    // The figure counts the drawings finished before the one named, rounded down: 0 of 3, 1 of 3
    // (33) and 2 of 3 (66). It therefore does not reach 100 here.
    EXPECT_EQ(progress, (std::vector<std::string>{"Saving A_1 (0%)", "Saving A_2 (33%)",
                                                  "Saving A_3 (66%)"}));
    // The panel is taken down at the end.
    EXPECT_TRUE(ui.inq_abort_messages().back().is_null());
}

TEST_F(TiffExport, DocumentExportFromTheMenuEndsByTellingWhatWasSaved) {
    const fs::path level =
        write_level_tiff_export(scratch.path(), "bounce",
                                {"B ball1", "B ball2", "B ball3", "B ball4", "B ball5", "B ball6"});
    ASSERT_NE(open_level(level), nullptr);
    // Lets the menu catch up with the opened level before a command is chosen from it.
    harness.run_idle_pass();
    const fs::path seq = fs::path(scratch.path()) / "bounce.seq";
    // The folder does not exist yet, so no replace question comes and one answer is enough.
    harness.ui().queue_save_answer(KRVString(seq.c_str()));
    ASSERT_TRUE(harness.choose_menu_item(PigmoraCommandTable::id_save_document_tiffs));
    EXPECT_EQ(entries(seq).size(), 6u);
    EXPECT_TRUE(entries(seq).count("B_ball6"));
    ASSERT_NE(ZtDrawWindow::inq_curr_window(), nullptr);
    EXPECT_EQ(ZtDrawWindow::inq_curr_window()->inq_status_message().toStdString(),
              "Saved 6 drawings in bounce.seq");
    // A stopped or failed export says how far it got.
    EXPECT_EQ(PGTiffExport::saved_message(2, 6, KRVString(seq.c_str())),
              KRVString("Saved 2 of 6 drawings in bounce.seq"));
    EXPECT_EQ(PGTiffExport::saved_message(1, 1, KRVString("/x/one.seq")),
              KRVString("Saved 1 drawing in one.seq"));
}

TEST_F(TiffExport, UnsafeAndRepeatedNamesStayInsideTheFolder) {
    const fs::path level =
        write_level_tiff_export(scratch.path(), "B", {"../x y", "B", "B", "..", "/"});
    ASSERT_NE(open_level(level), nullptr);
    const fs::path seq = fs::path(scratch.path()) / "out.seq";
    harness.ui().queue_save_answer(KRVString(seq.c_str()));
    EXPECT_TRUE(PGTiffExport::save_as_tiffs());
    // Five drawings give five files: the second "B" is numbered, ".." falls back to "drawing" and
    // "/" becomes "_".
    EXPECT_EQ(entries(seq), (std::set<std::string>{"_x_y", "B", "B_2", "drawing", "_"}));
    // Nothing landed beside the folder.
    EXPECT_FALSE(fs::exists(fs::path(scratch.path()) / "x y"));
    EXPECT_FALSE(fs::exists(fs::path(scratch.path()) / "_x_y"));
}

TEST_F(TiffExport, FolderProblemsGiveTheirAlerts) {
    const fs::path level = write_level_tiff_export(scratch.path(), "C", {"C 1"});
    ASSERT_NE(open_level(level), nullptr);
    KRVScriptedUIServices& ui = harness.ui();

    // A folder that cannot be made: its parent is a file.
    const fs::path blocker = fs::path(scratch.path()) / "plain";
    std::ofstream(blocker) << "x";
    // No replace answer is queued: the export fails at making the folder, before it has anything
    // to replace.
    ui.queue_save_answer(KRVString((blocker / "C.seq").c_str()));
    EXPECT_FALSE(PGTiffExport::save_as_tiffs());
    EXPECT_EQ(alerts(ui).back(),
              "You cannot create a file in this location. Check your permissions at this "
              "location, or contact your system administrator.");

    // A link in the folder's place is replaced itself; its target stays.
    const fs::path target = fs::path(scratch.path()) / "elsewhere";
    fs::create_directories(target);
    std::ofstream(target / "keep") << "keep";
    const fs::path link = fs::path(scratch.path()) / "linked.seq";
    fs::create_directory_symlink(target, link);
    ui.queue_save_answer(KRVString(link.c_str()));
    // A link counts as something already there, so the replace question comes for it as well.
    ui.queue_alert_answer(1);
    EXPECT_TRUE(PGTiffExport::save_as_tiffs());
    // A real folder now stands in the link's place. Had the export written or deleted through the
    // link, "keep" would be gone or "C_1" would have landed beside it.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(entries(link), std::set<std::string>{"C_1"});
    EXPECT_EQ(entries(target), std::set<std::string>{"keep"});

    // A drawing file that cannot be written.
    const fs::path bad = blocker / "single.tiff";
    // The single export works on the browser's selection, so the first drawing is selected
    // beforehand.
    PGBrowserWindow_PBC::inq_curr_window()->inq_browser_canvas()->set_sel(0, 1);
    ui.queue_save_answer(KRVString(bad.c_str()));
    EXPECT_FALSE(PGTiffExport::save_as_tiff());
    EXPECT_EQ(alerts(ui).back(), "Could not write " + bad.string() + ".");
    // A failed write must still give the drawing back, so the borrow count is checked on this path
    // too.
    EXPECT_EQ(
        DrawingProvider::inq_borrow_count(
            PGBrowserWindow_PBC::inq_curr_window()->inq_browser_canvas()->inq_list()->inq_id(0)),
        0);
}

TEST_F(TiffExport, OneDrawingReadsBackAtItsSizeResolutionAndPixels) {
    const fs::path level = write_level_tiff_export(scratch.path(), "D", {"ring one"});
    PGBrowserWindow_PBC* window = open_level(level);
    ASSERT_NE(window, nullptr);
    window->inq_browser_canvas()->set_sel(0, 1);
    const fs::path out = fs::path(scratch.path()) / "ring_one.tiff";
    harness.ui().queue_save_answer(KRVString(out.c_str()));
    ASSERT_TRUE(PGTiffExport::save_as_tiff());
    // The panel proposed the drawing's name without spaces.
    bool proposed = false;
    // Looks through all the questions asked, since the panel need not be the last; it is
    // recognised by its title.
    for (const auto& q : harness.ui().inq_questions()) {
        proposed = proposed || q.title == KRVString("Save as Tiff");
    }
    EXPECT_TRUE(proposed);

    ImageFileInfo info;
    std::string message;
    // Drops whatever is held for this path, so that the checks read the file as it now is on disk.
    ImageFileAccess::invalidate(out.string());
    ASSERT_TRUE(ImageFileAccess::open_image(out.string(), info, message)) << message;
    EXPECT_EQ(info.width, 12);
    EXPECT_EQ(info.height, 12);
    EXPECT_EQ(info.samples_per_pixel, 4);
    EXPECT_DOUBLE_EQ(info.dpi_x, 120.0);
    // Four samples of 8 bits for each pixel, 576 bytes in all, in rows of 48 bytes with no gaps,
    // which is the row length passed below.
    std::vector<unsigned char> pixels(12 * 12 * 4);
    ASSERT_TRUE(ImageFileAccess::read_pixels(out.string(), 0, 0, 0, 12, 12, 4, 8, pixels.data(),
                                             12 * 4, message))
        << message;
    const int id = window->inq_browser_canvas()->inq_list()->inq_id(0);
    const Drawing* drawing = DrawingProvider::lock(id);
    ASSERT_NE(drawing, nullptr);
    // The expected pixels are composed from the same drawing with the window's own map. The
    // composer gets the address of this array, so the array must outlive it.
    const LCol2VisAttArray maps(1, window->inq_lcol2visatt(), 0, false);
    DrawingComposer composer(drawing, &maps, true, true, true);
    // Bytes are counted instead of checked singly, so a wrong image gives one failure and not
    // hundreds.
    int differing = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            unsigned char want[4];
            composer.compose(x, y, want);
            // Image rows run from the top, drawing rows from the bottom.
            const unsigned char* got = &pixels[((11 - y) * 12 + x) * 4];
            for (int c = 0; c < 4; ++c) {
                differing += got[c] != want[c] ? 1 : 0;
            }
        }
    }
    // The composer reads from the drawing, so the borrow ends only after the last compose call.
    DrawingProvider::unlock(id);
    EXPECT_EQ(differing, 0);
}
