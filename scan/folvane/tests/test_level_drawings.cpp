// A level's drawings through Rename and Save: the level's own drawings are
// renamed, others left, and every reference is kept, also one whose folder
// is gone.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/drawstore/ztstore/DrawingInfo.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/DrawingsPayload.h"
#include "platform/drawstore/ztstore/tests/StoreFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVClipboard.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TargaWriter.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/ScratchFolder.h"

using namespace store_fixtures;

namespace {

// Runs a started FVApp against levels built on disk under the store's scratch folder. A test
// writes the level's kvd first, opens it through the app, drives commands whose questions are
// answered from queues, and then checks the live drawing list, the log of questions asked, or the
// files read back after a save. An answer has to be queued before the command that asks for it,
// since the command runs to its end within the call.
class FolvaneLevel : public StoreTest {
  protected:
    // The store is set up before the app is made. When the start fails, the fatal assertion skips
    // the test body but TearDown still runs, which is why the app is created ahead of that check.
    void SetUp() override {
        StoreTest::SetUp();
        app = std::make_unique<FVApp>();
        ASSERT_TRUE(harness.start(*app));
    }
    // Undoes SetUp in reverse: the document closes while its app exists, and the app goes before
    // the store beneath it is torn down.
    void TearDown() override {
        app->close_document("Closing");
        app.reset();
        StoreTest::TearDown();
    }

    // Declared ahead of env, which reads this folder's path in its initializer; members are
    // initialized in order of declaration, so swapping the two would read an unbuilt object.
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    std::unique_ptr<FVApp> app;
};

}  // namespace

// Renaming level A to B turns "A 1" into "B 1" and "A 2" into "B 2". "AB 3" also starts with an A,
// but not with the level's name as a word of its own, so it stays.
TEST_F(FolvaneLevel, RenameAndSaveKeepEveryDrawing) {
    const fs::path level_path = dir / "a.lvl";
    KRVFile level = file_at(level_path);
    level.set_string_value("Name", "A");
    KRVFileReferenceList refs;
    for (const auto& [folder, name] : std::vector<std::pair<const char*, const char*>>{
             {"1.drw", "A 1"}, {"2.drw", "A 2"}, {"3.drw", "AB 3"}}) {
        refs.add(KRVFileReference(level, write_drawing(level_path / folder, name), "Drawings"));
    }
    // A reference with no drawing written behind it. It has to survive the open, the rename and
    // the save as the fourth entry.
    refs.add(KRVFileReference(level, file_at(level_path / "9.drw"), "Drawings"));
    level.set_reference_list_value("Drawings", refs);
    ASSERT_TRUE(level.save_kvd());

    app->open_document_file(KRVString(level_path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);
    ASSERT_EQ(app->inq_drawings()->size(), 4);
    harness.ui().queue_string_answer(KRVString("B"));
    app->menu_command(FVApp_PBC::tag_rename);
    ASSERT_TRUE(app->save_document());
    EXPECT_FALSE(app->inq_document_changed());

    // Read back through a new KRVFile, so the checks see what the save put on disk and not what
    // the app holds in memory.
    const KRVFile saved(KRVString(level_path.string()), false, true);
    EXPECT_EQ(saved.inq_string_value("Name").str(), "B");
    const auto listed = saved.inq_reference_list_value("Drawings");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->inq_size(), 4u);
    const char* expected[] = {"B 1", "B 2", "AB 3"};
    const char* folders[] = {"1.drw", "2.drw", "3.drw"};
    // Three rounds for four references: 9.drw has no file whose name could be read.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(KRVFile(KRVString((level_path / folders[i]).string()), false, true)
                      .inq_string_value("Name")
                      .str(),
                  expected[i]);
    }
}

// A load that fails must leave the earlier reference image in place on all the level's drawings,
// and Clear must then empty it.
TEST_F(FolvaneLevel, ReferenceImageIsReplacedOnlyOnceLoaded) {
    const fs::path level_path = dir / "r.lvl";
    KRVFile level = file_at(level_path);
    level.set_string_value("Name", "R");
    KRVFileReferenceList refs;
    refs.add(KRVFileReference(level, write_drawing(level_path / "1.drw", "R 1"), "Drawings"));
    refs.add(KRVFileReference(level, write_drawing(level_path / "2.drw", "R 2"), "Drawings"));
    level.set_reference_list_value("Drawings", refs);
    ASSERT_TRUE(level.save_kvd());
    app->open_document_file(KRVString(level_path.string()));
    ASSERT_NE(app->inq_drawings(), nullptr);

    KRVPixmap pixels(8, 6, kPixTypeGrey8);
    TargaWriter writer(0);
    const KRVString image_path((dir / "bg").string());
    ASSERT_TRUE(writer.write_pixmap(image_path, &pixels));
    // The writer picks the extension, so the full path is asked of it. The same string is compared
    // later with what each drawing stored.
    const KRVString written = writer.inq_path_with_extension(image_path);
    ASSERT_TRUE(app->load_reference_image(written));

    // The file exists and has an image extension, so the refusal comes from its contents and not
    // from a missing path.
    const fs::path broken = dir / "broken.tga";
    std::ofstream(broken) << "not an image";
    EXPECT_FALSE(app->load_reference_image(KRVString(broken.string())));
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(),
              "There was an error loading the selected image. Please contact your system "
              "administrator.");
    // Saved after the failed load, so a path wrongly taken from the broken file would show up in
    // the drawings on disk.
    ASSERT_TRUE(app->save_document());
    for (const char* folder : {"1.drw", "2.drw"}) {
        const KRVFile drawing(KRVString((level_path / folder).string()), false, true);
        EXPECT_EQ(DrawingUtils::inq_ref_image(drawing).str(), written.str()) << folder;
    }
    app->menu_command(FVApp_PBC::tag_clear_reference);
    ASSERT_TRUE(app->save_document());
    const KRVFile drawing(KRVString((level_path / "1.drw").string()), false, true);
    EXPECT_EQ(DrawingUtils::inq_ref_image(drawing).str(), "");
}

TEST_F(FolvaneLevel, PeggingSkipsUnscannedDrawings) {
    const fs::path level_path = dir / "p.lvl";
    KRVFile level = file_at(level_path);
    level.set_string_value("Name", "P");
    KRVFileReferenceList refs;
    // Two folders that are gone (unscanned placeholders) around a scan.
    refs.add(KRVFileReference(level, file_at(level_path / "1.drw"), "Drawings"));
    refs.add(KRVFileReference(level, file_at(level_path / "3.drw"), "Drawings"));
    level.set_reference_list_value("Drawings", refs);
    ASSERT_TRUE(level.save_kvd());
    app->open_document_file(KRVString(level_path.string()));
    DrawingList* list = app->inq_drawings();
    ASSERT_NE(list, nullptr);
    // Inserting at index 1 moves the second placeholder from 1 to 2, giving placeholder, scan,
    // placeholder. The result is the drawing's id, used for locking below, and not its place in
    // the list.
    const int scanned = DrawingListUtils::insert_drawing(list, 1, "P 2", ring_drawing(), level);
    ASSERT_GE(scanned, 0);
    // A process status of -1 marks a drawing that has no scan yet; both placeholders must have it
    // for the alert to count 2.
    ASSERT_EQ(DrawingListUtils::inq_process_status(list, 0), -1);
    ASSERT_EQ(DrawingListUtils::inq_process_status(list, 2), -1);

    app->menu_command(FVApp_PBC::tag_select_all);
    app->menu_command(app->get_tag_for_command(2312));  // peg letter C
    EXPECT_EQ(harness.ui().inq_questions().back().message.str(),
              "Couldn't set pegging on 2 unscanned drawings.");
    EXPECT_EQ(harness.ui().inq_questions().back().title.str(), "Unscanned Drawings");
    // Each successful lock needs its unlock. The position is checked with EXPECT, not ASSERT, so a
    // mismatch still reaches the unlock. Letter C reads back as 2.0, counting from A as 0.
    Drawing* d = DrawingProvider::lock(scanned);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->inq_info4read()->inq_pegbar_position(), 2.0);
    DrawingProvider::unlock(scanned);

    // Counted after the first alert, so the last check shows that pegging this selection raises no
    // further question.
    const std::size_t asked = harness.ui().inq_questions().size();
    app->set_selection(1, 2);
    app->set_pegging(9.0);
    EXPECT_EQ(harness.ui().inq_questions().size(), asked);
}

TEST_F(FolvaneLevel, NumericPegging) {
    const fs::path level_path = dir / "n.lvl";
    KRVFile level = file_at(level_path);
    level.set_string_value("Name", "N");
    // An empty list is stored so that the level opens with no drawings and the one scan goes in at
    // index 0.
    level.set_reference_list_value("Drawings", KRVFileReferenceList());
    ASSERT_TRUE(level.save_kvd());
    app->open_document_file(KRVString(level_path.string()));
    const int id =
        DrawingListUtils::insert_drawing(app->inq_drawings(), 0, "N 1", ring_drawing(), level);
    app->menu_command(FVApp_PBC::tag_select_all);
    // The cases run in order on one drawing, so a refused entry is expected to keep the value
    // before it: "D" sets 3.0, "x" and the empty text leave 3.0, and "j" sets 9.0, lower case
    // counting like upper case. A null alert means the entry is accepted.
    struct Case {
        const char* typed;
        double pegging;  // expected afterwards
        const char* alert;
    };
    // Peg letters are on by default, so a letter is what a user types.
    const Case cases[] = {{"D", 3.0, nullptr},
                          {"x", 3.0, "That is not a valid pegging value."},
                          {"", 3.0, "That is not a valid pegging value."},
                          {"j", 9.0, nullptr}};
    for (const Case& c : cases) {
        harness.ui().queue_string_answer(KRVString(c.typed));
        // The count before the command is also the index of the prompt it raises. An accepted
        // entry adds one question, a refused one adds two, the prompt and then the alert.
        const std::size_t asked = harness.ui().inq_questions().size();
        app->menu_command(FVApp_PBC::tag_peg_numeric);
        EXPECT_EQ(harness.ui().inq_questions()[asked].title.str(), "Numeric pegging");
        Drawing* d = DrawingProvider::lock(id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->inq_info4read()->inq_pegbar_position(), c.pegging) << c.typed;
        DrawingProvider::unlock(id);
        if (c.alert) {
            ASSERT_EQ(harness.ui().inq_questions().size(), asked + 2) << c.typed;
            EXPECT_EQ(harness.ui().inq_questions().back().message.str(), c.alert);
        } else {
            EXPECT_EQ(harness.ui().inq_questions().size(), asked + 1) << c.typed;
        }
    }
}

TEST_F(FolvaneLevel, CopyAndRefusedPastes) {
    const fs::path level_path = dir / "c.lvl";
    KRVFile level = file_at(level_path);
    level.set_string_value("Name", "C");
    KRVFileReferenceList refs;
    refs.add(KRVFileReference(level, write_drawing(level_path / "1.drw", "C 1"), "Drawings"));
    refs.add(KRVFileReference(level, write_drawing(level_path / "2.drw", "C 2"), "Drawings"));
    level.set_reference_list_value("Drawings", refs);
    ASSERT_TRUE(level.save_kvd());
    app->open_document_file(KRVString(level_path.string()));
    DrawingList* list = app->inq_drawings();
    ASSERT_NE(list, nullptr);
    // Ids are kept, not just the count, so a paste that swapped the drawings for others would be
    // noticed.
    const std::vector<int> before = {list->inq_id(0), list->inq_id(1)};

    app->menu_command(FVApp_PBC::tag_select_all);
    app->menu_command(FVApp_PBC::tag_copy);
    KRVClipboard* clip = KRVClipboard::inq_copy_paste_clipboard();
    KRVClipboard::Bytes bytes;
    ASSERT_TRUE(clip->open());
    ASSERT_TRUE(clip->extract_mem("KRV Drawings", bytes));
    clip->close();
    const std::string p1 = (level_path / "1.drw").string();
    const std::string p2 = (level_path / "2.drw").string();
    // The block starts with the number of drawings in four bytes, lowest first, so 2 is 02 00 00
    // 00; each folder's path follows, closed by a zero byte. The length 4 is passed because the
    // string would otherwise end at the first zero.
    std::string expected("\x02\x00\x00\x00", 4);
    expected += p1 + '\0' + p2 + '\0';
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    // With names selected, Copy leaves the clipboard alone.
    app->set_selection_kind(false, true);
    EXPECT_FALSE(app->copy_drawings());
    app->set_selection_kind(true, false);

    // Puts a raw block on the clipboard under the type Paste reads. A failed ASSERT in here leaves
    // just the lambda, not the test.
    auto put = [&](const std::string& block) {
        ASSERT_TRUE(clip->open());
        clip->declare_type("KRV Drawings");
        clip->insert(block.data(), block.size());
        clip->close();
    };
    const std::string malformed[] = {
        std::string("\x00\x00\x00\x00", 4),                                       // no drawings
        std::string("\x01\x00\x00\x00", 4) + p1,                                  // no zero byte
        std::string("\x01\x00\x00\x00", 4) + p1 + '\0' + "x",                     // bytes after
        std::string("\x01\x00\x00\x00", 4) + "rel.drw" + '\0',                    // not absolute
        std::string("\x01\x00\x00\x00", 4) + (dir / "none.drw").string() + '\0',  // gone
        std::string("\x01\x00", 2),                                               // truncated count
    };
    // Paste replaces the selected drawings, and both are still selected here, so a block has to be
    // checked in full before anything is removed: the same two ids must remain in the same order
    // after every refusal.
    for (const std::string& block : malformed) {
        put(block);
        EXPECT_FALSE(app->paste_drawings());
        EXPECT_EQ(harness.ui().inq_questions().back().message.str(),
                  DrawingsPayload::refusal_text());
        ASSERT_EQ(list->size(), 2);
        EXPECT_EQ(list->inq_id(0), before[0]);
        EXPECT_EQ(list->inq_id(1), before[1]);
    }

    // A sound block, but the names asked for it are cancelled.
    put(expected);
    // An empty optional stands for Cancel. The block is the one Copy made, so the cancelled prompt
    // alone stops the paste, and it must do so before the selection is touched.
    harness.ui().queue_string_answer(std::nullopt);
    EXPECT_FALSE(app->paste_drawings());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->inq_id(0), before[0]);
    EXPECT_EQ(list->inq_id(1), before[1]);

    // Names given: the selection is replaced by copies under those names.
    harness.ui().queue_string_answer(KRVString("7 8"));
    ASSERT_TRUE(app->paste_drawings());
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(DrawingProvider::inq_header(list->inq_id(0))->inq_name().str(), "C 7");
    EXPECT_EQ(DrawingProvider::inq_header(list->inq_id(1))->inq_name().str(), "C 8");
    // The copies have folders of their own; the originals stay on disk.
    EXPECT_NE(DrawingProvider::inq_header(list->inq_id(0))->inq_file()->inq_local_path().str(), p1);
    // The replaced drawing has left the list, but its folder must still hold its kvd.
    EXPECT_TRUE(fs::exists(level_path / "1.drw" / "kvd"));
}
