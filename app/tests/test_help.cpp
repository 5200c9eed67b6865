// Orvane's Help menu: every item opens a page written for the animator and
// camera operator, and every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "app/tests/OrvaneTestSupport.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HelpNames.h"
#include "tests/fixtures/HelpPages.h"

using orvanetest::TestOrvaneApp;

TEST(OrvaneHelp, EveryHelpItemOpensAPageForTheUserAndEveryLinkLeadsSomewhere) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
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
        {"Introduction", choose(51069), "introduction", "Your first scene"},
        {"Contents", choose(51070), "contents", "The exposure sheet"},
        {"Index", choose(57666), "index", "Keys"},
        {"Terms", choose(51073), "terms", "without warranty"},
    };
    EXPECT_GT(helppages::expect_whole(pages, "orvane", "Orvane"), 40);
    EXPECT_TRUE(harness.ui().inq_questions().empty());
}

// What Help tells the user to choose is there: every menu path and every
// button a page names, checked against the menu bar and the buttons of a new
// scene's windows and the node panel.
TEST(OrvaneHelp, ThePagesNameOnlyMenuItemsAndButtonsTheProgramHas) {
    KRVAppTestHarness harness;
    TestOrvaneApp app;
    ASSERT_TRUE(harness.start(app));
    app.new_scene();
    harness.run_idle_pass();
    const helpnames::Program program = helpnames::read_program(app.inq_main_frame()->menuBar());
    ASSERT_GT(program.bar.items.size(), 6u);
    const std::vector<std::filesystem::path> pages = {
        celvan_test::source_path("docs/help/orvane-introduction.md"),
        celvan_test::source_path("docs/help/orvane-contents.md")};
    for (const std::string& name : helpnames::unknown_names(pages, program)) {
        ADD_FAILURE() << "Help names what Orvane does not have: " << name;
    }
}
