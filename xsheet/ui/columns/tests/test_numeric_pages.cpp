// The numeric inspector pages: the column page (display type, unit and
// decimal places), the key page (value text, ratio flag, ratio panel), the
// move column page, and the parameter graph window hook. Controls are
// worked as the user would (clicks, list choices, leaving a field).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <string>
#include <vector>

#include "platform/krvlib/KRVUnitType.h"
#include "platform/krvlib/Vector.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NumericTSubColumn.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/MoveColumnSubInspector_qt.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"
#include "xsheet/ui/columns/NumericGraphWindow.h"
#include "xsheet/ui/columns/NumericKeyCellSubInspector_qt.h"
#include "xsheet/ui/columns/tests/NumericKeyTestSupport.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// Setting the text from code does not finish the edit. The focus-out event is sent straight to the
// field, so it acts as if the user had left it, even when the page is not shown or does not have
// the focus.
void leave_field(KRVForm* form, int id, const char* text) {
    auto* edit = form->control<QLineEdit>(id);
    ASSERT_NE(edit, nullptr);
    edit->setText(text);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(edit, &out);
}

void choose(KRVForm* form, int id, int index) {
    auto* box = form->control<QComboBox>(id);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, so it is emitted by hand after
    // setCurrentIndex. This also reports choosing the entry that is already shown, which the page
    // must take without recording a step.
    emit box->activated(index);
}

void click(KRVForm* form, int id) {
    auto* button = form->control<QAbstractButton>(id);
    ASSERT_NE(button, nullptr);
    button->click();
}

// A control that is not on the page reads as unchecked.
bool checked(KRVForm* form, int id) {
    auto* button = form->control<QAbstractButton>(id);
    return button && button->isChecked();
}

// A missing list gives an empty result, which fails the caller's comparison instead of crashing.
std::vector<std::string> items(KRVForm* form, int id) {
    std::vector<std::string> out;
    auto* box = form->control<QComboBox>(id);
    for (int i = 0; box && i < box->count(); ++i) {
        out.push_back(box->itemText(i).toStdString());
    }
    return out;
}

// Expected entries come from the same unit name lookup, so the tests check which units are listed
// and in what order, not how their names are spelled.
std::string unit_name(int unit) {
    return inq_name_for_unit(unit).str();
}

// Numeric tracks in a sheet with the pointer tool, their displays inspected
// by the column page; keys selected are inspected by the key page.
struct PagesSheet : NumericToolSheet {
    PagesSheet() = default;
    // Both inspectors are shared and reached through static calls. The destructor body runs before
    // the members and the base sheet are destroyed, so the lists are emptied while the displays
    // and keys in them still exist.
    ~PagesSheet() {
        column_inspector()->set_col_list(KRVLinkedList(false));
        key_inspector()->set_key_list(KRVLinkedList(false));
    }
    // Puts a track in the sheet and remembers it for inspect_tracks, which lists only tracks added
    // this way. The track must be initialised before its unit is set and the displays are made.
    // Percentage tracks start on unit 9 and others on 6, so the unit tests know where they begin.
    NumericSubColumn* add(NumericSubColumn* track) {
        track->init_after_construction();
        track->set_unit_type(track->is_percentage_column() ? 9 : 6);
        numbers->add_sub_column(track, nullptr);
        display->update_display_columns();
        refresh();
        tracks.push_back(track);
        return track;
    }
    void inspect_tracks() {
        KRVLinkedList list(false);
        for (NumericSubColumn* t : tracks) {
            list.add(t->inq_display_graphic());
        }
        column_inspector()->set_col_list(list);
    }
    // The key page is given the model keys themselves, whereas the column page is given the
    // tracks' displays.
    void inspect_keys(std::initializer_list<KeyCell*> keys) {
        KRVLinkedList list(false);
        for (KeyCell* k : keys) {
            list.add(k);
        }
        key_inspector()->set_key_list(list);
    }
    static NumericColumnSubInspector* column_inspector() {
        return NumericColumnSubInspector::inq_inspector();
    }
    static NumericKeyCellSubInspector* key_inspector() {
        return NumericKeyCellSubInspector::inq_inspector();
    }
    KRVForm* column_page() { return column_inspector()->inq_form(); }
    KRVForm* key_page() { return key_inspector()->inq_form(); }

    KRVAppTestHarness harness;
    std::vector<NumericSubColumn*> tracks;
};

using ColumnPage = NumericColumnSubInspector;
using KeyPage = NumericKeyCellSubInspector;

}  // namespace

TEST(NumericColumnPage, DisplayTypeShowsOnItsThreeControlsAndIsWrittenBack) {
    PagesSheet s;
    NumericSubColumn* track = s.add(new NumericSubColumn(1));
    s.inspect_tracks();
    // In 212 the hundreds digit picks the list entry, one less than the digit, so index 1. The
    // tens digit 1 is no increment, and the units digit 2 is keys only. The type is set through
    // the inspector, so show_all is called to bring the controls up to date.
    PagesSheet::column_inspector()->set_display_type(212);
    s.column_inspector()->show_all();
    KRVForm* page = s.column_page();
    EXPECT_TRUE(checked(page, ColumnPage::id_keys_only));
    EXPECT_FALSE(checked(page, ColumnPage::id_keys_and_inbetweens));
    EXPECT_TRUE(checked(page, ColumnPage::id_no_increment));
    ASSERT_EQ(page->inq_index(ColumnPage::id_display_type), 1);
    EXPECT_EQ(items(page, ColumnPage::id_display_type)[1], "Values Only");

    // These three actions choose what the page already shows. The type must stay 212, and the
    // single undo below must reach 111 with nothing left to undo.
    click(page, ColumnPage::id_no_increment);
    click(page, ColumnPage::id_keys_only);
    choose(page, ColumnPage::id_display_type, 1);
    EXPECT_EQ(PagesSheet::numeric_display(track)->inq_display_type(), 212);
    EXPECT_EQ(s.undo_label(), KRVString("display change"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_FALSE(s.mngr.can_undo(nullptr)) << "pressing the shown choices again recorded nothing";
    EXPECT_EQ(PagesSheet::numeric_display(track)->inq_display_type(), 111);
    s.column_inspector()->show_all();

    // Each control changes its own digit.
    struct Case {
        int id;
        int type;
    };
    // The clicks build on each other, starting from the 111 the undo restored: the tens digit
    // becomes 3 for 131, then the units digit 2 for 132. List entry 3 then makes the hundreds
    // digit 4, giving 432.
    for (const Case& c :
         {Case{ColumnPage::id_from_previous_frame, 131}, Case{ColumnPage::id_keys_only, 132}}) {
        click(page, c.id);
        EXPECT_EQ(PagesSheet::numeric_display(track)->inq_display_type(), c.type);
    }
    choose(page, ColumnPage::id_display_type, 3);
    EXPECT_EQ(PagesSheet::numeric_display(track)->inq_display_type(), 432);
}

TEST(NumericColumnPage, DecimalPlacesAreClampedWhenTheFieldIsLeft) {
    struct Case {
        const char* typed;
        int precision;
    };
    // Values outside 0 to 25 are brought to the nearer limit, and text that is no number leaves
    // the track's starting 2 places.
    for (const Case& c : {Case{"30", 25}, Case{"4", 4}, Case{"-3", 0}, Case{"abc", 2}}) {
        SCOPED_TRACE(c.typed);
        PagesSheet s;
        NumericSubColumn* track = s.add(new NumericSubColumn(1));
        s.inspect_tracks();
        leave_field(s.column_page(), ColumnPage::id_decimal_places, c.typed);
        EXPECT_EQ(track->inq_precision(), c.precision);
        // Only a real change leaves a step whose label can be checked; for "abc" the precision is
        // still 2.
        if (c.precision != 2) {
            EXPECT_EQ(s.undo_label(), KRVString("precision change"));
        }
        // The field is rewritten with what was stored, so after typing 30 it reads 25, and after
        // "abc" it is back at 2.
        EXPECT_EQ(s.column_page()->inq_text(ColumnPage::id_decimal_places).str(),
                  std::to_string(c.precision));
    }
}

// Three tracks whose last one differs: the page shows no shared decimal
// places and no display choice; leaving the empty field changes no track,
// and typing a number there sets all three as one step.
TEST(NumericColumnPage, TracksThatDifferShowNoValueOfTheirOwn) {
    PagesSheet s;
    for (int i = 0; i < 3; ++i) {
        s.add(new NumericSubColumn(1));
    }
    // Only the third track is changed, so the page has to look past the two that agree.
    s.tracks[2]->set_precision(3);
    PagesSheet::numeric_display(s.tracks[2])->set_display_type(311);
    s.inspect_tracks();
    s.column_inspector()->show_all();
    KRVForm* page = s.column_page();
    EXPECT_EQ(page->inq_text(ColumnPage::id_decimal_places).str(), "");
    // -1 means that no list entry is chosen. Neither of the two buttons checked below is pressed
    // either.
    EXPECT_EQ(page->inq_index(ColumnPage::id_display_type), -1);
    EXPECT_FALSE(checked(page, ColumnPage::id_keys_only));
    EXPECT_FALSE(checked(page, ColumnPage::id_keys_and_inbetweens));

    leave_field(page, ColumnPage::id_decimal_places, "");
    EXPECT_EQ(s.tracks[0]->inq_precision(), 2);
    EXPECT_EQ(s.tracks[2]->inq_precision(), 3);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));

    // The first two tracks already have 2 places. The third goes from 3 to 2, which is enough to
    // record a step, and the field can then show the shared value.
    leave_field(page, ColumnPage::id_decimal_places, "2");
    EXPECT_EQ(s.tracks[2]->inq_precision(), 2);
    EXPECT_EQ(s.undo_label(), KRVString("precision change"));
    EXPECT_EQ(page->inq_text(ColumnPage::id_decimal_places).str(), "2");
}

TEST(NumericColumnPage, UnitListHoldsTheAllowedUnitsWithTheirNumbers) {
    {
        PagesSheet s;
        NumericSubColumn* scale = s.add(new ScaleSubColumn());
        s.inspect_tracks();
        s.column_inspector()->show_all();
        KRVForm* page = s.column_page();
        EXPECT_EQ(items(page, ColumnPage::id_unit),
                  (std::vector<std::string>{unit_name(6), unit_name(9)}));
        // A scale track starts on unit 9 here, which is the second of the two entries.
        EXPECT_EQ(page->inq_index(ColumnPage::id_unit), 1);
        // Entry 0 stands for unit 6 and entry 1 for unit 9, so the page must translate the
        // position into the unit number that belongs to the entry.
        choose(page, ColumnPage::id_unit, 0);
        EXPECT_EQ(scale->inq_unit_type(), 6);
        choose(page, ColumnPage::id_unit, 1);
        EXPECT_EQ(scale->inq_unit_type(), 9) << "the entry's unit, not its place in the list";
        EXPECT_EQ(s.undo_label(), KRVString("unit change"));
    }
    {
        PagesSheet s;
        s.add(new ScaleSubColumn());
        s.add(new NumericSubColumn(1));
        s.inspect_tracks();
        // The plain track allows 6 but not 9, so adding it takes 9 off the list even though the
        // scale track is on that unit.
        s.column_inspector()->show_all();
        EXPECT_EQ(items(s.column_page(), ColumnPage::id_unit),
                  (std::vector<std::string>{unit_name(6)}));
    }
}

TEST(NumericKeyPage, ValueTextOfOneAndTwoElementKeys) {
    struct Case {
        int elements;
        std::vector<double> values;
        const char* shown;
        const char* typed;
        std::vector<double> after;
    };
    // Two-element keys are shown as two numbers with a blank between them, and extra blanks in
    // typed text are ignored. The text must give as many numbers as the key has elements: "34" is
    // one number, so it changes neither value.
    const Case cases[] = {
        {1, {1.5}, "1.50", "12.25", {12.25}},
        {1, {1.5}, "1.50", "abc", {1.5}},
        {2, {3.0, 4.0}, "3.00 4.00", "3 4.5", {3.0, 4.5}},
        {2, {3.0, 4.0}, "3.00 4.00", "  7   8 ", {7.0, 8.0}},
        {2, {3.0, 4.0}, "3.00 4.00", "34", {3.0, 4.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        PagesSheet s;
        // Two values: a T track's key.
        NumericSubColumn* track =
            s.add(c.elements == 2 ? new NumericTSubColumn() : new NumericSubColumn(1));
        NumericKeyCell* key = s.key_at(track, 3, c.values);
        s.inspect_keys({key});
        KRVForm* page = s.key_page();
        EXPECT_EQ(page->inq_text(KeyPage::id_value).str(), c.shown);
        EXPECT_FALSE(page->control<QLineEdit>(KeyPage::id_value)->isReadOnly());
        leave_field(page, KeyPage::id_value, c.typed);
        for (int e = 0; e < c.elements; ++e) {
            EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key, e), c.after[e]) << e;
        }
        // Text that was refused must leave the undo list empty as well as the values untouched.
        if (c.after != c.values) {
            EXPECT_EQ(s.undo_label(), KRVString("number edit"));
        } else {
            EXPECT_FALSE(s.mngr.can_undo(nullptr));
        }
    }
}

TEST(NumericKeyPage, KeysWhoseValueCannotBeTypedAreReadOnly) {
    for (const char* what : {"three elements", "ratioed", "two keys"}) {
        SCOPED_TRACE(what);
        PagesSheet s;
        // Compared as strings, because comparing two char pointers would compare addresses and not
        // the words.
        const bool three = std::string(what) == "three elements";
        NumericSubColumn* track = s.add(new NumericSubColumn(three ? 3 : 1));
        NumericKeyCell* key = s.key_at(track, 3, {1.0, 2.0, 3.0});
        NumericKeyCell* other = s.key_at(track, 7, {5.0, 5.0, 5.0});
        if (std::string(what) == "ratioed") {
            key->set_is_ratioed(true);
        }
        if (std::string(what) == "two keys") {
            s.inspect_keys({key, other});
        } else {
            s.inspect_keys({key});
        }
        KRVForm* page = s.key_page();
        EXPECT_TRUE(page->control<QLineEdit>(KeyPage::id_value)->isReadOnly());
        const double before = NumericToolSheet::value_of(key);
        // The inspector is called directly, past the read-only field, so its own refusal is tested
        // too. One text has three numbers and the other has one, so in each case one of them fits
        // the key's element count and still must not be stored.
        PagesSheet::key_inspector()->set_value_text("9 9 9");
        PagesSheet::key_inspector()->set_value_text("9");
        EXPECT_DOUBLE_EQ(NumericToolSheet::value_of(key), before);
        EXPECT_FALSE(s.mngr.can_undo(nullptr));
    }
}

TEST(NumericKeyPage, RatioFlagIsOneStepEachWayAndUndoKeepsTheData) {
    PagesSheet s;
    NumericSubColumn* source = s.add(new NumericSubColumn(1));
    NumericSubColumn* track = s.add(new NumericSubColumn(1));
    NumericKeyCell* key = s.key_at(track, 3, {1.0});
    s.inspect_keys({key});
    KRVForm* page = s.key_page();

    click(page, KeyPage::id_ratioed);
    ASSERT_TRUE(key->inq_is_ratioed());
    EXPECT_EQ(s.undo_label(), KRVString("SetKey Ratio'd"));
    EXPECT_TRUE(page->inq_check(KeyPage::id_ratioed));
    EXPECT_TRUE(page->control<QLineEdit>(KeyPage::id_value)->isReadOnly());
    // The data exists only once the key is ratioed. Recognisable values are written straight into
    // it without an undo step of their own, so the two undos below meet just the un-ratio and the
    // ratio.
    RatioKeyCellData* data = key->inq_ratio_data();
    data->set_source_column(source);
    data->set_ratio_value(Vector{2.0});
    data->set_lock_value(Vector{1.0});

    click(page, KeyPage::id_ratioed);
    EXPECT_FALSE(key->inq_is_ratioed());
    EXPECT_EQ(s.undo_label(), KRVString("Set Key UnRatio'd"));

    // Undoing the un-ratio brings back what the key was ratioed with.
    ASSERT_TRUE(s.mngr.undo());
    // A key given fresh ratio data would pass this check but fail the three below, which look for
    // the source track and the values 2.0 and 1.0 set earlier.
    ASSERT_TRUE(key->inq_is_ratioed());
    EXPECT_EQ(key->inq_ratio_data()->inq_source_column(), source);
    EXPECT_DOUBLE_EQ(key->inq_ratio_data()->inq_ratio_value().inq_element(0), 2.0);
    EXPECT_DOUBLE_EQ(key->inq_ratio_data()->inq_lock_value().inq_element(0), 1.0);

    // Undoing the ratio takes the data off; redoing puts the same back.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_FALSE(key->inq_is_ratioed());
    ASSERT_TRUE(s.mngr.redo());
    ASSERT_TRUE(key->inq_is_ratioed());
    EXPECT_EQ(key->inq_ratio_data()->inq_source_column(), source);

    // Asking for what the key already is records nothing.
    PagesSheet::key_inspector()->set_ratioed(true);
    EXPECT_EQ(s.undo_label(), KRVString("SetKey Ratio'd"));
    // The label alone could not show this, since a second ratio step would carry the same one. The
    // un-ratio step can still be redone, which it could not be if a new step had been recorded
    // after the undo.
    EXPECT_TRUE(s.mngr.can_redo(nullptr));
}

TEST(NumericKeyPage, RatioPanelRunsOnTheKeysDataOnly) {
    // The runner below keeps a reference to this list and is stored in a static place, so it has
    // to be taken off before the test returns.
    std::vector<RatioKeyCellData*> runs;
    NumericKeyCellSubInspector_PBC::set_ratio_panel_runner(
        [&runs](RatioKeyCellData* data) { runs.push_back(data); });
    PagesSheet s;
    NumericSubColumn* track = s.add(new NumericSubColumn(1));
    NumericKeyCell* key = s.key_at(track, 3, {1.0});
    s.inspect_keys({key});
    // The key has no ratio data yet, so the click must not reach the runner at all.
    click(s.key_page(), KeyPage::id_ratio_panel);
    EXPECT_TRUE(runs.empty()) << "a key without ratio data";
    key->set_is_ratioed(true);
    click(s.key_page(), KeyPage::id_ratio_panel);
    // Exactly one run is expected, and it must get the key's own data object, not a copy.
    EXPECT_EQ(runs, std::vector<RatioKeyCellData*>{key->inq_ratio_data()});
    // Left registered, the runner would write to a list that no longer exists the next time the
    // panel button is pressed.
    NumericKeyCellSubInspector_PBC::set_ratio_panel_runner(nullptr);
}

namespace {

// Stands in for the graph window and only remembers the last column and whether it is shown, so
// the test can read what the inspector asked for without opening a window.
struct FakeGraph : NumericGraphWindow {
    void set_column(NumericSubColumn* c) override { column = c; }
    void order_front() override { visible = true; }
    void order_out() override { visible = false; }
    bool is_visible() const override { return visible; }
    NumericSubColumn* column = nullptr;
    bool visible = false;
};

}  // namespace

TEST(ParameterGraphHook, OpensOnceWithTheGraphColumnAndFollowsTheSelection) {
    PagesSheet s;
    NumericSubColumn* x = s.add(new NumericSubColumn(1));
    NumericSubColumn* t = s.add(new NumericSubColumn(2));
    NumericKeyCell* x_key = s.key_at(x, 3, {1.0});
    NumericKeyCell* t_key = s.key_at(t, 3, {1.0, 2.0});
    s.inspect_tracks();
    NumericColumnSubInspector* inspector = PagesSheet::column_inspector();
    // The parameter graph registers the real window; this test puts its own.
    const NumericColumnSubInspector_PBC::GraphWindowMaker registered =
        NumericColumnSubInspector_PBC::inq_graph_window_maker();
    NumericColumnSubInspector_PBC::set_graph_window_maker(nullptr);
    // The inspector is shared and keeps its window once made, so one may already be there. The
    // case without a window is tried only when it is not.
    if (!inspector->inq_graph_window()) {
        // Without a window registered the button opens nothing.
        click(s.column_page(), ColumnPage::id_parameter_graph);
        EXPECT_EQ(inspector->inq_graph_window(), nullptr);
    }
    std::vector<std::string> names;
    // Notes the name on each call, so that names shows both what was asked for and how many times
    // a window was made.
    NumericColumnSubInspector_PBC::set_graph_window_maker([&names](const char* name) {
        names.emplace_back(name);
        return new FakeGraph();
    });
    click(s.column_page(), ColumnPage::id_parameter_graph);
    auto* graph = dynamic_cast<FakeGraph*>(inspector->inq_graph_window());
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(names, std::vector<std::string>{"ParameterGraphPanel"});
    EXPECT_TRUE(graph->visible);
    // Of the two inspected tracks, t has two elements and cannot be the graph's column, which
    // leaves x.
    EXPECT_EQ(graph->column, x) << "the one one-element track";

    // With no candidate among the tracks, the one selected key's track.
    KRVLinkedList only_t(false);
    only_t.add(t->inq_display_graphic());
    inspector->set_col_list(only_t);
    // The key is selected on its display and also put in the key page's list.
    NumericToolSheet::shown(x_key)->set_selected(true);
    s.inspect_keys({x_key});
    click(s.key_page(), KeyPage::id_parameter_graph);
    EXPECT_EQ(graph->column, x);
    // Two keys are now selected, but t_key belongs to a two-element track and does not count, so
    // x_key is still the one candidate.
    NumericToolSheet::shown(t_key)->set_selected(true);
    inspector->refresh_parameter_graph(true);
    EXPECT_EQ(graph->column, x) << "the T key gives no candidate";
    NumericKeyCell* second = s.key_at(x, 8, {2.0});
    // Now two keys of one-element tracks are selected. Both lie on x, yet the rule counts keys and
    // not tracks, so the graph is given no column.
    NumericToolSheet::shown(second)->set_selected(true);
    inspector->refresh_parameter_graph(true);
    EXPECT_EQ(graph->column, nullptr) << "two keys give none";

    inspector->refresh_parameter_graph(false);
    EXPECT_FALSE(graph->visible);
    // A mark set by hand. Two candidate keys are still selected, so a refresh that reached the
    // window would set the column to null; finding x afterwards shows that the hidden window was
    // skipped.
    graph->column = x;
    inspector->refresh_parameter_graph(true);
    EXPECT_EQ(graph->column, x) << "a hidden window is left alone";
    // Opening again must show the window made before, so the maker's list of names stays at one
    // entry.
    click(s.column_page(), ColumnPage::id_parameter_graph);
    EXPECT_EQ(names.size(), 1U) << "made once";
    // Puts back the maker found at the start. The test's own maker refers to names, which goes
    // away when the test returns.
    NumericColumnSubInspector_PBC::set_graph_window_maker(registered);
}

TEST(MoveColumnPage, ModeButtonsSwitchEveryInspectedMoveColumn) {
    KRVAppTestHarness harness;
    ShownSheet s(20, 0, 0);
    std::vector<MoveColumn*> moves;
    KRVLinkedList extra(false);
    for (int i = 0; i < 2; ++i) {
        auto* move = new MoveColumn();
        move->init_after_construction();
        s.sheet->add_column(move, nullptr);
        moves.push_back(move);
    }
    // The column displays are made here, so only after this can they be read and put in the
    // inspector's list.
    s.display->update_display_columns();
    for (MoveColumn* move : moves) {
        ASSERT_NE(dynamic_cast<DisplayMoveColumn*>(move->inq_display_graphic()), nullptr);
        extra.add(move->inq_display_graphic());
    }
    MoveColumnSubInspector* inspector = MoveColumnSubInspector::inq_inspector();
    inspector->set_lists(KRVLinkedList(false), extra, KRVLinkedList(false));
    KRVForm* page = inspector->inq_form();
    // The radio answer is the position of the pressed button in the group that starts at this id.
    // Two tracks is position 0, which is where new move columns begin.
    EXPECT_EQ(page->inq_radio(MoveColumnSubInspector::id_two_tracks), 0);

    struct Case {
        int id;
        int mode;
        int radio;
    };
    // The order makes each click a real change: the columns start on two tracks, go to one track,
    // then to path, and return to two tracks last.
    for (const Case& c :
         {Case{MoveColumnSubInspector::id_one_track, MoveColumn::COMBINED_MODE, 1},
          Case{MoveColumnSubInspector::id_path, MoveColumn::PATH_MODE, 2},
          Case{MoveColumnSubInspector::id_two_tracks, MoveColumn::SEPARATE_MODE, 0}}) {
        click(page, c.id);
        for (MoveColumn* move : moves) {
            EXPECT_EQ(move->inq_mode(), c.mode);
        }
        EXPECT_EQ(inspector->inq_mode(), c.mode);
        EXPECT_EQ(page->inq_radio(MoveColumnSubInspector::id_two_tracks), c.radio);
        EXPECT_EQ(s.undo_label(), KRVString("change path mode"));
    }
    // Takes the displays off the shared inspector before the sheet is destroyed, and checks that
    // with no column inspected the mode reads 0.
    inspector->set_lists(KRVLinkedList(false), KRVLinkedList(false), KRVLinkedList(false));
    EXPECT_EQ(inspector->inq_mode(), 0);
}
