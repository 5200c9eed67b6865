// The preferences panel offscreen: the Save button follows unsaved changes,
// the units list, edits reaching the preferences, and Enter in a number
// field pressing no button.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "pigmora/app/PigmoraApp_qt.h"
#include "pigmora/app/PigmoraPrefs.h"
#include "pigmora/app/PigmoraPrefsDialog_qt.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/KRVWindowManager.h"

namespace fs = std::filesystem;

namespace {

class PrefsDialogTest : public ::testing::Test {
  protected:
    // Home and common folder both point into one fresh directory, so saved preferences and layouts
    // stay out of the user's own and no earlier run can influence the result.
    void SetUp() override {
        m_home = fs::temp_directory_path() / ("pigmora_prefs_" + std::to_string(::getpid()));
        fs::remove_all(m_home);
        fs::create_directories(m_home);
        ::setenv("CELVAN_HOME", m_home.c_str(), 1);
        ::setenv("CELVAN_COMMON_DIR", m_home.c_str(), 1);
    }
    // Runs after the test body has returned, when the harness and the application declared there
    // are already destroyed.
    void TearDown() override {
        ::unsetenv("CELVAN_COMMON_DIR");
        std::error_code ec;
        fs::remove_all(m_home, ec);
    }
    fs::path m_home;
};

}  // namespace

TEST_F(PrefsDialogTest, SaveButtonFollowsUnsavedChanges) {
    KRVAppTestHarness harness;
    PigmoraApp app;
    ASSERT_TRUE(harness.start(app));
    PigmoraPrefsDialog* dialog = app.inq_prefs_dialog();
    ASSERT_NE(dialog, nullptr);
    app.menu_command(PigmoraApp_PBC::tag_preferences);
    KRVForm* form = dialog->inq_form();
    auto* save = form->control<QPushButton>(PigmoraPrefsDialog::id_save);
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isEnabled());

    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // The controls are worked rather than the preferences, so each edit passes through the panel's
    // own handlers. The lambdas hold form by reference and are used only within this test.
    const std::vector<Edit> edits = {
        {"names", [&] { form->control<QCheckBox>(PigmoraPrefsDialog::id_names)->click(); }},
        {"auto-save", [&] { form->control<QCheckBox>(PigmoraPrefsDialog::id_auto_save)->click(); }},
        {"rows", [&] { form->control<QLineEdit>(PigmoraPrefsDialog::id_rows_text)->setText("4"); }},
        {"columns",
         [&] { form->control<QLineEdit>(PigmoraPrefsDialog::id_columns)->setText("17"); }},
        {"peg letters",
         [&] { form->control<QCheckBox>(PigmoraPrefsDialog::id_peg_letters)->click(); }},
        {"units",
         [&] {
             auto* units = form->control<QComboBox>(PigmoraPrefsDialog::id_units);
             units->setCurrentIndex(3);
             // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
             // the signal is sent by hand.
             emit units->activated(3);
         }},
    };
    // Saving after each edit returns the button to disabled, so every edit has to enable it on its
    // own account.
    for (const Edit& e : edits) {
        e.apply();
        EXPECT_TRUE(save->isEnabled()) << e.name;
        save->click();
        EXPECT_FALSE(save->isEnabled()) << e.name;
    }
    PigmoraPrefs* prefs = app.inq_pigmora_prefs();
    EXPECT_FALSE(prefs->inq_palette_names_on());
    EXPECT_FALSE(prefs->inq_file_auto_save());
    EXPECT_EQ(prefs->inq_default_rows_text(), 4);
    EXPECT_EQ(prefs->inq_num_columns(), 17);
    // Index 3 is the fourth row of the list and must select the fourth panel unit.
    EXPECT_EQ(prefs->inq_peg_prefs()->inq_unit(), PigmoraPrefs::inq_panel_units()[3]);
    // An out-of-range row count is ignored and nothing becomes unsaved.
    form->control<QLineEdit>(PigmoraPrefsDialog::id_rows_text)->setText("10");
    EXPECT_EQ(prefs->inq_default_rows_text(), 4);
    EXPECT_FALSE(save->isEnabled());
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}

TEST_F(PrefsDialogTest, UnitListCarriesItsCodesInOrder) {
    KRVAppTestHarness harness;
    PigmoraApp app;
    ASSERT_TRUE(harness.start(app));
    KRVForm* form = app.inq_prefs_dialog()->inq_form();
    std::vector<int> codes;
    int code = 0;
    // inq_item_data returns false past the last row, which ends the loop without a separate count.
    for (int i = 0; form->inq_item_data(PigmoraPrefsDialog::id_units, i, code); ++i) {
        codes.push_back(code);
    }
    // The codes are not simply row numbers plus one: the sixth row carries 8. A unit therefore has
    // to be looked up by its code, not worked out from its row.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 3, 4, 5, 8}));
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}

TEST_F(PrefsDialogTest, EnterInANumberFieldAppliesItAndLeavesTheLayoutSlotsAlone) {
    KRVAppTestHarness harness;
    PigmoraApp app;
    ASSERT_TRUE(harness.start(app));
    app.menu_command(PigmoraApp_PBC::tag_preferences);
    KRVForm* form = app.inq_prefs_dialog()->inq_form();
    ASSERT_TRUE(form->window()->isVisible());
    constexpr int slot = 3;
    // The slot buttons have consecutive ids, so slot 3 is id_first_slot plus 3. Selecting it makes
    // it the slot that Store would write to.
    form->control<QRadioButton>(PigmoraPrefsDialog::id_first_slot + slot)->click();
    KRVWindowManager* layouts = KRVWindowManager::inq_sys_manager();
    KRVWindowManager::Placement placement;
    // The starting point for the checks below: a placement found later can only come from this
    // test.
    ASSERT_FALSE(layouts->inq_placement(slot, "PalWin", placement)) << "a fresh slot";
    auto* save = form->control<QPushButton>(PigmoraPrefsDialog::id_save);
    for (int id : {PigmoraPrefsDialog::id_rows_text, PigmoraPrefsDialog::id_columns}) {
        auto* field = form->control<QLineEdit>(id);
        field->setFocus();
        field->setText("3");
        save->click();  // the typed number is kept
        // Return is the main keyboard's key and Enter the keypad's; Qt reports them as different
        // keys, so both are tried.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            // sendEvent delivers at once and does not take ownership, so events on the stack will
            // do and the effects can be checked straight afterwards.
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(field, &release);
        }
        EXPECT_FALSE(layouts->inq_placement(slot, "PalWin", placement)) << "Store was pressed";
        // The field still holds the 3 that was just saved, so applying it again must not count as
        // a change.
        EXPECT_FALSE(save->isEnabled()) << "nothing new to save";
        EXPECT_TRUE(form->window()->isVisible()) << "the dialog stays open";
    }
    PigmoraPrefs* prefs = app.inq_pigmora_prefs();
    EXPECT_EQ(prefs->inq_default_rows_text(), 3);
    EXPECT_EQ(prefs->inq_num_columns(), 3);
    // Store itself still stores.
    form->control<QPushButton>(PigmoraPrefsDialog::id_store)->click();
    // Shows that the lookup does find a stored layout, which gives the earlier negative checks
    // their meaning.
    EXPECT_TRUE(layouts->inq_placement(slot, "PalWin", placement));
    ASSERT_TRUE(app.about_to_terminate());
    app.terminated();
}
