// The Preferences dialog: every slider change reaches the preferences and
// the next scan, Save is enabled exactly while something is unsaved, Reset
// Default, and Save writing the preferences.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <filesystem>

#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "scan/folvane/FVApp_qt.h"
#include "scan/folvane/FVPrefs.h"
#include "scan/folvane/FVPrefsDialog_qt.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Starts the application and opens the dialog through its menu command before fetching it. A
// failed assertion in SetUp keeps the test body from running, so the tests use both pointers
// unchecked.
class FolvanePrefsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(harness.start(app));
        ASSERT_TRUE(harness.choose_menu_item(40070));
        dialog = app.inq_prefs_dialog(false);
        ASSERT_NE(dialog, nullptr);
        prefs = dynamic_cast<FVPrefs*>(app.inq_preferences());
        ASSERT_NE(prefs, nullptr);
    }

    // Members are built in this order: the scratch folder exists and CELVAN_HOME names it before
    // the application is constructed, so a test starts without saved preferences. Destruction runs
    // in reverse, with the application going before the harness.
    ScratchFolder home;
    ScopedEnv env{"CELVAN_HOME", home.path().c_str()};
    KRVAppTestHarness harness;
    FVApp app;
    FVPrefsDialog* dialog = nullptr;
    FVPrefs* prefs = nullptr;
};

}  // namespace

TEST_F(FolvanePrefsDialog, FreshStart) {
    EXPECT_TRUE(dialog->inq_auto_save()->isChecked());
    EXPECT_TRUE(dialog->inq_peg_letters()->isChecked());
    EXPECT_EQ(dialog->inq_slider()->value(), 175);
    EXPECT_EQ(dialog->inq_threshold_field()->text().toStdString(), "175");
    EXPECT_EQ(dialog->inq_units()->count(), 6);
    // The unit is kept as the entry's data, so the check does not depend on the row or its label.
    EXPECT_EQ(dialog->inq_units()->currentData().toInt(), 1);
    EXPECT_FALSE(dialog->inq_save_button()->isEnabled());
    EXPECT_EQ(app.inq_browser_threshold(), 175);
}

TEST_F(FolvanePrefsDialog, EverySliderChangeCounts) {
    // A key press or a click beside the thumb changes the value without
    // dragging: it must count all the same.
    dialog->inq_slider()->triggerAction(QSlider::SliderPageStepSub);
    // The size of a page step is the slider's own, so the new value is read back and compared
    // everywhere else.
    const int moved = dialog->inq_slider()->value();
    EXPECT_NE(moved, 175);
    EXPECT_EQ(prefs->inq_threshold(), moved);
    EXPECT_EQ(app.inq_browser_threshold(), moved);
    EXPECT_EQ(dialog->inq_threshold_field()->text().toInt(), moved);
    EXPECT_TRUE(dialog->inq_save_button()->isEnabled());
    dialog->inq_slider()->setValue(175);
    EXPECT_FALSE(dialog->inq_save_button()->isEnabled());

    // Moves away from the default first, so that the reset has something to undo.
    dialog->inq_slider()->setValue(30);
    dialog->inq_reset_button()->click();
    EXPECT_EQ(prefs->inq_threshold(), 175);
    EXPECT_EQ(dialog->inq_slider()->value(), 175);
    EXPECT_FALSE(dialog->inq_save_button()->isEnabled());
}

TEST_F(FolvanePrefsDialog, SaveWritesAndGreys) {
    dialog->inq_auto_save()->setChecked(false);
    EXPECT_FALSE(prefs->inq_auto_save());
    ASSERT_TRUE(dialog->inq_save_button()->isEnabled());
    dialog->inq_save_button()->click();
    EXPECT_FALSE(dialog->inq_save_button()->isEnabled());
    EXPECT_TRUE(std::filesystem::exists(app.inq_preferences_path().str()));

    // A second application under the same CELVAN_HOME has only the saved file to learn from, and
    // false is not the default, so this shows that the click really wrote the choice.
    KRVAppTestHarness second_harness;
    FVApp second;
    ASSERT_TRUE(second_harness.start(second));
    EXPECT_FALSE(dynamic_cast<FVPrefs*>(second.inq_preferences())->inq_auto_save());
}
