// The orientation new sections come in with is remembered between runs; the
// control panel shows it before anything is added, and it can be set back
// to upright there, so an upright file never arrives upside down unseen.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>

#include <cstdlib>
#include <fstream>

#include "platform/krvlib/KRVFolders.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "platform/rasterkit/TiffWriter.h"
#include "scan/tessary/ControlPanel_qt.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/ImageSection.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::make_pixmap;

namespace {

constexpr int id_add_image_new_section_orientation = 40002;
constexpr int id_controls = 40023;

class NewSectionOrientationTest : public tsytest::TessaryTest {
  protected:
    // Quits, leaves `orientation` in the orientation file as an earlier run
    // would, and starts again.
    void start_remembering(int orientation) {
        TearDown();
        const std::string path =
            std::string(inq_krv_scan_data_directory().c_str()) + "/TessaryOrientation.cfg";
        std::ofstream(path) << orientation << "\n";
        SetUp();
    }
    // Tools > Controls...
    ControlPanel* open_controls() {
        if (!harness->choose_menu_item(id_controls)) {
            return nullptr;
        }
        return dynamic_cast<ControlPanel*>(app->inq_control_panel(false));
    }
    // File > Add Image... with an upright 40 x 30 file whose top-left pixel
    // is dark and every other one light.
    ImageSection* add_image_file() {
        const std::string path = folder / "upright.tif";
        std::unique_ptr<KRVPixmap> pixmap(make_pixmap(
            40, 30, 1, 8, 100, [](int x, int y, int) { return x == 0 && y == 0 ? 0 : 200; }));
        EXPECT_TRUE(write_tiff_file(*pixmap, path.c_str(), 0, 10.0f, true));
        ui().queue_open_answer(std::vector<KRVString>{path.c_str()});
        DisplaySpliceImage* image = TessaryApp_PBC::inq_splice_window()->inq_splice_image();
        const int before = image->section_count();
        if (!harness->choose_menu_item(id_add_image_new_section_orientation) ||
            image->section_count() != before + 1) {
            return nullptr;
        }
        return image->inq_section(before);
    }
    static std::string shown_text(ControlPanel& panel, int id) {
        auto* label = panel.inq_form()->control<QLabel>(id);
        return label != nullptr ? label->text().toStdString() : std::string("<none>");
    }
    static bool chosen(ControlPanel& panel, int id) {
        auto* button = panel.inq_form()->control<QAbstractButton>(id);
        return button != nullptr && button->isChecked();
    }
    static bool shown(ControlPanel& panel, int id) {
        QWidget* w = panel.inq_form()->find_control(id);
        return w != nullptr && w->isVisibleTo(panel.inq_frame_widget());
    }

    ScratchFolder folder;
};

}  // namespace

TEST_F(NewSectionOrientationTest, ARememberedTurnIsShownBeforeAddingAndCanBeUndone) {
    struct Case {
        const char* name;
        int remembered;
        int button;  // clicked before adding; 0 none
        int button_shown;
        const char* line;
        int section_gets;
    };
    const Case cases[] = {
        {"upright, untouched", 0, 0, ControlPanel::id_orientation_0,
         "New sections come in upright (pegs at the bottom)", 0},
        {"upside down, kept", 2, 0, ControlPanel::id_orientation_2,
         "New sections come in upside down (pegs at the top)", 2},
        {"upside down, set upright", 2, ControlPanel::id_orientation_0,
         ControlPanel::id_orientation_2, "New sections come in upside down (pegs at the top)", 0},
        {"pegs left, set upright", 3, ControlPanel::id_orientation_0,
         ControlPanel::id_orientation_3, "New sections come in turned, pegs on the left", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_remembering(c.remembered);
        ControlPanel* panel = open_controls();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(panel->inq_is_visible());
        // Nothing is selected, and still the orientation shows.
        EXPECT_EQ(panel->inq_selection_mode(), 0);
        EXPECT_TRUE(shown(*panel, ControlPanel::id_message));
        EXPECT_TRUE(shown(*panel, ControlPanel::id_orientation_group));
        EXPECT_TRUE(shown(*panel, c.button_shown));
        EXPECT_TRUE(chosen(*panel, c.button_shown));
        EXPECT_EQ(shown_text(*panel, ControlPanel::id_new_sections), c.line);
        // The section-only controls stay hidden.
        EXPECT_FALSE(shown(*panel, ControlPanel::id_ordering_group));

        if (c.button != 0) {
            panel->inq_form()->control<QAbstractButton>(c.button)->click();
            EXPECT_TRUE(chosen(*panel, c.button));
            EXPECT_EQ(shown_text(*panel, ControlPanel::id_new_sections),
                      ControlPanel::new_sections_text(0).str());
        }
        ImageSection* section = add_image_file();
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->inq_orientation(), c.section_gets);
        harness->run_idle_pass();
        EXPECT_EQ(panel->inq_selection_mode(), 1);
        EXPECT_TRUE(shown(*panel, ControlPanel::id_new_sections));
        EXPECT_TRUE(chosen(*panel, ControlPanel::button_for_orientation(c.section_gets)));
    }
    // Set back to upright, it stays so in the next run.
    TearDown();
    SetUp();
    EXPECT_EQ(TessaryApp_PBC::inq_splice_window()->inq_splice_image()->inq_orientation_setting(),
              0);
}

// Without a window the orientation has nothing to act on: it is hidden.
TEST_F(NewSectionOrientationTest, WithoutAWindowTheOrientationIsHidden) {
    ControlPanel* panel = open_controls();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(shown(*panel, ControlPanel::id_orientation_group));
    ASSERT_TRUE(harness->choose_menu_item(57602));  // Close
    harness->run_idle_pass();
    EXPECT_FALSE(shown(*panel, ControlPanel::id_orientation_group));
    EXPECT_TRUE(shown(*panel, ControlPanel::id_message));
    ASSERT_TRUE(harness->choose_menu_item(57600));  // New
    harness->run_idle_pass();
    EXPECT_TRUE(shown(*panel, ControlPanel::id_orientation_group));
}

// Saves a picture of the panel, with nothing selected and an upside-down
// orientation remembered, where CELVAN_SCREENSHOT_DIR says (for looking at
// it under a real display); the picture holds the panel's controls.
TEST_F(NewSectionOrientationTest, ThePanelPictureShowsTheRememberedOrientation) {
    start_remembering(2);
    ControlPanel* panel = open_controls();
    ASSERT_NE(panel, nullptr);
    harness->process_events();
    QWidget* frame = panel->inq_frame_widget();
    QWidget* group = panel->inq_form()->find_control(ControlPanel::id_orientation_group);
    ASSERT_NE(group, nullptr);
    const QImage picture = frame->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The group lies inside the picture and is not one flat colour.
    const QRect area(group->mapTo(frame, QPoint(0, 0)), group->size());
    ASSERT_TRUE(picture.rect().contains(area)) << area.width() << "x" << area.height();
    const QImage part = picture.copy(area);
    bool varied = false;
    for (int y = 0; y < part.height() && !varied; ++y) {
        for (int x = 0; x < part.width() && !varied; ++x) {
            varied = part.pixel(x, y) != part.pixel(0, 0);
        }
    }
    EXPECT_TRUE(varied);
    if (const char* dir = std::getenv("CELVAN_SCREENSHOT_DIR")) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/tessary_control_panel.png"));
    }
}
