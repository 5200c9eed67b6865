// Folvane's documents: New with every question asked before anything
// changes, replacing an old level whole, Close with unsaved changes, Open
// of a folder without drawings, levels and models chosen in the real open
// panel, Rename, and levels named on the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVDocumentReplacer.h"
#include "tests/fixtures/FolderPanelHand.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Reads the file byte for byte; binary mode keeps line ends untouched, so comparing two reads
// compares the bytes on disk. A file that can't be opened gives an empty string, so a missing file
// also fails a comparison with non-empty text.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// An existing level "A" at <folder>/a.lvl with one extra file.
std::string make_old_level(const ScratchFolder& folder) {
    const std::string path = folder.path() + "/a.lvl";
    KRVFile level(path, false, false);
    // The level gets a name but no "Drawings" list. It can be replaced as it is, but a test that
    // wants to open it must first add a list, even an empty one.
    level.set_string_value("Name", "A");
    EXPECT_TRUE(level.save_kvd());
    // The stream is a temporary, so the file is closed and complete at the end of this statement.
    // It needs the level's folder, so the save has to come first.
    std::ofstream(path + "/1.drw") << "drawing";
    return path;
}

class FolvaneDocuments : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(harness.start(app)); }
    // Answers are queued before the command that asks for them, and each question is recorded in
    // the order asked, so back() is the latest one.
    KRVScriptedUIServices& ui() { return harness.ui(); }

    // Members are built from top to bottom: the scratch home and CELVAN_HOME are in place before
    // the application is constructed, and they outlive it when the fixture is torn down.
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    ScratchFolder work;
    KRVAppTestHarness harness;
    FVApp app;
};

}  // namespace

// Runs New once per row and checks the proposed name, the stored name and the kvd on disk. Nothing
// is closed between rows, so from the second row on the command starts with a document already
// open.
TEST_F(FolvaneDocuments, NewLevelProposesAndCleansTheName) {
    struct Case {
        const char* file;
        int command;
        const char* proposed;
        const char* typed;
        const char* stored;
    };
    // A level is offered the capitalised first letter of its file name (walk.lvl gives W), a model
    // the whole name without its extension (bottle.crm gives Bottle). The typed name is cleaned
    // before it is stored: "n 2" becomes n_2, and "Big Ben Tower" is cut to Big_Ben. The last row
    // has no extension at all.
    const Case cases[] = {{"walk.lvl", 2300, "W", "W", "W"},
                          {"bottle.crm", 2301, "Bottle", "Bottle", "Bottle"},
                          {"big.lvl", 2300, "B", "Big Ben Tower", "Big_Ben"},
                          {"noext", 2300, "N", "n 2", "n_2"}};
    for (const Case& c : cases) {
        const std::string path = work.path() + "/" + c.file;
        ui().queue_save_answer(KRVString(path));
        ui().queue_string_answer(KRVString(c.typed));
        app.menu_command(c.command == 2300 ? FVApp_PBC::tag_new_level : FVApp_PBC::tag_new_model);
        ASSERT_NE(app.inq_document(), nullptr) << c.file;
        EXPECT_EQ(app.inq_document()->inq_string_value("Name").str(), c.stored) << c.file;
        // The name must be the last thing asked: a question after it would be back() instead and
        // fail the kind check.
        const auto& q = ui().inq_questions().back();
        EXPECT_EQ(q.kind, KRVScriptedUIServices::Kind::string);
        EXPECT_EQ(q.title.str(), c.command == 2300 ? "Set level name" : "Set model name");
        // The text proposed in a name question is recorded as its single choice. This asserts
        // rather than expects because the next line indexes it.
        ASSERT_EQ(q.choices.size(), 1u);
        EXPECT_EQ(q.choices[0].str(), c.proposed) << c.file;
        // New writes the kvd at once, without waiting for a Save.
        EXPECT_TRUE(std::filesystem::exists(app.inq_document()->inq_kvd_path().str()));
    }
}

TEST_F(FolvaneDocuments, ReplaceThenCancelAtTheNameLeavesTheOldLevel) {
    const std::string path = make_old_level(work);
    // Taken before the command, so the later comparison shows that not one byte of the old kvd
    // changed.
    const std::string kvd = read_text(path + "/kvd");
    ui().queue_save_answer(KRVString(path));
    ui().queue_alert_answer(1);  // Replace
    // An empty optional cancels the name question, which comes after Replace has already been
    // answered. The old level must therefore not be touched until the last answer is in.
    ui().queue_string_answer(std::nullopt);
    app.menu_command(FVApp_PBC::tag_new_level);
    EXPECT_EQ(app.inq_document(), nullptr);
    EXPECT_EQ(read_text(path + "/kvd"), kvd);
    EXPECT_EQ(read_text(path + "/1.drw"), "drawing");
    // Question 0 is the save panel and question 1 the warning about replacing.
    EXPECT_EQ(ui().inq_questions()[1].message.str(),
              "Replacing an existing level with a new level will destroy the existing level.");
}

TEST_F(FolvaneDocuments, ReplaceMakesANewLevelAndLeavesNoTemporaryFolder) {
    const std::string path = make_old_level(work);
    ui().queue_save_answer(KRVString(path));
    ui().queue_alert_answer(1);
    ui().queue_string_answer(KRVString("B"));
    app.menu_command(FVApp_PBC::tag_new_level);
    ASSERT_NE(app.inq_document(), nullptr);
    // The old drawing has to go with the old level: the new one takes the folder's place and is
    // not merged into it.
    EXPECT_FALSE(std::filesystem::exists(path + "/1.drw"));
    // Read back from the disk, not from the open document.
    EXPECT_EQ(KRVFile(path, false, true).inq_string_value("Name").str(), "B");
    // The work folder should hold a.lvl alone. A temporary or set-aside folder left beside it
    // would make the count 2.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Calls the replacer directly, with no application. One path is a plain file and the other a
// folder without a kvd; both must be refused with their contents intact, although their names end
// in .lvl.
TEST(FVDocumentReplacer, RefusesWhatIsNotALevel) {
    ScratchFolder work;
    const std::string plain = work.path() + "/x.lvl";
    std::ofstream(plain) << "not a level";
    const std::string bare = work.path() + "/y.lvl";
    std::filesystem::create_directory(bare);
    std::ofstream(bare + "/keep") << "k";
    for (const std::string& path : {plain, bare}) {
        KRVString message;
        EXPECT_FALSE(FVDocumentReplacer::create(path, "X", false, message)) << path;
        EXPECT_EQ(message.str(),
                  "Sorry, attempt to delete existing level failed!\nContact your system "
                  "administrator.");
    }
    EXPECT_EQ(read_text(plain), "not a level");
    EXPECT_EQ(read_text(bare + "/keep"), "k");
}

TEST_F(FolvaneDocuments, CloseWithUnsavedChanges) {
    const std::string path = make_old_level(work);
    {
        KRVFile level(path, false, true);
        // An empty list is enough for the level to open; without the entry it would be refused as
        // having no drawings.
        level.set_reference_list_value("Drawings", KRVFileReferenceList());
        ASSERT_TRUE(level.save_kvd());
    }
    app.open_document_file(path);
    ASSERT_NE(app.inq_document(), nullptr);
    // The rename takes its name from this answer and leaves the document marked as changed, which
    // is what makes Close ask.
    ui().queue_string_answer(KRVString("B"));
    app.menu_command(FVApp_PBC::tag_rename);
    EXPECT_TRUE(app.inq_document_changed());

    ui().queue_alert_answer(-1);  // Cancel keeps it open
    EXPECT_FALSE(app.close_document("Closing"));
    const auto& q = ui().inq_questions().back();
    // The question uses the new name B, not the A the level was opened with.
    EXPECT_EQ(q.message.str(), "The level B has unsaved changes!");
    EXPECT_EQ(q.title.str(), "Folvane  -  Closing");
    ASSERT_NE(app.inq_document(), nullptr);

    ui().queue_alert_answer(1);  // Save Level
    EXPECT_TRUE(app.close_document("Closing"));
    // A fresh read of the kvd shows that the answer really saved the rename before closing.
    EXPECT_EQ(KRVFile(path, false, true).inq_string_value("Name").str(), "B");
}

// The folder does contain 1.drw, but a loose file does not count: drawings are looked for in the
// kvd's list.
TEST_F(FolvaneDocuments, OpenWithoutDrawingsOpensNothing) {
    const std::string path = make_old_level(work);
    app.open_document_file(path);
    EXPECT_EQ(app.inq_document(), nullptr);
    EXPECT_EQ(ui().inq_questions().back().message.str(), "No drawings found.");
}

// Opened, a damaged level would list no drawings and its first save would
// write that over the file: it is refused, naming the file, and left as it
// was.
TEST_F(FolvaneDocuments, OpenRefusesADamagedLevelNamingItsKvd) {
    // A well-formed kvd with a drawing list, so the link to it can only be refused for being a
    // link, not for its content.
    const std::string outside = work.path() + "/outside";
    std::ofstream(outside) << "celvan-kvd\t1\nstring\tName\tX\nlist\tDrawings\n";
    // The garbage literal is split after \x7f because the E that follows is a hex digit and would
    // be read as part of the escape.
    struct Case {
        const char* name;
        std::string text;  // empty with link
        bool link;
        const char* reason;
    } cases[] = {
        {"empty", "", false, "it is empty"},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01",
                     6),
         false, "it is not a key-value file"},
        {"cut mid-line", "celvan-kvd\t1\nstring\tName\tA\nlist\tDraw", false, "it is cut short"},
        {"a link out of the level", "", true, "it is a symbolic link"},
    };
    int i = 0;
    for (const Case& c : cases) {
        const std::string path = work.path() + "/d" + std::to_string(i++) + ".lvl";
        std::filesystem::create_directories(path);
        if (c.link) {
            std::filesystem::create_symlink(outside, path + "/kvd");
        } else {
            // An empty text still creates the file, with zero bytes, so that row tests an empty
            // kvd and not a missing one.
            std::ofstream(path + "/kvd", std::ios::binary) << c.text;
        }
        app.open_document_file(KRVString(path));
        EXPECT_EQ(app.inq_document(), nullptr) << c.name;
        ASSERT_FALSE(ui().inq_questions().empty());
        // The message contains this row's own path, so a question left over from an earlier row
        // cannot match.
        EXPECT_EQ(ui().inq_questions().back().message.str(),
                  "Could not read " + path + "/kvd: " + c.reason)
            << c.name;
        // The link row is left out because reading through the link gives the outside file's text,
        // which is checked after the loop.
        if (!c.link) {
            EXPECT_EQ(read_text(path + "/kvd"), c.text) << c.name;
        }
    }
    EXPECT_EQ(read_text(outside), "celvan-kvd\t1\nstring\tName\tX\nlist\tDrawings\n");
}

// A level whose "Format" the painting program does not read is refused
// here too, with the same message, and left as it was.
TEST_F(FolvaneDocuments, OpenRefusesAFormatThePainterRefuses) {
    const char* formats[] = {"", "!", "2"};
    int i = 0;
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        const std::string path = work.path() + "/f" + std::to_string(i++) + ".lvl";
        {
            KRVFile level(path, false, false);
            level.set_string_value("Name", "F");
            level.set_string_value("Format", format);
            // The list is there so that missing drawings cannot be the reason for the refusal.
            level.set_reference_list_value("Drawings", KRVFileReferenceList());
            ASSERT_TRUE(level.save_kvd());
        }
        const std::string text = read_text(path + "/kvd");
        // The expected message is asked of PGUpdater rather than written out, so the test holds
        // the two programs to the same wording. It must not be null, or the format would count as
        // accepted.
        const KRVString refusal = PGUpdater::inq_refusal(KRVFile(path, false, false));
        ASSERT_FALSE(refusal.is_null());
        app.open_document_file(KRVString(path));
        EXPECT_EQ(app.inq_document(), nullptr);
        ASSERT_FALSE(ui().inq_questions().empty());
        EXPECT_EQ(ui().inq_questions().back().message, refusal);
        EXPECT_EQ(read_text(path + "/kvd"), text);
    }
}

TEST_F(FolvaneDocuments, QuitWithUnsavedChangesAndCancelKeepsRunning) {
    ui().queue_save_answer(KRVString(work.path() + "/q.lvl"));
    ui().queue_string_answer(KRVString("Q"));
    app.menu_command(FVApp_PBC::tag_new_level);
    ASSERT_NE(app.inq_document(), nullptr);
    // Sets the flag directly; quitting asks because of the flag, with no real edit needed.
    app.set_document_changed(true);
    ui().queue_alert_answer(-1);
    EXPECT_FALSE(app.about_to_terminate());
    EXPECT_NE(app.inq_document(), nullptr);
    EXPECT_EQ(ui().inq_questions().back().title.str(), "Folvane  -  Quitting");
}

TEST_F(FolvaneDocuments, CommandLineOpensLevelsAndModels) {
    const std::string level = make_old_level(work);
    {
        KRVFile f(level, false, true);
        f.set_reference_list_value("Drawings", KRVFileReferenceList());
        ASSERT_TRUE(f.save_kvd());
    }
    struct Case {
        std::vector<std::string> args;
        bool opens;
    };
    // The second row opens a .lvl folder after -model, so the option word does not have to match
    // the kind of document.
    const Case cases[] = {
        {{"folvane", "-level", level + "/"}, true},  // a trailing '/' is dropped
        {{"folvane", "-model", level}, true},
        {{"folvane", level}, false},  // only after -level or -model
        {{"folvane", "-level"}, false},
        {{"folvane", "-level", ""}, false},
    };
    for (const Case& c : cases) {
        // Closes what the previous row opened, so that an open document afterwards can only come
        // from this row's arguments.
        app.close_document("Closing");
        std::vector<KRVString> args;
        for (const std::string& a : c.args) {
            args.emplace_back(a);
        }
        app.set_command_line(args);
        app.process_command_line();
        ASSERT_EQ(app.inq_document() != nullptr, c.opens) << testing::PrintToString(c.args);
        if (c.opens) {
            EXPECT_EQ(app.inq_document()->inq_local_path().str(), level);
        }
    }
    // Files handed over as the framework does with the command line: the
    // option words are skipped, the path opened.
    app.close_document("Closing");
    // The count shows that an option word is skipped silently, without a message about a file that
    // can't be opened.
    const std::size_t asked = ui().inq_questions().size();
    EXPECT_FALSE(app.open_file_from_workspace("-level", nullptr));
    EXPECT_EQ(ui().inq_questions().size(), asked);
    // The return value is false here as well, although the level opens, so only the document tells
    // the two calls apart.
    EXPECT_FALSE(app.open_file_from_workspace(level.c_str(), nullptr));
    ASSERT_NE(app.inq_document(), nullptr);
}

TEST_F(FolvaneDocuments, FileOpenChoosesALevelOrAModelInTheRealPanel) {
    // A level and a colour model, each a folder with its drawing list.
    const std::string level = work.path() + "/walk.lvl";
    const std::string model = work.path() + "/bottle.crm";
    for (const std::string& path : {level, model}) {
        KRVFile f(path, false, false);
        f.set_string_value("Name", path == level ? "W" : "Bottle");
        f.set_reference_list_value("Drawings", KRVFileReferenceList());
        ASSERT_TRUE(f.save_kvd());
    }
    // Stands in for the scripted services so that the real panel appears; queued hands then work
    // it.
    panel_hand::PanelHandServices panels;
    KRVUIServices::set_ui_services(&panels);
    const QString folder = QString::fromStdString(work.path());
    // The level: go to its folder by typing it, then double-click the level.
    panels.queue_hand([folder](KRVFolderDocumentDialog& panel) {
        panel_hand::type_into(panel.inq_path_field(), folder);
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
        panel_hand::open_entry(panel, "walk.lvl", panel_hand::Gesture::double_click);
    });
    // The hand has to be queued before this, because the panel is opened and worked while the menu
    // item is being handled.
    ASSERT_TRUE(harness.choose_menu_item(57601));
    ASSERT_NE(app.inq_document(), nullptr);
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), level);
    // The model: its whole path typed, then Return.
    panels.queue_hand([model](KRVFolderDocumentDialog& panel) {
        panel_hand::type_into(panel.inq_path_field(), QString::fromStdString(model));
        panel_hand::key(panel.inq_path_field(), Qt::Key_Return);
    });
    ASSERT_TRUE(harness.choose_menu_item(57601));
    ASSERT_NE(app.inq_document(), nullptr);
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), model);
    // The panel came up exactly twice, once per choice, both times titled "Open".
    EXPECT_EQ(panels.inq_shown(), (std::vector<std::string>{"Open", "Open"}));
    // Puts the harness's services back before panels, a local, is destroyed and leaves a dangling
    // pointer.
    KRVUIServices::set_ui_services(&harness.ui());
}
