// Per-layer display preferences: the colour cycle, growing and shrinking,
// the change count, the stream form, and the window's rows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <limits>
#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "zteditdrawui/tools/InkPrefList.h"
#include "zteditdrawui/tools/InkPrefListView.h"
#include "zteditdrawui/tools/InkPrefListWin_qt.h"
#include "zteditdrawui/tools/tests/PaintingTestBasics.h"

namespace {

// Moves each channel halfway to 1, so 0 becomes 0.5, 0.2 becomes 0.6 and 1 stays 1. The tests use
// it as their own calculation of the expected reg-off colour.
KRVColour faded(const KRVColour& c) {
    return KRVColour(c.inq_red() + (1 - c.inq_red()) / 2, c.inq_green() + (1 - c.inq_green()) / 2,
                     c.inq_blue() + (1 - c.inq_blue()) / 2);
}

const KRVColour black(0, 0, 0), red_ink_prefs(1, 0, 0), green_ink_prefs(0, 1, 0),
    blue_ink_prefs(0, 0, 1), cyan(0, 1, 1), magenta(1, 0, 1), yellow(1, 1, 0);

// The cycle has seven colours, so layer 7 is black again and layer 8 red. A new list starts with a
// change count of 1, and a reset to nine layers adds one to it, not nine.
TEST(InkPrefList, ResetFollowsTheColourCycleAndKeepsShrunkColours) {
    InkPrefList list(0);
    EXPECT_EQ(list.inq_num_prefs(), 0);
    EXPECT_EQ(list.inq_change_count(), 1u);
    list.reset(9);
    const KRVColour expected[] = {black,   red_ink_prefs, green_ink_prefs, blue_ink_prefs, cyan,
                                  magenta, yellow,        black,           red_ink_prefs};
    ASSERT_EQ(list.inq_num_prefs(), 9);
    for (int i = 0; i < 9; ++i) {
        const InkPref& p = list.inq_pref_at(i);
        EXPECT_TRUE(p.colour == expected[i]) << i;
        EXPECT_TRUE(p.reg_off_colour == faded(expected[i])) << i;
        EXPECT_TRUE(p.shown && p.reg_off_shown) << i;
    }
    EXPECT_EQ(list.inq_change_count(), 2u);

    // A changed colour beyond the shrunk size comes back when growing.
    InkPrefList five(5);
    // A colour that is not in the cycle, so finding it again after the reset proves that it was
    // kept and not made anew.
    InkPref pref = InkPref::for_colour(KRVColour(0.25, 0.5, 0.75));
    pref.shown = false;
    pref.reg_off_shown = false;
    five.set_pref_at(4, pref);
    // Shrinking lowers the number of preferences in use but keeps the five allocated ones, and
    // growing back to 5 picks up the old entry.
    five.reset(2);
    EXPECT_EQ(five.inq_num_prefs(), 2);
    EXPECT_EQ(five.inq_num_allocated(), 5);
    five.reset(5);
    EXPECT_TRUE(five.inq_pref_at(4).colour == KRVColour(0.25, 0.5, 0.75));
    EXPECT_TRUE(five.inq_pref_at(4).shown);           // reset shows every layer
    EXPECT_FALSE(five.inq_pref_at(4).reg_off_shown);  // but leaves reg-off alone
    // Layer 3 was never changed, so it still has its cycle colour.
    EXPECT_TRUE(five.inq_pref_at(3).colour == blue_ink_prefs);
}

TEST(InkPrefList, OutOfRangeLayersShareABlackPreference) {
    InkPrefList list(3);
    // One below the range, the first index past a list of three, and one far beyond it.
    for (int i : {-1, 3, 100}) {
        const InkPref& p = list.inq_pref_at(i);
        EXPECT_TRUE(p.colour == black) << i;
        EXPECT_TRUE(p.shown && p.reg_off_shown) << i;
        EXPECT_TRUE(p.reg_off_colour == faded(black)) << i;
    }
    // Writing outside the range is ignored: the count stays the same, and the preference that such
    // layers share must not turn red.
    const unsigned before = list.inq_change_count();
    list.set_pref_at(3, InkPref::for_colour(red_ink_prefs));
    list.set_pref_at(-1, InkPref::for_colour(red_ink_prefs));
    EXPECT_EQ(list.inq_change_count(), before);
    EXPECT_TRUE(list.inq_pref_at(3).colour == black);
}

TEST(InkPrefList, ChangeCountRisesOnlyForVisibleChanges) {
    const InkPref base = InkPref::for_colour(green_ink_prefs);  // layer 2's own preference
    InkPref hidden_reg_off = base;
    hidden_reg_off.reg_off_shown = false;
    InkPref hidden_reg_off_other_colour = hidden_reg_off;
    // Differs from hidden_reg_off only in a colour that is not displayed while reg-off is hidden,
    // so going from one to the other must not raise the count.
    hidden_reg_off_other_colour.reg_off_colour = red_ink_prefs;
    InkPref other_reg_off_colour = base;
    other_reg_off_colour.reg_off_colour = red_ink_prefs;
    InkPref not_shown = base;
    not_shown.shown = false;
    const struct {
        const char* what;
        InkPref first, second;
        unsigned rises;
    } cases[] = {
        {"the same value", base, base, 0},
        {"another colour", base, InkPref::for_colour(blue_ink_prefs), 1},
        {"not shown", base, not_shown, 1},
        {"reg-off hidden", base, hidden_reg_off, 1},
        {"reg-off colour while reg-off hidden", hidden_reg_off, hidden_reg_off_other_colour, 0},
        {"reg-off colour while reg-off shown", base, other_reg_off_colour, 1},
    };
    for (const auto& c : cases) {
        InkPrefList list(3);
        list.set_pref_at(2, c.first);
        // Read after the first set, so whatever that one adds to the count does not matter and
        // only the step from first to second is measured.
        const unsigned before = list.inq_change_count();
        list.set_pref_at(2, c.second);
        EXPECT_EQ(list.inq_change_count() - before, c.rises) << c.what;
    }
}

// Of each preference only the main colour survives the stream. The flags and the reg-off colour
// are set to unusual values first, so the test can tell a recomputed value from a stored one.
TEST(InkPrefList, StreamKeepsColoursAndRecomputesTheRest) {
    InkPrefList list(4);
    InkPref pref = InkPref::for_colour(KRVColour(0.2, 0.4, 0.6));
    pref.shown = false;
    pref.reg_off_shown = false;
    pref.reg_off_colour = red_ink_prefs;
    list.set_pref_at(3, pref);
    list.reset(2);  // shrunk: the stream still holds all four

    BinOStream os;
    // Written with the class header and read back through read_owned_from, which returns an object
    // that the caller must delete; the unique_ptr takes care of that.
    os.insert_with_class_hdr(&list);
    KRVIStream is(os.inq_bytes());
    std::unique_ptr<InkPrefList> back(InkPrefList::read_owned_from(is));
    ASSERT_NE(back, nullptr) << is.inq_error_message();
    EXPECT_FALSE(back->inq_read_failed());
    // All four allocated preferences come back in use, although the list had been shrunk to two
    // before it was written.
    EXPECT_EQ(back->inq_num_prefs(), 4);
    // The count starts over at 1 and does not carry on from the list that was written.
    EXPECT_EQ(back->inq_change_count(), 1u);
    const InkPref& p = back->inq_pref_at(3);
    EXPECT_TRUE(p.colour == KRVColour(0.2, 0.4, 0.6));
    // Both flags were false when the list was written, and the reg-off colour was red. Reading
    // shows everything and derives the faded colour from the main one.
    EXPECT_TRUE(p.shown && p.reg_off_shown);
    EXPECT_TRUE(p.reg_off_colour == faded(KRVColour(0.2, 0.4, 0.6)));
    EXPECT_TRUE(back->inq_pref_at(1).colour == red_ink_prefs);
}

TEST(InkPrefList, DamagedStreamsGiveTheDefaults) {
    // Each case writes count as the promised number of colours and then only as many as colours
    // says, all with first_red as their red channel.
    const struct {
        const char* what;
        int count;
        int colours;
        double first_red;
    } damaged[] = {
        {"negative count", -3, 0, 0.0},
        {"count beyond the bytes", 1000000, 1, 0.5},
        {"cut short", 2, 1, 0.5},
        {"a colour that is not a number", 1, 1, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const auto& d : damaged) {
        BinOStream os;
        // Only the body is written, a count and then the colours, with no class header. That is
        // why the list is built straight from the stream below and not through read_owned_from.
        os << d.count;
        for (int i = 0; i < d.colours; ++i) {
            KRVColour c(d.first_red, 0, 0);
            c.storer(os);
        }
        KRVIStream is(os.inq_bytes());
        InkPrefList list(is);
        // A failed read leaves an empty list, not a partial one: in the case cut short the first
        // of two colours is complete, yet nothing stays allocated.
        EXPECT_TRUE(list.inq_read_failed()) << d.what;
        EXPECT_EQ(list.inq_num_prefs(), 0) << d.what;
        EXPECT_EQ(list.inq_num_allocated(), 0) << d.what;
    }
}

TEST(InkPrefListView, SetLayersHidesTheLineLayerAndNamesRows) {
    InkPrefListView view(std::make_unique<InkPrefList>(0));
    int rebuilt = 0;
    // Counts only the calls with a negative previous layer, which is what set_layers sends when
    // the rows have to be rebuilt.
    view.set_listener([&](int previous) { rebuilt += previous < 0; });
    const KRVString names[] = {"Ink", "Paint", "Shadow"};
    view.set_layers(3, names);
    EXPECT_EQ(rebuilt, 1);
    // Layer 0 is the line layer; it is switched off here although a list reset shows every layer.
    EXPECT_FALSE(view.inq_list()->inq_pref_at(0).shown);
    EXPECT_TRUE(view.inq_list()->inq_pref_at(1).shown);
    EXPECT_EQ(view.inq_name(2), KRVString("Shadow"));
    EXPECT_EQ(view.inq_name(3), KRVString());
    EXPECT_TRUE(view.set_current_layer(2));
    // With three layers the last index is 2. The refused call must leave the current layer at 2.
    EXPECT_FALSE(view.set_current_layer(3));
    EXPECT_EQ(view.inq_current_layer(), 2);
    // Layer 2 no longer exists after this, so the current layer falls back to 0, and passing null
    // for the names clears the old ones.
    view.set_layers(2, nullptr);
    EXPECT_EQ(view.inq_current_layer(), 0);
    EXPECT_EQ(view.inq_name(1), KRVString());
    view.set_layers(0, nullptr);
    // With no layers, even index 0 is refused.
    EXPECT_FALSE(view.set_current_layer(0));
}

TEST(InkPrefListWin, OneRowPerLayerEditingThePreferences) {
    // Qt needs an application object before the first widget is created, so this comes before the
    // window.
    tools_qt_app();
    InkPrefListWin win(std::make_unique<InkPrefList>(0));
    EXPECT_FALSE(win.isVisible());
    EXPECT_EQ(win.windowTitle(), QString("InkPrefList"));
    const KRVString names[] = {"Ink", "Paint", "Shadow"};
    win.inq_view()->set_layers(3, names);
    ASSERT_EQ(win.inq_num_rows(), 3);
    EXPECT_EQ(win.inq_row(2).name->text(), QString("Shadow"));
    // The line layer can be the current one, but its show box and colour well are disabled, so its
    // preference cannot be edited from the row.
    EXPECT_TRUE(win.inq_row(0).current->isChecked());
    EXPECT_FALSE(win.inq_row(0).show->isEnabled());
    EXPECT_FALSE(win.inq_row(0).colour->isEnabled());
    EXPECT_TRUE(win.inq_row(2).colour->inq_colour() == green_ink_prefs);

    InkPrefList* list = win.inq_view()->inq_list();
    win.inq_row(2).show->click();
    EXPECT_FALSE(list->inq_pref_at(2).shown);
    // While a layer is hidden its reg-off box is disabled. The layer has to be shown again before
    // the next click on that box, because click() does nothing on a disabled button.
    EXPECT_FALSE(win.inq_row(2).show_reg_off->isEnabled());
    win.inq_row(2).show->click();
    win.inq_row(2).show_reg_off->click();
    EXPECT_TRUE(list->inq_pref_at(2).shown);
    EXPECT_FALSE(list->inq_pref_at(2).reg_off_shown);

    // The link is tested both ways: a click on a row changes the view's current layer, and a
    // change made in the view checks the matching row.
    win.inq_row(1).current->click();
    EXPECT_EQ(win.inq_view()->inq_current_layer(), 1);
    win.inq_view()->set_current_layer(2);
    EXPECT_TRUE(win.inq_row(2).current->isChecked());

    // Fewer layers must also remove the rows that are no longer needed.
    win.inq_view()->set_layers(1, nullptr);
    EXPECT_EQ(win.inq_num_rows(), 1);
    win.show();
    win.close();
    EXPECT_FALSE(win.isVisible());
    EXPECT_NE(win.inq_view(), nullptr);  // closing only hides
}

}  // namespace
