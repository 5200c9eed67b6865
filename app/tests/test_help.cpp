// Orvane's Help menu: every item opens a page written for the animator and
// camera operator, and every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "app/tests/OrvaneTestSupport.h"
#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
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
