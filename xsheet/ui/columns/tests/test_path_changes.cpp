// Motion-path edits from the drawing window through NumericChangeEvtHandler:
// curves replaced and removed, keys tied to beads, each undone and redone.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/splinelib/Bead.h"
#include "platform/splinelib/CurvePosition.h"
#include "platform/splinelib/Knot.h"
#include "platform/splinelib/SetSquidge.h"
#include "platform/splinelib/SquidgeSet.h"
#include "platform/splinelib/SquidgeTable.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/CellType.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/PathKeyCell.h"
#include "xsheet/model/PathNumericColumnPolicy.h"
#include "xsheet/model/PathSubColumn.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/DisplaySubColumn.h"
#include "xsheet/ui/columns/DisplayMoveColumn.h"
#include "xsheet/ui/columns/DistanceAlongPathEvt.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"
#include "xsheet/ui/columns/NumericKeyCellSubInspector_qt.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A move column in path mode holding one straight curve with one bead.
struct PathSheet : ShownSheet {
    // The steps depend on one another: the display column that takes the mode is read from the
    // move column after update_display_columns, and path is fetched once path mode is set.
    PathSheet() : ShownSheet(30, 1, 1) {
        move = new MoveColumn();
        move->init_after_construction();
        sheet->add_column(move, nullptr);
        display->update_display_columns();
        static_cast<DisplayMoveColumn*>(move->inq_display_graphic())
            ->set_mode(MoveColumn::PATH_MODE);
        path = move->inq_path_column();
        curve = new SetSquidge();
        curve->add_knot(new Knot(Vector2(0, 0)));
        curve->add_knot(new Knot(Vector2(10, 0)));
        set()->add(curve);
        // The curve goes in under its own label and the set's label, the same pair in_table looks
        // it up by.
        curve->add_to_table(table(), set()->get_set_label());
        bead = new Bead();
        curve->add_bead(bead, CurvePosition(curve->inq_knot(0), 0.5));
        // The curve entered the table before it had a bead, so the bead is registered separately
        // once it sits on the curve.
        table()->add_bead_knot(bead, set()->get_set_label());
    }
    // Both accessors go through the column's policy on every call, so a check after an undo or
    // redo sees the current state.
    SquidgeSet* set() const { return path->inq_path_policy()->inq_squidges(); }
    SquidgeTable* table() const { return path->inq_path_policy()->inq_squidge_table(); }
    SetSquidge* in_table(unsigned long label) const {
        return table()->lookup_squidge(label, set()->get_set_label());
    }

    MoveColumn* move = nullptr;
    PathSubColumn* path = nullptr;
    // Keeps pointing at the curve built in the constructor, even after a replacement. Tests
    // compare this pointer with the table's entry to tell the former curve from its successor.
    SetSquidge* curve = nullptr;
    Bead* bead = nullptr;
};

// Element 0 is the x position and element 1 the y. The cast is unchecked, so the key must already
// hold numeric data.
double value_of_element(KeyCell* key, int element) {
    return static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(element);
}

}  // namespace

TEST(PathChanges, ReplacingACurveKeepsACopyAndUndoPutsTheFormerBack) {
    PathSheet s;
    ASSERT_NE(s.path, nullptr);
    const unsigned long label = s.curve->inq_label();
    ASSERT_EQ(s.in_table(label), s.curve);

    // The edit is made on a duplicate, so the curve in the table stays untouched until
    // path_changed is called. The far knot then moves from (10, 0) to (20, 5).
    SetSquidge* edited = s.curve->duplicate_make_base();
    edited->inq_knot(1)->set_position(Vector2(20, 5));
    // The last argument picks the operation: false replaces the curve, true, as in the removal
    // test, takes it out. end_change closes the step that a single undo takes back.
    NumericChangeEvtHandler::path_changed(s.path, edited, false);
    s.sheet->end_change("Path");
    SetSquidge* now = s.in_table(label);
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, s.curve);
    EXPECT_NE(now, edited);  // the caller keeps its version
    EXPECT_EQ(s.set()->inq_number_of_squidges(), 1);
    // Deleted before the undo and redo on purpose: neither may rely on the caller's version.
    delete edited;

    ASSERT_TRUE(s.mngr.undo());
    // Pointer equality is meant here: undo has to bring back the former object itself, not an
    // equal copy.
    EXPECT_EQ(s.in_table(label), s.curve);
    EXPECT_EQ(s.set()->inq_number_of_squidges(), 1);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_NE(s.in_table(label), s.curve);
}

TEST(PathChanges, RemovingACurveAndUndoingIt) {
    PathSheet s;
    const unsigned long label = s.curve->inq_label();
    NumericChangeEvtHandler::path_changed(s.path, s.curve, true);
    s.sheet->end_change("Remove");
    EXPECT_EQ(s.in_table(label), nullptr);
    EXPECT_EQ(s.set()->inq_number_of_squidges(), 0);

    ASSERT_TRUE(s.mngr.undo());
    // The same object returns, so a removed curve must stay alive for as long as its step can be
    // undone.
    EXPECT_EQ(s.in_table(label), s.curve);
    EXPECT_EQ(s.set()->inq_number_of_squidges(), 1);
}

TEST(PathChanges, TyingAKeyToABeadUndoesAndRedoes) {
    PathSheet s;
    // The user makes no keys on a path track (a double click makes none),
    // but the key a marker is tied to is made where the frame has none, in
    // the marker's step.
    DisplaySubColumn* shown = s.path->inq_display_graphic();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->handle_double_click(12, shown->inq_bounds_for_row(12).inq_centre()));
    EXPECT_NE(s.path->inq_celltype(12), cell_type_key);
    // No step is closed between making this key and tying it, so both land in "Tie" and one undo
    // takes back both. The second call below finds the key already there and returns it instead of
    // making another.
    PathKeyCell* key = NumericChangeEvtHandler::get_key_at(s.path, 10);
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->inq_number(), 10);
    EXPECT_EQ(NumericChangeEvtHandler::get_key_at(s.path, 10), key);
    NumericChangeEvtHandler::path_bead_changed(s.path, key, s.bead->inq_label(), true);
    s.sheet->end_change("Tie");
    EXPECT_EQ(key->inq_bead_label(), s.bead->inq_label());
    // The link is checked from both ends: the key holds the bead's label, and the policy finds the
    // key from that label.
    EXPECT_EQ(s.path->inq_path_policy()->get_key_with_label(s.bead->inq_label()), key);

    ASSERT_TRUE(s.mngr.undo());
    // The key is read here although undo has taken it off the track, so the step must keep it
    // alive. Redo then puts the same object back at frame 10.
    EXPECT_EQ(key->inq_bead_label(), 0UL);
    EXPECT_EQ(s.path->inq_path_policy()->get_key_with_label(s.bead->inq_label()), nullptr);
    EXPECT_NE(s.path->inq_celltype(10), cell_type_key) << "the key goes with its step";
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_EQ(s.path->inq_cell(10), key);
    EXPECT_EQ(key->inq_bead_label(), s.bead->inq_label());

    // Label 0 means that no bead is tied.
    NumericChangeEvtHandler::path_bead_changed(s.path, key, 0, false);
    s.sheet->end_change("Untie");
    EXPECT_EQ(key->inq_bead_label(), 0UL);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(key->inq_bead_label(), s.bead->inq_label());
}

TEST(PathChanges, DistanceAlongThePathIsSetAndUndone) {
    PathSheet s;
    auto* key = static_cast<PathKeyCell*>(s.path->create_new_key());
    key->set_data(key->create_data());
    ASSERT_TRUE(s.path->insert_key(key, 6));
    // The display contents are installed after the key is inserted, because the event below needs
    // the key's display cell.
    s.display->install_contents();
    NumericChangeEvtHandler::path_bead_changed(s.path, key, s.bead->inq_label(), true);
    s.sheet->end_change("Tie");
    auto* shown = dynamic_cast<DisplayKeyCell*>(key->inq_display_cell());
    ASSERT_NE(shown, nullptr);
    const double before = key->inq_distance_along_path();
    const Vector2 at_before(value_of_element(key, 0), value_of_element(key, 1));
    auto* evt = new DistanceAlongPathEvt(shown, before, before + 0.25);
    // The event is applied by hand first and then recorded; recording it does not apply it again,
    // or the distance checked below would be wrong.
    evt->toggle();
    s.sheet->add_change_event(evt);
    s.sheet->end_change("distance change");
    EXPECT_NEAR(key->inq_distance_along_path(), before + 0.25, 1e-9);
    // The key's position follows its place on the path.
    EXPECT_GT(std::fabs(value_of_element(key, 0) - at_before.x) +
                  std::fabs(value_of_element(key, 1) - at_before.y),
              1e-6);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_NEAR(key->inq_distance_along_path(), before, 1e-9);
    EXPECT_NEAR(value_of_element(key, 0), at_before.x, 1e-9);
    ASSERT_TRUE(s.mngr.redo());
    EXPECT_NEAR(key->inq_distance_along_path(), before + 0.25, 1e-9);
}

TEST(PathChanges, PathKeyValuesCannotBeTypedFromTheKeyPage) {
    PathSheet s;
    auto* key = static_cast<PathKeyCell*>(s.path->create_new_key());
    key->set_data(key->create_data());
    ASSERT_TRUE(s.path->insert_key(key, 6));
    s.display->install_contents();
    // The inspector comes from a static accessor and outlives this sheet, which is why the test
    // empties its key list at the end.
    NumericKeyCellSubInspector* inspector = NumericKeyCellSubInspector::inq_inspector();
    KRVLinkedList keys(false);
    keys.add(key);
    inspector->set_key_list(keys);
    EXPECT_FALSE(inspector->inq_value_editable());
    const double x = value_of_element(key, 0);
    inspector->set_value_text("5 5");
    EXPECT_DOUBLE_EQ(value_of_element(key, 0), x);
    // The label of the latest step shows that the refused text left no number edit on the undo
    // stack.
    EXPECT_NE(s.undo_label(), KRVString("number edit"));
    inspector->set_key_list(KRVLinkedList(false));
}
