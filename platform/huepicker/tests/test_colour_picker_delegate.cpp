// The colour-picker hook: harmless before any application exists, and the
// colour panel a colour well opens follows it.
#include <gtest/gtest.h>

#include <QColorDialog>
#include <memory>

#include "platform/huepicker/ColourPickerDelegate.h"
#include "platform/panelkit/ColourPanel_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVColourWell_qt.h"

TEST(ColourPickerDelegate, MadeAndDestroyedWithoutAnApplicationIsHarmless) {
    // No harness is made in this test. If an application were already alive, the rest would say
    // nothing about use during static initialisation, so the test stops here.
    ASSERT_EQ(QApplication::instance(), nullptr);
    ColourPanel_PBC::ChooserSettings s;
    // Nothing is registered yet; the same question must answer false again once the delegate is
    // gone.
    EXPECT_FALSE(ColourPanel_PBC::inq_chooser_settings(&s));
    {
        auto delegate = std::make_unique<ColourPickerDelegate>();
        ASSERT_TRUE(ColourPanel_PBC::inq_chooser_settings(&s));
        EXPECT_TRUE(s.hsv_view);
        EXPECT_FALSE(s.alpha_channel);
        {
            // A second one going leaves the first's in place.
            ColourPickerDelegate another;
        }
        // A null pointer asks only whether settings are registered, without fetching them.
        EXPECT_TRUE(ColourPanel_PBC::inq_chooser_settings(nullptr));
    }
    EXPECT_FALSE(ColourPanel_PBC::inq_chooser_settings(&s));
    EXPECT_EQ(QApplication::instance(), nullptr);
}

TEST(ColourPickerDelegate, TheWellsPanelShowsTheHsvViewWithoutAlpha) {
    // Made before the harness, in the order a program with a static delegate has: settings first,
    // application later, panel last.
    ColourPickerDelegate delegate;
    KRVAppTestHarness harness;
    auto well = std::make_unique<KRVColourWell>();
    well->activate();
    ColourPanel* panel = ColourPanel::inq_colour_panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->inq_is_visible());
    EXPECT_TRUE(panel->inq_hsv_view());
    EXPECT_FALSE(panel->inq_dialog()->testOption(QColorDialog::ShowAlphaChannel));
    well.reset();
}

TEST(ColourPickerDelegate, WithoutOneThePanelKeepsItsOwnDefaults) {
    KRVAppTestHarness harness;
    // A panel of its own, not the shared one from inq_colour_panel, which the test above may
    // already have made with the HSV view.
    ColourPanel panel;
    EXPECT_FALSE(panel.inq_hsv_view());
}
