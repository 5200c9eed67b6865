// The numeric tracks' column inspector: common values, the unit rules and
// the undoable unit, display type and precision changes.

#include <gtest/gtest.h>

#include <vector>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "xsheet/model/AngleSubColumn.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/ScaleSubColumn.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/NumericColumnSubInspector_qt.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A sheet whose one column holds the given numeric tracks, all inspected.
struct InspectedSheet : ShownSheet {
    // Order matters here: each track is initialised and added to the column, the sheet then makes
    // its displays, and only after that is inq_display_graphic read to build the inspector's list.
    // Reading it earlier would list tracks that have no display yet.
    explicit InspectedSheet(std::vector<NumericSubColumn*> tracks_in)
        : ShownSheet(20, 0, 0), tracks(std::move(tracks_in)) {
        Column* column = add_model_column(0, "N");
        for (NumericSubColumn* t : tracks) {
            t->init_after_construction();
            column->add_sub_column(t, nullptr);
        }
        display->update_display_columns();
        display->install_contents();
        KRVLinkedList list(false);
        for (NumericSubColumn* t : tracks) {
            list.add(t->inq_display_graphic());
        }
        inspector()->set_col_list(list);
    }
    // The inspector is reached through a static call and is shared by the sheets of these tests,
    // so it is given an empty list here. Otherwise it would go on pointing at displays of a sheet
    // that is being destroyed.
    ~InspectedSheet() { inspector()->set_col_list(KRVLinkedList(false)); }
    static NumericColumnSubInspector_PBC* inspector() {
        return NumericColumnSubInspector::inq_inspector();
    }
    // Gives null when the track's display is missing or of another kind. The first test asserts on
    // that; the later ones dereference the result directly.
    DisplayNumericSubColumn* shown(int i) const {
        return dynamic_cast<DisplayNumericSubColumn*>(tracks[i]->inq_display_graphic());
    }
    std::vector<NumericSubColumn*> tracks;
};

}  // namespace

TEST(NumericColumnInspector, DisplaysAnswerTheSharedInspector) {
    InspectedSheet s({new NumericSubColumn(1)});
    ASSERT_NE(s.shown(0), nullptr);
    EXPECT_EQ(s.shown(0)->inq_column_sub_inspector(), s.inspector());
    // A single one-element track is the one the graph can show. The next test checks that three of
    // them give null.
    EXPECT_EQ(s.inspector()->find_graph_column(), s.tracks[0]);
}

// A value is common only when every inspected track has it: a difference in
// any track, the last one included, shows as -1.
TEST(NumericColumnInspector, CommonValuesLookAtEveryTrack) {
    struct Case {
        const char* name;
        std::vector<int> precisions;
        int common;
    };
    // The odd track stands at each position in turn. {2, 4, 2} catches a check that compares only
    // the first and last tracks, and {2, 2, 3} one that stops before the last.
    const Case cases[] = {
        {"all alike", {3, 3, 3}, 3},
        {"the third differs", {2, 2, 3}, -1},
        {"the second differs", {2, 4, 2}, -1},
        {"the first differs", {5, 2, 2}, -1},
        {"one track", {4}, 4},
    };
    for (const Case& c : cases) {
        std::vector<NumericSubColumn*> tracks;
        for (std::size_t i = 0; i < c.precisions.size(); ++i) {
            tracks.push_back(new NumericSubColumn(1));
        }
        InspectedSheet s(tracks);
        // The precisions are set after the tracks were handed to the inspector, so the common
        // value has to be worked out when it is asked for, not stored when the list is set.
        for (std::size_t i = 0; i < c.precisions.size(); ++i) {
            s.tracks[i]->set_precision(c.precisions[i]);
        }
        EXPECT_EQ(s.inspector()->inq_precision(), c.common) << c.name;
    }
    // Display types and units go by the same rule.
    InspectedSheet s({new NumericSubColumn(1), new NumericSubColumn(1), new NumericSubColumn(1)});
    EXPECT_EQ(s.inspector()->inq_display_type(), 111);
    s.shown(2)->set_display_type(311);
    EXPECT_EQ(s.inspector()->inq_display_type(), -1);
    // The common unit is read first and must be positive; if the tracks already differed, the -1
    // below would prove nothing. The third track then takes 7 if that unit is 6 and 6 otherwise,
    // so it differs whatever the default is.
    const int unit = s.inspector()->inq_unit();
    ASSERT_GT(unit, 0);
    s.tracks[2]->set_unit_type(unit == 6 ? 7 : 6);
    EXPECT_EQ(s.inspector()->inq_unit(), -1);
    // Three one-element tracks: no single graph column.
    EXPECT_EQ(s.inspector()->find_graph_column(), nullptr);
}

// New tracks start at 2 places. 30 is stored as 25, the upper limit, and 5 as it is, each as a
// step. Setting 2 again records nothing, and -1, which is also the answer for tracks that differ,
// leaves the tracks at 2.
TEST(NumericColumnInspector, PrecisionIsClampedAndOneStep) {
    struct Case {
        int typed;
        int stored;
        bool step;
    };
    for (const Case& c :
         {Case{30, 25, true}, Case{5, 5, true}, Case{2, 2, false}, Case{-1, 2, false}}) {
        SCOPED_TRACE(c.typed);
        InspectedSheet s({new NumericSubColumn(1), new NumericSubColumn(2)});
        s.inspector()->set_precision(c.typed);
        EXPECT_EQ(s.tracks[0]->inq_precision(), c.stored);
        EXPECT_EQ(s.tracks[1]->inq_precision(), c.stored);
        EXPECT_EQ(s.mngr.can_undo(nullptr), c.step);
        if (!c.step) {
            continue;
        }
        EXPECT_EQ(s.undo_label(), KRVString("precision change"));
        // One undo puts both tracks back, so the two changes were recorded together.
        ASSERT_TRUE(s.mngr.undo());
        EXPECT_EQ(s.tracks[0]->inq_precision(), 2);
        EXPECT_EQ(s.tracks[1]->inq_precision(), 2);
    }
}

TEST(NumericColumnInspector, DisplayTypeFromItsDigits) {
    InspectedSheet s({new NumericSubColumn(1)});
    // The first argument becomes the tens digit: 1, 2, 2 gives 212, with 2 in both the hundreds
    // and the units.
    s.inspector()->set_display_type(1, 2, 2);  // increment, absolute, shown
    EXPECT_EQ(s.shown(0)->inq_display_type(), 212);
    EXPECT_EQ(s.inspector()->inq_display_type(), 212);
    EXPECT_EQ(s.undo_label(), KRVString("display change"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.shown(0)->inq_display_type(), 111);
    // Zero leaves the type alone. The undo above emptied the undo list, so a step recorded by this
    // call would show in can_undo.
    s.inspector()->set_display_type(0);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}

TEST(NumericColumnInspector, UnitRulesFollowTheKindsOfTrack) {
    struct Case {
        std::vector<int> kinds;  // 0 other, 1 percentage, 2 angle
        std::vector<int> allowed;
    };
    // A mixed selection gets only the units that each kind in it allows. Plain tracks take 1 to 8
    // and percentages 6 and 9, so together they keep 6; angles take 10 and 11, which plain tracks
    // lack, so that pair keeps none.
    const std::vector<Case> cases = {
        {{0}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{1}, {6, 9}},
        {{1, 0}, {6}},
        {{2}, {10, 11}},
        {{2, 0}, {}},
    };
    for (const Case& c : cases) {
        std::vector<NumericSubColumn*> tracks;
        for (int kind : c.kinds) {
            tracks.push_back(kind == 1   ? static_cast<NumericSubColumn*>(new ScaleSubColumn())
                             : kind == 2 ? static_cast<NumericSubColumn*>(new AngleSubColumn())
                                         : new NumericSubColumn(1));
        }
        InspectedSheet s(tracks);
        std::vector<int> allowed;
        // Each number from 1 to 11 is asked, so a unit allowed by mistake fails the comparison
        // just as a missing one does.
        for (int unit = 1; unit <= 11; ++unit) {
            if (s.inspector()->inq_unit_allowed(unit)) {
                allowed.push_back(unit);
            }
        }
        EXPECT_EQ(allowed, c.allowed) << c.kinds.size();
    }
}

TEST(NumericColumnInspector, UnitChangeIsOneStepAndNothingWhenUnchanged) {
    InspectedSheet s({new NumericSubColumn(1), new NumericSubColumn(1)});
    const int before = s.inspector()->inq_unit();
    s.inspector()->set_unit(before);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
    // This counts as a change only because new tracks start on a unit other than 6; the label
    // check below relies on that.
    s.inspector()->set_unit(6);
    EXPECT_EQ(s.inspector()->inq_unit(), 6);
    EXPECT_EQ(s.tracks[1]->inq_unit_type(), 6);
    EXPECT_EQ(s.undo_label(), KRVString("unit change"));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(s.inspector()->inq_unit(), before);
    EXPECT_FALSE(s.mngr.can_undo(nullptr));
}
