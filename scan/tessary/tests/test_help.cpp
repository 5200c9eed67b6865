// Tessary's Help menu: every item opens a page the build made from the
// program's documents, written for the person splicing backgrounds, and
// every link of every page leads somewhere.

#include <gtest/gtest.h>

#include "platform/panelkit/KRVMainFrame_qt.h"
#include "scan/tessary/tests/TessaryTestSupport.h"
#include "tests/fixtures/BuildPaths.h"
#include "tests/fixtures/HelpNames.h"
#include "tests/fixtures/HelpPages.h"

namespace {

class HelpTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        tsytest::TessaryTest::SetUp();
        app->set_help_opener([this](const KRVString& page) {
            opened.push_back(page.str());
            return true;
        });
    }
    // Chooses a Help item; the page it opened, or "".
    std::string choose(int id) {
        const std::size_t before = opened.size();
        if (!harness->choose_menu_item(id) || opened.size() != before + 1) {
            return std::string();
        }
        return opened.back();
    }
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(HelpTest, EveryHelpItemOpensAPageForTheUserAndEveryLinkLeadsSomewhere) {
    const std::vector<helppages::Opened> pages = {
        {"Introduction", choose(40042), "introduction", "A first background in five steps"},
        {"Contents", choose(40043), "contents", "Blending the seams"},
        {"Index", choose(40044), "index", "Saving"},
        {"Terms", choose(40045), "terms", "without warranty"},
    };
    const int links = helppages::expect_whole(pages, "tessary", "Tessary");
    EXPECT_GT(links, 40);
    // No item said its page is missing, or asked anything at all.
    EXPECT_TRUE(ui().inq_questions().empty());
}

// What Help tells the user to choose is there: every menu path and every
// button a page names, checked against the menu bar and the buttons of the
// program's windows.
TEST_F(HelpTest, ThePagesNameOnlyMenuItemsAndButtonsTheProgramHas) {
    const helpnames::Program program = helpnames::read_program(app->inq_main_frame()->menuBar());
    ASSERT_GT(program.bar.items.size(), 3u);
    const std::vector<std::filesystem::path> pages = {
        celvan_test::source_path("docs/help/tessary-introduction.md"),
        celvan_test::source_path("docs/help/tessary-contents.md")};
    for (const std::string& name : helpnames::unknown_names(pages, program)) {
        ADD_FAILURE() << "Help names what Tessary does not have: " << name;
    }
}
