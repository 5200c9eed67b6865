// The shared colour panel and colour wells.

#include <gtest/gtest.h>

#include <QColorDialog>

#include "AppTestFixtures.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"

using namespace apptest;

TEST_F(AppTest, ColourPanelShowsAndTellsItsWatchersOnlyOfTheUsersChoices) {
    ColourPanel_PBC* panel = ColourPanel_PBC::inq_colour_panel();
    ASSERT_NE(panel, nullptr);
    auto* qt_panel = dynamic_cast<ColourPanel*>(panel);
    ASSERT_NE(qt_panel, nullptr);
    std::vector<KRVColour> heard;
    const int key = panel->add_colour_watcher([&](const KRVColour& c) { heard.push_back(c); });
    panel->show();
    EXPECT_TRUE(panel->inq_is_visible());
    panel->set_colour(KRVColour(0.5));
    EXPECT_TRUE(heard.empty());
    qt_panel->inq_dialog()->setCurrentColor(QColor(255, 0, 0));  // the user picks red
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_DOUBLE_EQ(heard[0].inq_red(), 1.0);
    EXPECT_DOUBLE_EQ(heard[0].inq_green(), 0.0);
    EXPECT_DOUBLE_EQ(panel->inq_colour().inq_red(), 1.0);
    panel->remove_colour_watcher(key);
    panel->hide();
    EXPECT_FALSE(panel->inq_is_visible());
}

TEST_F(AppTest, OnlyTheActiveColourWellFollowsThePanel) {
    KRVColourWell first;
    KRVColourWell second;
    first.set_colour(KRVColour(0.1, 0.1, 1.0));
    std::vector<KRVColour> first_heard;
    std::vector<KRVColour> second_heard;
    QObject::connect(&first, &KRVColourWell::colour_changed,
                     [&](const KRVColour& c) { first_heard.push_back(c); });
    QObject::connect(&second, &KRVColourWell::colour_changed,
                     [&](const KRVColour& c) { second_heard.push_back(c); });
    first.click();
    EXPECT_TRUE(first.inq_is_active());
    auto* panel = ColourPanel::inq_colour_panel();
    EXPECT_DOUBLE_EQ(panel->inq_colour().inq_blue(), 1.0);  // the panel shows the well's colour
    panel->inq_dialog()->setCurrentColor(QColor(0, 255, 0));
    EXPECT_EQ(first_heard.size(), 1u);
    EXPECT_DOUBLE_EQ(first.inq_colour().inq_green(), 1.0);

    second.activate();
    EXPECT_FALSE(first.inq_is_active());
    EXPECT_EQ(KRVColourWell::inq_active_well(), &second);
    panel->inq_dialog()->setCurrentColor(QColor(255, 255, 255));
    EXPECT_EQ(first_heard.size(), 1u);
    EXPECT_EQ(second_heard.size(), 1u);
    second.click();  // clicking the active well lets it go
    EXPECT_EQ(KRVColourWell::inq_active_well(), nullptr);
}
