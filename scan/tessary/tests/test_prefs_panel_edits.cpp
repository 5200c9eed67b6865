// Tessary's Preferences panel as a user works it: values apply while the
// panel is up, OK keeps them, Cancel, Escape and the close box put back what
// the panel opened with, for this session and the next; distances read in
// the places their unit needs and are stored as typed.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "scan/tessary/DisplaySpliceImage.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SplicePrefsPanel_qt.h"
#include "scan/tessary/SpliceWindow_PBC.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

using tsytest::flat_pixmap;
using tsytest::tiled;

namespace {

constexpr int k_preferences_command_prefs_panel_edits = 40022;

class PrefsPanelTest : public tsytest::TessaryTest {
  protected:
    // Tools > Preferences...
    SplicePrefsPanel* open_panel() {
        if (!harness->choose_menu_item(k_preferences_command_prefs_panel_edits)) {
            return nullptr;
        }
        auto* panel = dynamic_cast<SplicePrefsPanel*>(app->inq_prefs_panel(false));
        return panel != nullptr && panel->inq_is_visible() ? panel : nullptr;
    }
    // Picks a colour for a well through the shared colour panel.
    void pick_colour(SplicePrefsPanel& panel, int well_id, const KRVColour& colour) {
        auto* well = panel.inq_form()->control<KRVColourWell>(well_id);
        ASSERT_NE(well, nullptr);
        well->click();
        ColourPanel* colours = ColourPanel::inq_colour_panel();
        ASSERT_NE(colours, nullptr);
        colours->colour_chosen(colour);
        well->click();  // lets the well go
    }
    // Types into a distance field and leaves it.
    void type_distance(SplicePrefsPanel& panel, bool horizontal, const char* text) {
        const int id = horizontal ? SplicePrefsPanel::id_horizontal_distance
                                  : SplicePrefsPanel::id_vertical_distance;
        panel.inq_form()->set_text(id, KRVString(text));
        panel.commit_distance(horizontal);
    }
    std::string field_text(SplicePrefsPanel& panel, int id) {
        auto* field = panel.inq_form()->control<QLineEdit>(id);
        return field != nullptr ? field->text().toStdString() : std::string("<none>");
    }
    // Quits and starts again in the same settings folder.
    void next_session() {
        TearDown();
        SetUp();
    }
};

enum class Leave { ok_button, cancel_button, escape_key, close_box };

void leave_panel(SplicePrefsPanel& panel, Leave how) {
    QWidget* frame = panel.inq_frame_widget();
    switch (how) {
        case Leave::ok_button:
            panel.inq_form()->control<QPushButton>(1)->click();
            break;
        case Leave::cancel_button:
            panel.inq_form()->control<QPushButton>(2)->click();
            break;
        case Leave::escape_key: {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(frame, &press);
            break;
        }
        case Leave::close_box:
            frame->close();
            break;
    }
}

}  // namespace

TEST_F(PrefsPanelTest, CancelEscapeAndTheCloseBoxPutBackWhatThePanelOpenedWith) {
    struct Case {
        const char* name;
        Leave how;
        bool kept;
        KRVColour picked;
        const char* typed;  // inches
        double distance;
    };
    const Case cases[] = {
        {"Cancel", Leave::cancel_button, false, KRVColour(0.2, 0.4, 0.6), "0.75", 0.75},
        {"OK", Leave::ok_button, true, KRVColour(0.6, 0.2, 0.4), "0.625", 0.625},
        {"Escape", Leave::escape_key, false, KRVColour(0.1, 0.7, 0.3), "1.25", 1.25},
        {"close box", Leave::close_box, false, KRVColour(0.9, 0.8, 0.1), "2", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplicePrefs* prefs = SplicePrefs::inq_prefs();
        const KRVColour background = prefs->inq_background_colour();
        const double distance = prefs->inq_horizontal_distance();
        const bool vertical = prefs->inq_vertical_blend();
        ASSERT_NE(background, c.picked);

        SplicePrefsPanel* panel = open_panel();
        ASSERT_NE(panel, nullptr);
        pick_colour(*panel, SplicePrefsPanel::id_background_well, c.picked);
        type_distance(*panel, true, c.typed);
        // Brought forward again while up: what it opened with still counts.
        ASSERT_TRUE(harness->choose_menu_item(k_preferences_command_prefs_panel_edits));
        panel->inq_form()->set_check(SplicePrefsPanel::id_vertical_on, !vertical);
        panel->enabled_clicked(false, !vertical);
        // While the panel is up the window shows the change.
        EXPECT_EQ(prefs->inq_background_colour(), c.picked);
        EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), c.distance);

        leave_panel(*panel, c.how);
        EXPECT_FALSE(panel->inq_is_visible());
        const KRVColour want_colour = c.kept ? c.picked : background;
        const double want_distance = c.kept ? c.distance : distance;
        const bool want_vertical = c.kept ? !vertical : vertical;
        EXPECT_EQ(prefs->inq_background_colour(), want_colour);
        EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), want_distance);
        EXPECT_EQ(prefs->inq_vertical_blend(), want_vertical);
        auto* well =
            panel->inq_form()->control<KRVColourWell>(SplicePrefsPanel::id_background_well);
        EXPECT_EQ(well->inq_colour(), want_colour);

        next_session();
        prefs = SplicePrefs::inq_prefs();
        EXPECT_EQ(prefs->inq_background_colour(), want_colour) << "next session";
        EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), want_distance) << "next session";
        EXPECT_EQ(prefs->inq_vertical_blend(), want_vertical) << "next session";
        // Opened again, the panel shows what is in force.
        panel = open_panel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(field_text(*panel, SplicePrefsPanel::id_horizontal_distance),
                  SplicePrefsPanel::distance_text(want_distance, 0).str());
        leave_panel(*panel, Leave::ok_button);
    }
}

TEST_F(PrefsPanelTest, DistancesReadInTheUnitsPlacesAndAreStoredAsTyped) {
    SplicePrefsPanel* panel = open_panel();
    ASSERT_NE(panel, nullptr);
    TessaryApp_PBC::inq_splice_window()->inq_splice_image()->add_section(
        tiled(flat_pixmap(10, 10, 1, 8, 150, 0)));
    const int field = SplicePrefsPanel::id_horizontal_distance;
    SplicePrefs* prefs = SplicePrefs::inq_prefs();

    // Half an inch, in each unit at 150 dots per inch.
    struct Shown {
        int unit;
        const char* text;
    };
    for (const Shown& s : {Shown{0, "0.5"}, Shown{1, "1.27"}, Shown{2, "36"}, Shown{3, "75"}}) {
        panel->inq_form()->set_index(SplicePrefsPanel::id_unit_list, s.unit);
        panel->unit_chosen(s.unit);
        EXPECT_EQ(field_text(*panel, field), s.text) << "unit " << s.unit;
    }

    // 100 pixels at 150 dpi: two thirds of an inch, which reads 0.667 in.
    type_distance(*panel, true, "100");
    EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 100.0 / 150.0);
    EXPECT_EQ(field_text(*panel, field), "100");
    struct Case {
        int unit;
        const char* text;
    };
    const Case cases[] = {{0, "0.667"}, {1, "1.69"}, {2, "48"}, {3, "100"}};
    for (const Case& c : cases) {
        panel->unit_chosen(c.unit);
        EXPECT_EQ(field_text(*panel, field), c.text) << "unit " << c.unit;
        // Leaving the field as it reads does not store the rounded value.
        panel->commit_distance(true);
        EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 100.0 / 150.0) << "unit " << c.unit;
    }

    // A value typed is stored as typed.
    panel->unit_chosen(0);
    type_distance(*panel, true, "0.7");
    EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 0.7);
    EXPECT_EQ(field_text(*panel, field), "0.7");
    panel->unit_chosen(1);
    type_distance(*panel, true, " 2.5 ");
    EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 2.5 * 0.39370078740157477);
    EXPECT_EQ(field_text(*panel, field), "2.5");
    if (const char* dir = std::getenv("CELVAN_SCREENSHOT_DIR")) {
        panel->inq_frame_widget()->grab().save(QString::fromUtf8(dir) + "/tessary_preferences.png");
    }
    // Refused: not a number, or no length.
    for (const char* refused : {"abc", "1,5", "0", "-2", ""}) {
        type_distance(*panel, true, refused);
        EXPECT_DOUBLE_EQ(prefs->inq_horizontal_distance(), 2.5 * 0.39370078740157477) << refused;
        EXPECT_EQ(field_text(*panel, field), "2.5") << refused;
    }
}
