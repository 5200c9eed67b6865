// File > New > Level (Ctrl+L) and Model (Ctrl+M) onto a level or model
// already there, typed into the real save panel as a user does: the panel
// chooses it, the replace question comes, Cancel leaves it as it was and
// Replace makes the new document in its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVSeqBrowserWindow_qt.h"
#include "tests/fixtures/FilePanelHand.h"
#include "tests/fixtures/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// An old document named old at path, with a drawing file in it.
void make_old_document(const std::string& path, const char* old) {
    KRVFile document(path, false, false);
    document.set_string_value("Name", old);
    ASSERT_TRUE(document.save_kvd());
    write_text_file(path + "/1.drw", "drawing");
}

// Folvane with the real file panels, in a home folder of its own.
class FolvaneNewOntoExisting : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        KRVUIServices::set_ui_services(&panels);
    }
    void TearDown() override { KRVUIServices::set_ui_services(&harness.ui()); }

    ScratchFolder settings;
    ScopedEnv celvan_home{"CELVAN_HOME", settings.path().c_str()};
    ScratchFolder home;
    ScopedEnv user_home{"HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    FVApp app;
    file_panel_hand::ChoosingServices panels;
};

}  // namespace

TEST_F(FolvaneNewOntoExisting, ATypedPathOfAnExistingLevelOrModelReachesTheReplaceQuestion) {
    struct Case {
        const char* key;
        const char* typed;
        const char* file;
        const char* question;
        const char* name;
    };
    const Case cases[] = {
        {"Ctrl+L", "~/shot/S.lvl", "shot/S.lvl",
         "Replacing an existing level with a new level will destroy the existing level.", "S"},
        {"Ctrl+M", "~/shot/bottle", "shot/bottle.crm",
         "Replacing an existing model with a new model will destroy the existing model.", "Bottle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string path = home / c.file;
        fs::create_directories(fs::path(path).parent_path());
        make_old_document(path, "OLD");

        // Cancel: the old one stays whole, and nothing is open.
        std::size_t asked = panels.inq_questions().size();
        panels.type_next(c.typed);
        panels.queue_alert_answer(0);  // "Cancel"
        ASSERT_TRUE(harness.press_key(c.key));
        ASSERT_EQ(panels.inq_questions().size(), asked + 1);
        EXPECT_EQ(panels.inq_left_showing(), "") << "the panel went into " << path;
        const auto& question = panels.inq_questions().back();
        EXPECT_EQ(question.kind, KRVScriptedUIServices::Kind::alert);
        EXPECT_EQ(question.message.str(), c.question);
        EXPECT_EQ(question.choices[0].str(), "Replace");
        EXPECT_EQ(question.choices[1].str(), "Cancel");
        EXPECT_EQ(app.inq_document(), nullptr);
        EXPECT_EQ(read_text_file(path + "/1.drw"), "drawing");

        // Replace: the new document takes the old one's place.
        asked = panels.inq_questions().size();
        panels.type_next(c.typed);
        panels.queue_alert_answer(1);  // "Replace"
        panels.queue_string_answer(KRVString(c.name));
        ASSERT_TRUE(harness.press_key(c.key));
        ASSERT_EQ(panels.inq_questions().size(), asked + 2);
        EXPECT_EQ(panels.inq_questions()[asked].message.str(), c.question);
        ASSERT_NE(app.inq_document(), nullptr);
        EXPECT_EQ(app.inq_document()->inq_local_path().str(), path);
        EXPECT_EQ(app.inq_document()->inq_string_value("Name").str(), c.name);
        EXPECT_FALSE(fs::exists(path + "/1.drw"));
        ASSERT_TRUE(app.close_document("Closing"));
    }
    EXPECT_EQ(panels.inq_unanswered_count(), 0);
}

// With a level open, File > New > Level and Model and File > Open keep it
// open until another document takes its place: Cancel in the real panel,
// Cancel at the replace question, or a file refused leaves the browser on
// it, and "Don't save" then Cancel keeps its unsaved changes. A new level
// made in place of the open one replaces it.
TEST_F(FolvaneNewOntoExisting, CancelAnywhereInNewOrOpenLeavesTheOpenLevelOpen) {
    fs::create_directories(home / "shot");
    const std::string level = home / "shot/L.lvl";
    panels.type_next("~/shot/L.lvl");
    panels.queue_string_answer(KRVString("L"));
    ASSERT_TRUE(harness.press_key("Ctrl+L"));
    ASSERT_NE(app.inq_document(), nullptr);
    const std::string title = "Drawing Browser  -  L  -  " + level;
    ASSERT_EQ(app.inq_browser_window()->inq_title().str(), title);
    make_old_document(home / "shot/old.lvl", "OLD");
    make_old_document(home / "shot/old.crm", "OLD");
    // A level folder that lists no drawings: File > Open refuses it.
    make_old_document(home / "shot/bare.lvl", "BARE");

    struct Case {
        const char* what;
        const char* key;
        const char* typed;   // into the save panel ("": cancelled)
        const char* chosen;  // in the open panel ("": cancelled)
        std::vector<int> answers;
        const char* last_said;  // the last alert's message ("": none asked)
    };
    const Case cases[] = {
        {"New Level cancelled", "Ctrl+L", "", "", {}, ""},
        {"New Level onto a level, Cancel",
         "Ctrl+L",
         "~/shot/old.lvl",
         "",
         {0},
         "Replacing an existing level with a new level will destroy the existing level."},
        {"New Model cancelled", "Ctrl+M", "", "", {}, ""},
        {"New Model onto a model, Cancel",
         "Ctrl+M",
         "~/shot/old.crm",
         "",
         {0},
         "Replacing an existing model with a new model will destroy the existing model."},
        {"Open cancelled", "Ctrl+O", "", "", {}, ""},
        {"Open of a folder without drawings", "Ctrl+O", "", "bare.lvl", {1}, "No drawings found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t asked = panels.inq_questions().size();
        if (*c.typed != '\0') {
            panels.type_next(c.typed);
        }
        if (*c.chosen != '\0') {
            panels.choose_next(home / ("shot/" + std::string(c.chosen)));
        }
        for (int answer : c.answers) {
            panels.queue_alert_answer(answer);
        }
        ASSERT_TRUE(harness.press_key(c.key));
        if (*c.last_said != '\0') {
            ASSERT_GT(panels.inq_questions().size(), asked);
            EXPECT_EQ(panels.inq_questions().back().message.str(), c.last_said);
        } else {
            EXPECT_EQ(panels.inq_questions().size(), asked);
        }
        ASSERT_NE(app.inq_document(), nullptr) << "the level was closed";
        EXPECT_EQ(app.inq_document()->inq_local_path().str(), level);
        EXPECT_EQ(app.inq_browser_window()->inq_title().str(), title);
    }
    EXPECT_EQ(read_text_file(home / "shot/old.lvl/1.drw"), "drawing");
    EXPECT_EQ(read_text_file(home / "shot/old.crm/1.drw"), "drawing");

    // Unsaved changes: "Don't save" and then Cancel in the panel keeps them.
    app.set_document_changed(true);
    panels.queue_alert_answer(0);  // Don't save
    ASSERT_TRUE(harness.press_key("Ctrl+L"));
    EXPECT_EQ(panels.inq_questions().back().title.str(), "Folvane  -  New level");
    ASSERT_NE(app.inq_document(), nullptr);
    EXPECT_TRUE(app.inq_document_changed());

    // A new level in place of the open one: asked, then it replaces it.
    panels.type_next("~/shot/L.lvl");
    panels.queue_alert_answer(0);  // Don't save
    panels.queue_alert_answer(1);  // Replace
    panels.queue_string_answer(KRVString("M"));
    ASSERT_TRUE(harness.press_key("Ctrl+L"));
    ASSERT_NE(app.inq_document(), nullptr);
    EXPECT_EQ(app.inq_document()->inq_local_path().str(), level);
    EXPECT_EQ(app.inq_document()->inq_string_value("Name").str(), "M");
    EXPECT_FALSE(app.inq_document_changed());
    EXPECT_EQ(KRVFile(level, false, true).inq_string_value("Name").str(), "M");
    EXPECT_EQ(panels.inq_unanswered_count(), 0);
    EXPECT_EQ(panels.inq_unused_answer_count(), 0);
    ASSERT_TRUE(app.close_document("Closing"));
}
