// Folvane's Help menu: every item opens a page written for the person
// scanning drawings, and every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/folvane/FVApp_qt.h"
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
