// File > New > Level (Ctrl+L) and Model (Ctrl+M) onto a level or model
// already there, typed into the real save panel as a user does: the panel
// chooses it, the replace question comes, Cancel leaves it as it was and
// Replace makes the new document in its place.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/folvane/FVApp_qt.h"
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

}  // namespace

TEST(FolvaneNewOntoExisting, ATypedPathOfAnExistingLevelOrModelReachesTheReplaceQuestion) {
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
    ScratchFolder settings;
    ScopedEnv celvan_home{"CELVAN_HOME", settings.path().c_str()};
    ScratchFolder home;
    ScopedEnv user_home{"HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    file_panel_hand::ChoosingServices panels;
    KRVUIServices::set_ui_services(&panels);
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
    KRVUIServices::set_ui_services(&harness.ui());
}
