// Pigmora's Help menu: every item opens a page written for the painter,
// and every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "pigmora/app/tests/AppTestFixtures.h"
#include "pigmora/app/tests/ModelActionFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVMainFrame_qt.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HelpNames.h"
#include "tests/fixtures/HelpPages.h"
#include "tests/fixtures/ScratchFolder.h"

TEST(PigmoraHelp, EveryHelpItemOpensAPageForTheUserAndEveryLinkLeadsSomewhere) {
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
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
        {"Introduction", choose(51069), "introduction", "Painting your first level"},
        {"Contents", choose(51070), "contents", "The painting window"},
        {"Index", choose(57666), "index", "Keys"},
        {"Terms", choose(51073), "terms", "without warranty"},
    };
    EXPECT_GT(helppages::expect_whole(pages, "pigmora", "Pigmora"), 40);
    EXPECT_TRUE(harness.ui().inq_questions().empty());
    // The program ends as it does on quitting, so that nothing it made
    // outlives it into the next test.
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}

// What Help tells the painter to choose is there: every menu path and every
// button a page names, checked against the menu bar and the buttons of the
// windows with a colour model and a level open (each browser titles its
// buttons for its document).
TEST(PigmoraHelp, ThePagesNameOnlyMenuItemsAndButtonsTheProgramHas) {
    ScratchFolder home;
    ScopedEnv env("CELVAN_HOME", home.path().c_str());
    ScratchFolder scratch;
    KRVAppTestHarness harness;
    app_fixtures::PlainApp app;
    ASSERT_TRUE(harness.start(app));
    const std::filesystem::path model = model_fixtures::write_model(scratch.path(), "bounce");
    const std::filesystem::path level =
        model_fixtures::write_level(scratch.path(), "B", 2, {model});
    ASSERT_TRUE(app.open_level(KRVString(model.string())));
    ASSERT_TRUE(app.open_level(KRVString(level.string())));
    harness.run_idle_pass();
    const helpnames::Program program = helpnames::read_program(app.inq_main_frame()->menuBar());
    ASSERT_GT(program.bar.items.size(), 5u);
    const std::vector<std::filesystem::path> pages = {
        celvan_test::source_path("docs/help/pigmora-introduction.md"),
        celvan_test::source_path("docs/help/pigmora-contents.md")};
    for (const std::string& name : helpnames::unknown_names(pages, program)) {
        ADD_FAILURE() << "Help names what Pigmora does not have: " << name;
    }
    // The Index lists the terms a painter looks for, not only the titles.
    const std::string index =
        helppages::read_text(KRVApp_PBC::inq_help_page_path(KRVApp_PBC::tag_index).str());
    for (const char* term :
         {"Gap Fix", "Clear", "Autofill", "Reg-to Ink Reset", "Delete", "Fill Paint", "Ink"}) {
        EXPECT_NE(index.find(std::string(">") + term + "</a>"), std::string::npos) << term;
    }
    EXPECT_TRUE(app.about_to_terminate());
    app.terminated();
}
