// Folvane's Help menu: every item opens a page written for the person
// scanning drawings, and every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scan/folvane/FVApp_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HelpNames.h"
#include "tests/fixtures/HelpPages.h"
#include "tests/fixtures/ScratchFolder.h"

TEST(FolvaneHelp, EveryHelpItemOpensAPageForTheUserAndEveryLinkLeadsSomewhere) {
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    std::vector<std::string> opened;
    app.set_help_opener([&opened](const KRVString& page) {
        opened.push_back(page.str());
        return true;
    });
    auto choose = [&](int id) {
        const std::size_t before = opened.size();
        return harness.choose_menu_item(id) && opened.size() == before + 1 ? opened.back()
                                                                           : std::string();
    };
    const std::vector<helppages::Opened> pages = {
        {"Introduction", choose(51069), "introduction", "Scanning your first level"},
        {"Contents", choose(51070), "contents", "The drawing browser"},
        {"Index", choose(57666), "index", "Keys"},
        {"Terms", choose(51073), "terms", "without warranty"},
    };
    EXPECT_GT(helppages::expect_whole(pages, "folvane", "Folvane"), 30);
    EXPECT_TRUE(harness.ui().inq_questions().empty());
}

// What Help tells the user to choose is there: every menu path and every
// button a page names, checked against the program's menu bar and the
// buttons of its windows with a level open.
TEST(FolvaneHelp, ThePagesNameOnlyMenuItemsAndButtonsTheProgramHas) {
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    ScratchFolder folder;
    KRVAppTestHarness harness;
    FVApp app;
    ASSERT_TRUE(harness.start(app));
    harness.ui().queue_save_answer(KRVString(folder / "w.lvl"));
    harness.ui().queue_string_answer(KRVString("W"));
    app.menu_command(FVApp_PBC::tag_new_level);
    ASSERT_NE(app.inq_drawings(), nullptr);
    const helpnames::Program program = helpnames::read_program(app.inq_main_frame()->menuBar());
    ASSERT_GT(program.bar.items.size(), 4u);
    const std::vector<std::filesystem::path> pages = {
        celvan_test::source_path("docs/help/folvane-introduction.md"),
        celvan_test::source_path("docs/help/folvane-contents.md")};
    for (const std::string& name : helpnames::unknown_names(pages, program)) {
        ADD_FAILURE() << "Help names what Folvane does not have: " << name;
    }
    app.close_document("Closing");
}
