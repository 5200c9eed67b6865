// New Model: the questions and their defaults, what the model holds in
// memory and on disk after its first save, and replacing a model without
// ever losing the old one to a cancel or a failed save.

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "pigmora/app/PGDocumentFns.h"
#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

using app_fixtures::ensure_qt;

// Every file under folder with its bytes.
std::map<std::string, std::string> contents_new_model(const fs::path& folder) {
    // Keys are paths relative to the folder, so two snapshots are equal only when the same regular
    // files hold the same bytes. An empty subfolder has no entry, so one that comes or goes does
    // not show up in a comparison.
    std::map<std::string, std::string> all;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path(), std::ios::binary);
            all[fs::relative(entry.path(), folder).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
    }
    return all;
}

// Gives the replace tests a real model on disk. Its name, "old", differs from the one typed later,
// so a reader can tell which model a folder holds.
fs::path write_old_model(const fs::path& path) {
    KRVFile model(KRVString(path.c_str()));
    model.set_string_value("Name", "old");
    KRVString why;
    EXPECT_TRUE(DrawPalListUtils::create_default_model_files(&model, nullptr, &why)) << why.str();
    return path;
}

// Tests delete the windows they are given before they end. TearDown runs while scratch and undo
// are still alive, because members are destroyed only after it returns.
class NewModel : public ::testing::Test {
  protected:
    void SetUp() override { ensure_qt(); }
    void TearDown() override {
        // The store's own objects go first. Whatever is still counted after that is held by
        // something a test or the code under test did not release.
        DrawingProvider::delete_our_objects();
        EXPECT_EQ(PalPalette::inq_num_shared(), 0);
        EXPECT_EQ(PalTemplate::inq_num_shared(), 0);
        EXPECT_EQ(PalArrangeMap::inq_num_shared(), 0);
    }
    // Answers are queued before the call because new_model_document asks its questions while it
    // runs. An empty replace queues no alert answer, for paths where no model exists yet. An empty
    // name queues a cancelled name question, which is not the same as typing an empty name.
    PGBrowserWindow_PBC* ask(KRVScriptedUIServices& ui, const fs::path& path,
                             std::optional<int> replace, std::optional<std::string> name) {
        ui.queue_save_answer(KRVString(path.c_str()));
        if (replace) {
            ui.queue_alert_answer(*replace);
        }
        ui.queue_string_answer(name ? std::optional<KRVString>(KRVString(name->c_str()))
                                    : std::nullopt);
        return new_model_document(&undo, 6, nullptr, 1, 1);
    }
    ScratchFolder scratch;
    ChangeMngr undo{20};
};

}  // namespace

TEST_F(NewModel, BuildsInMemoryAndWritesEveryPartAtTheFirstSave) {
    // The blank and the length both matter: the file name has eleven characters before its suffix,
    // so the suggested model name has to be shortened.
    const fs::path path = fs::path(scratch.path()) / "maria smith.crm";
    KRVScriptedUIServices ui;
    PGBrowserWindow_PBC* window = ask(ui, path, std::nullopt, std::string("big coat"));
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(ui.inq_questions().size(), 2u);
    EXPECT_EQ(ui.inq_questions()[0].title, KRVString("New Model"));
    EXPECT_EQ(ui.inq_questions()[1].title, KRVString("Set model name"));
    EXPECT_EQ(ui.inq_questions()[1].message, KRVString("Model name:"));
    ASSERT_EQ(ui.inq_questions()[1].choices.size(), 1u);
    // The suggestion comes from the file name: "maria smith" is cut to seven characters, "maria
    // s", and its first letter is raised. The blank is kept here, while the typed answer below has
    // its blank replaced.
    EXPECT_EQ(ui.inq_questions()[1].choices[0], KRVString("Maria s"));
    // The typed "big coat" becomes "big_coat" and is then cut to seven characters, "big_coa". The
    // title joins that stored name, the file name and the full path.
    EXPECT_EQ(window->inq_title(),
              KRVString(("big_coa (maria smith.crm) Model - " + path.string()).c_str()));
    PGDoc* doc = window->inq_doc();
    EXPECT_EQ(doc->inq_file()->inq_string_value("Name"), KRVString("big_coa"));
    // A new model starts changed, and so do both of its reference lists, because none of it is on
    // disk yet.
    EXPECT_TRUE(doc->inq_dirty());
    EXPECT_TRUE(doc->inq_drawings_reflist_dirty());
    EXPECT_TRUE(doc->inq_palettes_reflist_dirty());
    EXPECT_EQ(doc->inq_opened_palettes_reflist()->inq_size(), 1u);
    EXPECT_EQ(doc->inq_opened_drawings_reflist()->inq_size(), 0u);
    // The document shows two palette lists while its opened palettes list has one entry. The
    // second one, at index 1, is the system list, which is counted apart.
    ASSERT_EQ(doc->inq_palette_list()->size(), 2);
    EXPECT_EQ(doc->inq_palette_list()->inq_list_at(1)->inq_name(), KRVString("[System]"));
    EXPECT_FALSE(fs::exists(path));  // nothing written yet

    KRVString why;
    ASSERT_TRUE(doc->save(&why)) << why.str();
    for (const char* part : {"kvd", "ref_mod.nam", "palmap.arr", "painters.pal", "syspal.pal"}) {
        EXPECT_TRUE(fs::exists(path / part)) << part;
    }
    // Read through a separate KRVFile on the same path, so the check does not use the document's
    // own object. The system palette is stored under its own key, which is why "Palettes" holds
    // one entry and not two.
    KRVFile stored(KRVString(path.c_str()));
    EXPECT_EQ(stored.inq_string_value("Name"), KRVString("big_coa"));
    EXPECT_EQ(stored.inq_reference_list_value("Palettes")->inq_size(), 1u);
    EXPECT_EQ(stored.inq_reference_list_value("Drawings")->inq_size(), 0u);
    EXPECT_EQ(stored.inq_reference_list_value("SystemPalettes")->inq_size(), 1u);
    EXPECT_FALSE(doc->inq_dirty());
    delete window;
}

TEST_F(NewModel, CancellingAnyQuestionMakesNothing) {
    const fs::path path = fs::path(scratch.path()) / "hat.crm";
    KRVScriptedUIServices ui;
    // Cancelled at the file panel. This goes round ask(), which always queues a path; the call
    // after it accepts the path and cancels at the name.
    ui.queue_save_answer(std::nullopt);
    EXPECT_EQ(new_model_document(&undo, 6, nullptr, 1, 1), nullptr);
    EXPECT_EQ(ask(ui, path, std::nullopt, std::nullopt), nullptr);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(PGBrowserWindow_PBC::inq_open_windows().empty());
}

TEST_F(NewModel, ReplacingKeepsTheOldModelUntilTheNewOneIsWritten) {
    const fs::path path = write_old_model(fs::path(scratch.path()) / "coat.crm");
    // Taken before any question is asked; the later comparisons in this test are against these
    // bytes.
    const auto before = contents_new_model(path);
    const std::string replace_text =
        "Replacing an existing model with a new model will destroy the existing model.";
    {
        // Cancel at the alert, and Replace then Cancel at the name.
        KRVScriptedUIServices ui;
        // Alert answer 0 is Cancel and 1 is Replace. The cancelled alert leaves this call's name
        // answer in the queue, which does no harm: it is a cancel too, just what the next call
        // needs.
        EXPECT_EQ(ask(ui, path, 0, std::nullopt), nullptr);
        EXPECT_EQ(ask(ui, path, 1, std::nullopt), nullptr);
        // Index 0 is the file panel of the first call, so index 1 is its replace alert.
        EXPECT_EQ(ui.inq_questions()[1].message, KRVString(replace_text.c_str()));
        EXPECT_EQ(contents_new_model(path), before);
    }
    {
        // Replace, then a save that fails: the old model is back, whole.
        KRVScriptedUIServices ui;
        PGBrowserWindow_PBC* window = ask(ui, path, 1, std::string("new"));
        ASSERT_NE(window, nullptr);
        // Agreeing to replace and naming the new model has not touched the folder. The old files
        // stay until a save succeeds.
        EXPECT_EQ(contents_new_model(path), before);
        PalPalette* painters =
            window->inq_doc()->inq_palette_list()->inq_list_at(0)->inq_palette(0);
        // A copy, not a pointer, because the next line gives the palette another file and this one
        // is needed again for the retry.
        const KRVFile kept = *painters->inq_location();
        // Folders cannot be created under /proc, even by root, so writing this palette fails
        // whatever rights the test runs with.
        painters->set_file(KRVFile(KRVString("/proc/no/such/painters.pal"), false, false));
        ui.queue_alert_answer(1);
        // Saving through the window reports the failure in an alert, which the answer queued above
        // closes. The document must stay dirty so that the retry still has something to write.
        EXPECT_FALSE(window->save());
        EXPECT_EQ(ui.inq_questions().back().title, KRVString("Save Failed"));
        EXPECT_FALSE(ui.inq_questions().back().message.is_null());
        EXPECT_TRUE(window->inq_doc()->inq_dirty());
        EXPECT_EQ(contents_new_model(path), before);
        // Put right, the next save replaces it.
        painters->set_file(kept);
        KRVString why;
        ASSERT_TRUE(window->inq_doc()->save(&why)) << why.str();
        EXPECT_EQ(KRVFile(KRVString(path.c_str())).inq_string_value("Name"), KRVString("new"));
        EXPECT_NE(contents_new_model(path), before);
        // Nothing is left beside it.
        int siblings = 0;
        // Looks at the top level only, where a set-aside copy of the old model would appear. One
        // entry means just coat.crm.
        for (const auto& entry : fs::directory_iterator(scratch.path())) {
            (void)entry;
            ++siblings;
        }
        EXPECT_EQ(siblings, 1);
        delete window;
    }
}

TEST_F(NewModel, OnlyAModelFolderIsReplacedAndAnOpenModelIsReused) {
    const fs::path plain = fs::path(scratch.path()) / "notes.crm";
    fs::create_directories(plain);
    // The folder has a model's suffix but no kvd, only a file of the user's. Agreeing to replace
    // it must not delete that file.
    std::ofstream(plain / "mine.txt") << "keep";
    KRVScriptedUIServices ui;
    ui.queue_save_answer(KRVString(plain.c_str()));
    ui.queue_alert_answer(1);  // Replace
    ui.queue_alert_answer(1);  // the delete-failed alert
    EXPECT_EQ(new_model_document(&undo, 6, nullptr, 1, 1), nullptr);
    EXPECT_EQ(ui.inq_questions().back().message,
              KRVString("Sorry, attempt to delete existing model failed!\nContact your system "
                        "administrator."));
    EXPECT_TRUE(fs::exists(plain / "mine.txt"));
    const fs::path path = fs::path(scratch.path()) / "cap.crm";
    PGBrowserWindow_PBC* window = ask(ui, path, std::nullopt, std::string("cap"));
    ASSERT_NE(window, nullptr);
    // The same file again: its window, and no name is asked.
    ui.queue_save_answer(KRVString(path.c_str()));
    // Counted once the window is open. One more question means the file panel alone: no replace
    // alert and no name.
    const std::size_t asked = ui.inq_questions().size();
    // cap.crm was never saved, so the match is made with the open window and not with anything on
    // disk. The same pointer comes back, hence the single delete.
    EXPECT_EQ(new_model_document(&undo, 6, nullptr, 1, 1), window);
    EXPECT_EQ(ui.inq_questions().size(), asked + 1);
    delete window;
}

TEST_F(NewModel, NamesAreCutAndStoredNeverUsedAsPaths) {
    struct Case {
        const char* answer;
        const char* stored;
    };
    int n = 0;
    // Seven characters are kept and blanks become underscores; slashes, dots and tabs stay.
    // "a/b/../c" has eight characters and loses its last, "exactly" has seven and is unchanged,
    // and an empty answer is accepted as an empty name, not taken as a cancel.
    for (const Case& c : std::vector<Case>{{"a/b/../c", "a/b/../"},
                                           {"   ", "___"},
                                           {"tab\there", "tab\ther"},
                                           {"exactly", "exactly"},
                                           {"", ""}}) {
        // The counter gives m1.crm to m5.crm, so each case has an unused path and no replace alert
        // comes up.
        const fs::path path = fs::path(scratch.path()) / ("m" + std::to_string(++n) + ".crm");
        KRVScriptedUIServices ui;
        PGBrowserWindow_PBC* window = ask(ui, path, std::nullopt, std::string(c.answer));
        ASSERT_NE(window, nullptr) << c.answer;
        EXPECT_EQ(window->inq_doc()->inq_file()->inq_string_value("Name"), KRVString(c.stored))
            << c.answer;
        KRVString why;
        // Saved because creating a model writes nothing. Only now could a name such as "a/b/../"
        // go wrong as a path.
        ASSERT_TRUE(window->inq_doc()->save(&why)) << why.str();
        delete window;
    }
    // Only the models' own folders were made.
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().extension(), ".crm");
        ++entries;
    }
    EXPECT_EQ(entries, n);
}
