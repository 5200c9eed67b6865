// The ratio panel: its fields by element count, the lock frame counted
// after the start trim, the source list and its warning, Apply / Revert /
// Cancel / OK, and undo of each Apply. The dialog is worked through its
// controls by scripts, as the user would.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <string>
#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/Vector.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/ui/columns/NumericKeyCellSubInspector_qt.h"
#include "xsheet/ui/columns/RatioPanelDialog_qt.h"
#include "xsheet/ui/columns/RatioPanel_qt.h"
#include "xsheet/ui/columns/tests/RatioPanelTestSupport.h"

namespace {

using D = RatioPanelDialog;

std::string text(KRVForm& f, int id) {
    return f.inq_text(id).str();
}

// Replaces the whole text of the field; it does not send keystrokes.
void type(KRVForm& f, int id, const char* t) {
    f.set_text(id, t);
}

// A failed ASSERT leaves this helper but not the calling script, which carries on with its next
// line. The same holds for select_row.
void click_ratio_panel(KRVForm& f, int id) {
    auto* button = f.control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    button->click();
}

// Matches the full header path exactly and gives the first such row, or -1 when the path is not
// listed or the list control is missing.
int list_row_of(KRVForm& f, const KRVString& path) {
    auto* list = f.control<QListWidget>(D::id_source_list);
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->text().toStdString() == path.str()) {
            return i;
        }
    }
    return -1;
}

void select_row(KRVForm& f, int row) {
    auto* list = f.control<QListWidget>(D::id_source_list);
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(row);
}

// A key track "K" with a ratioed key at frame 5 (value 3) and a source
// track "S" rising from 10 at frame 1 to 40 at frame 20.
struct RatioSheet : TrackSheet {
    explicit RatioSheet(int elements = 1, KRVScene* scene = nullptr) : TrackSheet(40, scene) {
        RatioPanel::install();
        source = add(new NumericSubColumn(elements), "S");
        std::vector<double> low(elements, 10.0), high(elements, 40.0);
        // The mode set on the first key governs the frames up to the key at 20, so the source has
        // different values at frames 1 and 5.
        key_at(source, 1, low)->set_mode(interp_inbetween);
        key_at(source, 20, high);
        track = add(new NumericSubColumn(elements), "K");
        key = key_at(track, 5, std::vector<double>(elements, 3.0));
        // Has to come before any use of data(), since the tests read and write the key's ratio
        // data straight away.
        key->set_is_ratioed(true);
        refresh();
    }
    RatioKeyCellData* data() const { return key->inq_ratio_data(); }
    // Reads the stored ratio, not the dialog's text, so a test can tell what was applied from what
    // was merely typed.
    double ratio(int e = 0) const { return data()->inq_ratio_value().inq_element(e); }
    double lock(int e = 0) const { return data()->inq_lock_value().inq_element(e); }

    NumericSubColumn* source = nullptr;
    NumericSubColumn* track = nullptr;
    NumericKeyCell* key = nullptr;
};

}  // namespace

TEST(RatioPanel, FieldsFollowTheElementCountAndExtraTextsAreIgnored) {
    struct Case {
        int elements;
        std::vector<bool> shown;  // X, Y, Z
    };
    for (const Case& c : {Case{1, {true, false, false}}, Case{2, {true, true, false}},
                          Case{3, {true, true, true}}}) {
        SCOPED_TRACE(c.elements);
        RatioSheet s(c.elements);
        const int ratio_ids[] = {D::id_ratio_x, D::id_ratio_y, D::id_ratio_z};
        const int lock_ids[] = {D::id_lock_x, D::id_lock_y, D::id_lock_z};
        // The script is queued before the panel is run and works the dialog while run_on has it
        // open. Returning true answers OK, returning false answers Cancel.
        s.harness.queue_dialog_answer([&](KRVForm& f) {
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(text(f, ratio_ids[i]), c.shown[i] ? "1" : "");
                EXPECT_EQ(text(f, lock_ids[i]).empty(), !c.shown[i]);
                EXPECT_EQ(f.find_control(ratio_ids[i])->isEnabled(), c.shown[i]);
                // Setting the text works on disabled fields too, so with one element the Y and Z
                // fields also hold "4". The order check after the run shows that those extra texts
                // did not lengthen the stored ratio.
                type(f, ratio_ids[i], "4");
            }
            return true;
        });
        RatioPanel::run_on(s.data());
        ASSERT_EQ(s.data()->inq_order(), c.elements);
        for (int i = 0; i < c.elements; ++i) {
            EXPECT_DOUBLE_EQ(s.ratio(i), 4.0);
        }
    }
}

TEST(RatioPanel, TheKeyPageButtonRunsThePanelOnTheSelectedKey) {
    RatioSheet s;
    auto* inspector = NumericKeyCellSubInspector::inq_inspector();
    KRVLinkedList keys(false);
    keys.add(s.key);
    inspector->set_key_list(keys);
    s.harness.queue_dialog_answer([](KRVForm& f) {
        type(f, D::id_ratio_x, "2.5");
        return true;
    });
    inspector->open_ratio_panel();
    // The inspector is shared between tests, so it must not keep a key of this sheet.
    inspector->set_key_list(KRVLinkedList(false));
    // The title of the last question asked proves that the button really opened the panel, rather
    // than changing the key by another route.
    EXPECT_EQ(s.harness.ui().inq_questions().back().title, KRVString("Ratio Panel"));
    EXPECT_DOUBLE_EQ(s.ratio(), 2.5);
    EXPECT_EQ(s.undo_label(), KRVString("Apply Ratio Values"));
}

TEST(RatioPanel, LockFrameIsShownAndTypedAfterTheStartTrim) {
    // Declared before the sheet, so the trim is in force while the sheet is built and until it is
    // destroyed. With a trim of 10, the stored frame 25 is shown as 25 - 10 = 15, and a typed 20
    // is stored as 20 + 10 = 30.
    TrimOnlySceneServices services(10);
    RatioSheet s(1, token_scene());
    s.data()->set_lock_frame(25);
    s.harness.queue_dialog_answer([](KRVForm& f) {
        EXPECT_EQ(text(f, D::id_lock_frame), "15");
        type(f, D::id_lock_frame, "20");
        return true;
    });
    RatioPanel::run_on(s.data());
    EXPECT_EQ(s.data()->inq_lock_frame(), 30);
}

TEST(RatioPanel, SourceListWarnsAboutAnotherDimensionAndKeepsTheChoice) {
    RatioSheet s;
    auto* angle = s.add(new AngleSubColumn(), "A", 10);
    s.harness.queue_dialog_answer([&](KRVForm& f) {
        const int same = list_row_of(f, s.source->inq_header_path());
        const int other = list_row_of(f, angle->inq_header_path());
        // A key's own track is not offered as its source.
        EXPECT_EQ(list_row_of(f, s.track->inq_header_path()), -1) << "the key's own track";
        EXPECT_GE(same, 0);
        EXPECT_GE(other, 0);
        // The matching source is chosen first and must raise no alert, so the single warning
        // expected later can come only from the angle column.
        select_row(f, same);
        EXPECT_TRUE(s.alerts().empty());
        select_row(f, other);
        EXPECT_EQ(s.alerts(), std::vector<std::string>{"WARNING Selected source column is of a "
                                                       "different type to the ratioed keyCell"});
        EXPECT_EQ(f.control<QListWidget>(D::id_source_list)->currentRow(), other);
        return true;
    });
    RatioPanel::run_on(s.data());
    // The warning does not block the choice: OK still stores the angle column as the source.
    EXPECT_EQ(s.data()->inq_source_column(), angle);
}

TEST(RatioPanel, ApplyRecordsAStepAndTheKeyFollowsTheSource) {
    RatioSheet s;
    s.harness.queue_dialog_answer([&](KRVForm& f) {
        select_row(f, list_row_of(f, s.source->inq_header_path()));
        type(f, D::id_ratio_x, "2");
        type(f, D::id_lock_x, "7");
        type(f, D::id_lock_frame, "1");
        // Apply writes to the key and records its step while the dialog is still open, so the
        // label can be checked from inside the script.
        click_ratio_panel(f, D::id_apply);
        EXPECT_EQ(s.undo_label(), KRVString("Apply Ratio Values"));
        EXPECT_EQ(text(f, D::id_ratio_x), "2") << "the dialog shows what was applied";
        return false;  // Cancel keeps what Apply did
    });
    RatioPanel::run_on(s.data());
    EXPECT_EQ(s.undo_label(), KRVString("Apply Ratio Values"));
    EXPECT_EQ(s.data()->inq_source_column(), s.source);
    EXPECT_EQ(s.data()->inq_lock_frame(), 1);
    // offset + ratio x source, with the offset keeping the lock value at the
    // lock frame.
    const double s1 = s.source->inq_value(1).inq_element(0);
    const double s5 = s.source->inq_value(5).inq_element(0);
    // With equal source values the expected result would be 7 whatever the ratio, and the check
    // below would prove nothing.
    ASSERT_NE(s1, s5);
    // The source is 10 at frame 1, so the offset is 7 - 2 x 10 = -13. If the source were 16 at
    // frame 5, the key would be -13 + 2 x 16 = 19, the same as 7 + 2 x (16 - 10).
    EXPECT_NEAR(RatioSheet::value_of(s.key), 7.0 + 2.0 * (s5 - s1), 1e-9);

    // One undo brings back the ratio and the source together, as one Apply is one step.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_DOUBLE_EQ(s.ratio(), 1.0);
    EXPECT_EQ(s.data()->inq_source_column(), nullptr);
}

TEST(RatioPanel, RevertShowsTheStoredValuesAndCancelAppliesNothing) {
    RatioSheet s;
    // Traced through: 5 is typed and reverted to the stored 1; 6 is applied; 8 is reverted to 6,
    // now the stored value; 9 is typed and dropped by Cancel. The key ends at 6.
    s.harness.queue_dialog_answer([](KRVForm& f) {
        type(f, D::id_ratio_x, "5");
        click_ratio_panel(f, D::id_revert);
        EXPECT_EQ(text(f, D::id_ratio_x), "1");
        type(f, D::id_ratio_x, "6");
        click_ratio_panel(f, D::id_apply);
        type(f, D::id_ratio_x, "8");
        click_ratio_panel(f, D::id_revert);
        EXPECT_EQ(text(f, D::id_ratio_x), "6") << "after an Apply, the applied values";
        type(f, D::id_ratio_x, "9");
        return false;
    });
    RatioPanel::run_on(s.data());
    EXPECT_DOUBLE_EQ(s.ratio(), 6.0);
}

TEST(RatioPanel, EachApplyUndoesToTheValuesJustBeforeIt) {
    RatioSheet s;
    // Two Applies in one dialog session make two steps, taking the ratio from 1 to 2 and from 2 to
    // 3. Each step must hold the values from just before its own Apply; if it held those from when
    // the dialog opened, the first undo would jump from 3 straight to 1.
    s.harness.queue_dialog_answer([](KRVForm& f) {
        type(f, D::id_ratio_x, "2");
        click_ratio_panel(f, D::id_apply);
        type(f, D::id_ratio_x, "3");
        click_ratio_panel(f, D::id_apply);
        return false;
    });
    RatioPanel::run_on(s.data());
    ASSERT_DOUBLE_EQ(s.ratio(), 3.0);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_DOUBLE_EQ(s.ratio(), 2.0);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_DOUBLE_EQ(s.ratio(), 1.0);
    ASSERT_TRUE(s.mngr.redo());
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_DOUBLE_EQ(s.ratio(), 3.0);
}

TEST(RatioPanel, UnreadableTextsKeepTheStoredValues) {
    struct Case {
        int id;
        const char* typed;
    };
    // A text must be readable as a whole: "2x" is refused despite its leading digit, and the lock
    // frame also refuses "2.5", as it takes whole numbers. An empty field counts as unreadable,
    // not as zero.
    for (const Case& c :
         {Case{D::id_ratio_x, "x1"}, Case{D::id_ratio_x, ""}, Case{D::id_ratio_x, "2x"},
          Case{D::id_lock_x, "abc"}, Case{D::id_lock_frame, "z"}, Case{D::id_lock_frame, "2.5"}}) {
        SCOPED_TRACE(c.typed);
        RatioSheet s;
        // The stored ratio differs from the 1 a new key starts with, so a kept value cannot be
        // mistaken for a reset one.
        s.data()->set_ratio_value(Vector{2.0});
        s.data()->set_lock_value(Vector{4.0});
        s.data()->set_lock_frame(6);
        std::string shown_before;
        s.harness.queue_dialog_answer([&](KRVForm& f) {
            shown_before = text(f, c.id);
            type(f, c.id, c.typed);
            click_ratio_panel(f, D::id_apply);
            // Apply also rewrites the field, so the unreadable text does not stay on show beside a
            // different stored value.
            EXPECT_EQ(text(f, c.id), shown_before) << "the field shows the kept value";
            return false;
        });
        RatioPanel::run_on(s.data());
        EXPECT_DOUBLE_EQ(s.ratio(), 2.0);
        EXPECT_DOUBLE_EQ(s.lock(), 4.0);
        EXPECT_EQ(s.data()->inq_lock_frame(), 6);
    }
}

TEST(RatioPanel, UnitsChoiceRewritesTheLockValuesInTheChosenUnit) {
    RatioSheet s;
    s.data()->set_lock_value(Vector{30.0});
    s.harness.queue_dialog_answer([](KRVForm& f) {
        const std::string before = text(f, D::id_lock_x);
        f.set_index(D::id_units, 1);  // inches
        // QComboBox sends activated when the user picks an entry, not when the index is set from
        // code, so the script emits it by hand.
        emit f.control<QComboBox>(D::id_units)->activated(1);
        EXPECT_EQ(f.inq_index(D::id_units), 1);
        EXPECT_NE(text(f, D::id_lock_x), before);
        return false;
    });
    RatioPanel::run_on(s.data());
    // The list index and the stored unit are numbered differently: index 1 is stored as 2. The
    // unit is kept even though the script answers Cancel.
    EXPECT_EQ(static_cast<int>(s.data()->inq_unit_type()), 2);
    // Only the text in the field is converted to the new unit; the stored lock value stays at 30.
    EXPECT_DOUBLE_EQ(s.lock(), 30.0) << "a unit change alone changes no value";
}
