// The colour wells of Tessary's Preferences panel against the end of the
// program: a well the user clicked must not reach into widgets that are
// already being deleted when the application goes, and the shared colour
// panel (which outlives every window) must not call a well that is gone.

#include <gtest/gtest.h>

#include <memory>

#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "scan/tessary/SpliceInterface.h"
#include "scan/tessary/SplicePrefs.h"
#include "scan/tessary/SplicePrefsPanel_PBC.h"
#include "scan/tessary/SplicePrefsPanel_qt.h"
#include "scan/tessary/tests/TessaryTestSupport.h"

namespace {

constexpr int k_preferences_command = 40022;
constexpr int k_exit_command = 40009;

// Opens Preferences through its menu item and answers the panel's well.
KRVColourWell* preferences_well(TessaryApp& app, KRVAppTestHarness& harness, int id) {
    if (!harness.choose_menu_item(k_preferences_command)) {
        return nullptr;
    }
    auto* panel = dynamic_cast<SplicePrefsPanel*>(app.inq_prefs_panel(false));
    return panel != nullptr ? panel->inq_form()->control<KRVColourWell>(id) : nullptr;
}

}  // namespace

// Each way of ending: quitting through the menu and then destroying the
// application (as main does), or destroying it straight away (a launcher
// unwinding after an error). Each of the four wells, and a well handed the
// activation by another.
TEST(TessaryPreferencesWells, AnActivatedWellSurvivesTheEndOfTheApplication) {
    struct Case {
        const char* name;
        int first_well;
        int second_well;  // 0: only the first is clicked
        bool quit_first;
    };
    const Case cases[] = {
        {"visible border, quit", SplicePrefsPanel_PBC::id_visible_border_well, 0, true},
        {"section border, quit", SplicePrefsPanel_PBC::id_section_border_well, 0, true},
        {"image border, destroyed", SplicePrefsPanel_PBC::id_image_border_well, 0, false},
        {"background, destroyed", SplicePrefsPanel_PBC::id_background_well, 0, false},
        {"one well then another, quit", SplicePrefsPanel_PBC::id_background_well,
         SplicePrefsPanel_PBC::id_visible_border_well, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tsytest::ScopedSettings settings;
        auto harness = std::make_unique<KRVAppTestHarness>();
        auto app = std::make_unique<tsytest::TestTessary>();
        ASSERT_TRUE(harness->start(*app));
        KRVColourWell* well = preferences_well(*app, *harness, c.first_well);
        ASSERT_NE(well, nullptr);
        well->click();
        ASSERT_EQ(KRVColourWell::inq_active_well(), well);
        if (c.second_well != 0) {
            KRVColourWell* second = preferences_well(*app, *harness, c.second_well);
            ASSERT_NE(second, nullptr);
            second->click();
            EXPECT_FALSE(well->inq_is_active());
            EXPECT_EQ(KRVColourWell::inq_active_well(), second);
        }
        if (c.quit_first) {
            EXPECT_TRUE(harness->choose_menu_item(k_exit_command));
            EXPECT_EQ(app->exit_codes, std::vector<int>{0});
        }
        app.reset();
        EXPECT_EQ(KRVColourWell::inq_active_well(), nullptr);

        // The colour panel lives on: a colour picked in it now reaches no
        // well and no preferences.
        if (ColourPanel* panel = ColourPanel::inq_colour_panel()) {
            panel->colour_chosen(KRVColour(0.2, 0.4, 0.6));
        }
        harness.reset();
        SpliceInterface::unload();
    }
}

// While the panel is up, the active well takes what is picked in the colour
// panel and the preferences follow it.
TEST(TessaryPreferencesWells, APickedColourReachesTheWellAndThePreferences) {
    tsytest::ScopedSettings settings;
    KRVAppTestHarness harness;
    tsytest::TestTessary app;
    ASSERT_TRUE(harness.start(app));
    KRVColourWell* well =
        preferences_well(app, harness, SplicePrefsPanel_PBC::id_section_border_well);
    ASSERT_NE(well, nullptr);
    well->click();
    ColourPanel* panel = ColourPanel::inq_colour_panel();
    ASSERT_NE(panel, nullptr);
    const KRVColour picked(0.25, 0.5, 0.75);
    panel->colour_chosen(picked);
    EXPECT_EQ(well->inq_colour(), picked);
    EXPECT_EQ(SplicePrefs::inq_prefs()->inq_section_border_colour(), picked);
    // Clicking the active well again lets it go.
    well->click();
    EXPECT_FALSE(well->inq_is_active());
    panel->colour_chosen(KRVColour(1, 0, 0));
    EXPECT_EQ(well->inq_colour(), picked);
    SpliceInterface::unload();
}
