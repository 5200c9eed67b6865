// Pigmora's Help menu: every item opens a page written for the painter,
// and every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "pigmora/app/tests/AppTestFixtures.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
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
