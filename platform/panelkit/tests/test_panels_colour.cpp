// The shared colour panel and colour wells.

#include <gtest/gtest.h>

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <string>

#include "AppTestFixtures.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"

using namespace apptest;

// Plays the user on one shared colour panel and on the wells that take their colour from it. A
// choice is made by calling setCurrentColor on the panel's QColorDialog; from there it reaches the
// panel's watchers and the active well, while set_colour on the panel stays silent. Clicking a
// well makes it active, puts its colour in the panel and shows the panel, and clicking it again
// breaks the link. The later tests follow that link through the dialog's window parent, its place
// on the screen and the well's icon.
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
    // QColor counts a channel from 0 to 255 and KRVColour from 0 to 1, so the 255 chosen above is
    // heard as 1.0.
    EXPECT_DOUBLE_EQ(heard[0].inq_red(), 1.0);
    EXPECT_DOUBLE_EQ(heard[0].inq_green(), 0.0);
    EXPECT_DOUBLE_EQ(panel->inq_colour().inq_red(), 1.0);
    // The watcher writes to heard by reference and the panel is shared, so the key is handed back
    // before heard goes out of scope.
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
    // A count of one also shows that the click, which loaded the well's own blue into the panel,
    // was not sent back to the well as a change.
    EXPECT_EQ(first_heard.size(), 1u);
    EXPECT_DOUBLE_EQ(first.inq_colour().inq_green(), 1.0);

    // Only one well is active at a time, so this lets go of first without a call on it. The white
    // chosen next adds to second_heard, and first_heard stays at its single green.
    second.activate();
    EXPECT_FALSE(first.inq_is_active());
    EXPECT_EQ(KRVColourWell::inq_active_well(), &second);
    panel->inq_dialog()->setCurrentColor(QColor(255, 255, 255));
    EXPECT_EQ(first_heard.size(), 1u);
    EXPECT_EQ(second_heard.size(), 1u);
    second.click();  // clicking the active well lets it go
    EXPECT_EQ(KRVColourWell::inq_active_well(), nullptr);
}

TEST_F(AppTest, ColourPanelOpenedFromAModalDialogIsOneOfItsWindowsUntilItCloses) {
    auto* panel = ColourPanel::inq_colour_panel();
    ASSERT_NE(panel, nullptr);
    QColorDialog* shown = panel->inq_dialog();
    {
        // A modal dialog with a colour well, as "Edit Colour" has.
        QDialog modal;
        modal.setWindowModality(Qt::ApplicationModal);
        auto* well = new KRVColourWell(&modal);
        well->set_colour(KRVColour(0.0, 0.0, 1.0));
        modal.show();
        ASSERT_EQ(QApplication::activeModalWidget(), &modal);
        well->click();
        EXPECT_TRUE(panel->inq_is_visible());
        // A window of the modal dialog is never blocked by it.
        EXPECT_EQ(shown->parentWidget(), &modal);
        // A parent alone would not do: a QWidget with a parent but no window flag is drawn inside
        // that parent. Both checks together say the panel is still a window, owned by the modal
        // dialog.
        EXPECT_TRUE(shown->isWindow());
        shown->setCurrentColor(QColor(255, 0, 0));
        EXPECT_DOUBLE_EQ(well->inq_colour().inq_red(), 1.0);
        modal.hide();
        // Qt deletes children with their parent, so the panel's dialog has to leave modal before
        // the block ends, or it would be destroyed along with it.
        EXPECT_EQ(shown->parentWidget(), nullptr) << "given back as the dialog closes";
    }
    // The dialog and its well are gone; the panel is not.
    EXPECT_EQ(panel->inq_dialog(), shown);
    panel->show();
    EXPECT_TRUE(panel->inq_is_visible());
    EXPECT_EQ(shown->parentWidget(), nullptr);
    panel->hide();
}

// The panel a well opens stands beside the dialog of the well (as "Edit
// Colour" is), right of it where there is room, else left of it, so the
// dialog stays in sight.
TEST_F(AppTest, TheColourPanelAWellOpensStandsBesideTheWellsDialog) {
    auto* panel = ColourPanel::inq_colour_panel();
    ASSERT_NE(panel, nullptr);
    QColorDialog* shown = panel->inq_dialog();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* what;
        bool at_left;  // the dialog at the screen's left edge, else its right
    };
    for (const Case& c : {Case{"dialog at the left", true}, Case{"dialog at the right", false}}) {
        SCOPED_TRACE(c.what);
        panel->hide();
        QDialog modal;
        modal.setWindowModality(Qt::ApplicationModal);
        auto* well = new KRVColourWell(&modal);
        well->set_colour(KRVColour(0.0, 0.0, 1.0));
        modal.resize(240, 160);
        // QRect::right() is the last column inside the rectangle. On a screen 1000 wide starting
        // at 0 it is 999, so the dialog starts at 759 and covers columns 759 to 998, with no room
        // for the panel on its right.
        modal.move(c.at_left ? screen.left() : screen.right() - 240, screen.top() + 20);
        modal.show();
        well->click();
        ASSERT_TRUE(panel->inq_is_visible());
        const QRect dialog = modal.frameGeometry();
        const QRect beside = shown->frameGeometry();
        EXPECT_FALSE(beside.intersects(dialog))
            << beside.x() << "," << beside.y() << " " << beside.width() << "x" << beside.height();
        // The frames do not overlap, so comparing left edges is enough to tell the side: the panel
        // must be to the right for a dialog at the left edge, and to the left for the other.
        EXPECT_EQ(beside.left() > dialog.left(), c.at_left);
        // This second click lets the well go while it still exists, so the next turn's new well is
        // clicked with none active.
        well->click();
        modal.hide();
    }
    panel->hide();
}

TEST_F(AppTest, AColourWellShowsWhetherItIsLinkedToThePanel) {
    KRVColourWell well;
    well.set_colour(KRVColour(1.0, 1.0, 0.0));
    // Pixel (1, 1) lies in the icon's border. The icon is fetched anew at each call because it
    // changes with the link.
    auto frame_pixel = [&well] {
        return well.icon().pixmap(well.iconSize()).toImage().pixelColor(1, 1);
    };
    auto inner_pixel = [&well] {
        return well.icon()
            .pixmap(well.iconSize())
            .toImage()
            .pixelColor(well.iconSize().width() / 2, well.iconSize().height() / 2);
    };
    const QColor highlight = well.palette().color(QPalette::Highlight);
    struct Step {
        const char* what;
        bool linked;
    };
    // The first step looks at the well untouched; each later one clicks once, so the link goes
    // off, on, off.
    const Step steps[] = {{"new well", false}, {"clicked", true}, {"clicked again", false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (std::string(s.what) != "new well") {
            well.click();
        }
        EXPECT_EQ(well.inq_is_active(), s.linked);
        // Comparing two booleans tests both directions: the border must have the highlight colour
        // when linked and must not have it otherwise.
        EXPECT_EQ(frame_pixel() == highlight, s.linked);
        EXPECT_EQ(inner_pixel(), QColor(255, 255, 0)) << "the colour itself stays in view";
    }
    if (auto* panel = ColourPanel::inq_colour_panel()) {
        panel->hide();
    }
}
