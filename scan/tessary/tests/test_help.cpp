// Tessary's Help menu: every item opens a page the build made from the
// program's documents, and the pages' links lead somewhere.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "scan/tessary/tests/TessaryTestSupport.h"

namespace {

constexpr int id_introduction = 40042;
constexpr int id_contents = 40043;
constexpr int id_index = 40044;
constexpr int id_terms = 40045;

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HelpTest : public tsytest::TessaryTest {
  protected:
    void SetUp() override {
        tsytest::TessaryTest::SetUp();
        app->set_help_opener([this](const KRVString& page) {
            opened.push_back(page.str());
            return true;
        });
    }
    std::vector<std::string> opened;
};

}  // namespace

TEST_F(HelpTest, EveryHelpItemOpensAnExistingPage) {
    struct Case {
        int id;
        const char* page;
        const char* words;  // something the page must say
    };
    const Case cases[] = {
        {id_introduction, "introduction.html", "A first background in five steps"},
        {id_contents, "contents.html", "Blend weights"},
        {id_index, "index.html", "Colour profiles"},
        {id_terms, "terms.html", "without warranty"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(harness->choose_menu_item(c.id)) << c.page;
        ASSERT_FALSE(opened.empty()) << c.page;
        const std::string path = opened.back();
        EXPECT_EQ(std::filesystem::path(path).filename(), c.page);
        EXPECT_EQ(std::filesystem::path(path).parent_path().filename(), "tessary");
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        const std::string html = read_text(path);
        EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u) << path;
        EXPECT_NE(html.find("<title>Tessary Help: "), std::string::npos) << path;
        EXPECT_NE(html.find(c.words), std::string::npos) << path;
    }
    // No item said its page is missing, or asked anything at all.
    EXPECT_TRUE(ui().inq_questions().empty());
}

TEST_F(HelpTest, EveryLinkBetweenThePagesLeadsToAPlaceThatExists) {
    ASSERT_TRUE(harness->choose_menu_item(id_index));
    ASSERT_EQ(opened.size(), 1u);
    const std::filesystem::path folder = std::filesystem::path(opened[0]).parent_path();
    const std::regex href("href=\"([a-z]+\\.html)(#[^\"]*)?\"");
    const std::regex id_attr("id=\"([^\"]+)\"");
    int links = 0;
    for (const char* page : {"introduction.html", "contents.html", "index.html", "terms.html"}) {
        const std::string html = read_text((folder / page).string());
        for (std::sregex_iterator it(html.begin(), html.end(), href), end; it != end; ++it) {
            const std::string target = (*it)[1];
            const std::string fragment = (*it)[2];
            ASSERT_TRUE(std::filesystem::is_regular_file(folder / target))
                << page << " links to " << target;
            if (fragment.size() > 1) {
                const std::string other = read_text((folder / target).string());
                std::set<std::string> ids;
                for (std::sregex_iterator i(other.begin(), other.end(), id_attr); i != end; ++i) {
                    ids.insert((*i)[1]);
                }
                EXPECT_EQ(ids.count(fragment.substr(1)), 1u)
                    << page << " links to " << target << fragment;
            }
            ++links;
        }
        // A contents link to an anchor on the same page.
        const std::regex local("href=\"#([^\"]+)\"");
        for (std::sregex_iterator it(html.begin(), html.end(), local), end; it != end; ++it) {
            EXPECT_NE(html.find("id=\"" + (*it)[1].str() + "\""), std::string::npos)
                << page << " #" << (*it)[1];
            ++links;
        }
    }
    // The index lists the headings of every page; the contents page opens
    // with its table of contents.
    EXPECT_GT(links, 40);
}
