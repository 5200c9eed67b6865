/*
 * Exercises the tree of sheet, columns and tracks in memory: building and rearranging it, querying
 * and searching it, and copying it. Changes made to a track or column mark the tree above them as
 * unsaved, and a shared store controller decides whether such marks are recorded. The tests
 * therefore clear the marks with set_just_saved, make one edit and look at who is marked. The last
 * test follows undo events from the sheet to a recorder, or to their deletion when there is none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/IntArray.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/SlotList.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/ChangeMarkCount.h"
#include "xsheet/model/ColourSubColPrefs.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/ColumnHeaderCell.h"
#include "xsheet/model/FrameNumSubColPrefs.h"
#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/model/InterpMode.h"
#include "xsheet/model/MoveColumn.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/model/tests/SheetTestSupport.h"
#include "xsheet/store_control/XSheetStoreController.h"

namespace {

// Deletes the list it is given, so it may only be passed the fresh lists that the queries return,
// never the list a column keeps for itself. The tracks themselves are left alone. A track without
// header text shows as "?".
std::vector<std::string> names_of(KRVLinkedList* list) {
    std::vector<std::string> names;
    for (KRVObject* obj : *list) {
        const KRVString* text = static_cast<SubColumn*>(obj)->inq_header_text();
        names.push_back(text != nullptr ? text->str() : std::string("?"));
    }
    delete list;
    return names;
}

// Makes a plain track unless the caller passes one of another kind. The result is detached and
// belongs to the caller until a column takes it.
SubColumn* named_track(const char* name, SubColumn* track = nullptr) {
    SubColumn* sub = track != nullptr ? track : new SubColumn();
    sub->init_after_construction();
    sub->set_header_text(name);
    return sub;
}

Column* named_column(const char* name) {
    auto* col = new Column();
    col->init_after_construction();
    col->set_header_text(name);
    return col;
}

// Only the constructor has run here, so there is no header cell and the header text is null, not
// empty. The total is the scene length plus header and footer lines: 1000000 + 7 + 5 = 1000012. A
// new track counts as unsaved from the start.
TEST(Tracks, ADetachedTrackHasTheDefaultExtent) {
    SubColumn sub;
    EXPECT_EQ(sub.inq_scene_length(), 1000000);
    EXPECT_EQ(sub.inq_header_lines(), 7);
    EXPECT_EQ(sub.inq_footer_lines(), 5);
    EXPECT_EQ(sub.inq_total_lines(), 1000012);
    EXPECT_EQ(sub.inq_xsheet(), nullptr);
    EXPECT_FALSE(sub.inq_insert_edit_mode());
    EXPECT_EQ(sub.inq_header_path(), "");
    EXPECT_EQ(sub.inq_header_text(), nullptr);
    EXPECT_TRUE(sub.inq_needs_saving());
}

TEST(Tracks, HeaderCellsSitAtTheTrackKindsHeaderRow) {
    XSheet sheet(nullptr);
    sheet.init_after_construction();
    EXPECT_EQ(sheet.inq_header_line(), -8);
    // The sheet is itself a column, but gets no header cells even after init_after_construction.
    EXPECT_EQ(sheet.inq_misc_cell_list()->inq_first_cell(), nullptr);

    SubColumn sub;
    sub.init_after_construction();
    BaseCell* header = sub.inq_header_cell();
    ASSERT_NE(header, nullptr);
    EXPECT_NE(dynamic_cast<ColumnHeaderCell*>(header), nullptr);
    // A plain track has a single header cell, at row 0, just above frame 1, and its text is empty,
    // no longer null.
    EXPECT_EQ(header->inq_number(), 0);
    EXPECT_EQ(header->inq_next(), nullptr);
    ASSERT_NE(sub.inq_header_text(), nullptr);
    EXPECT_EQ(*sub.inq_header_text(), "");

    Column col;
    col.init_after_construction();
    std::vector<int> rows;
    std::vector<std::string> texts;
    for (BaseCell* c = col.inq_misc_cell_list()->inq_first_cell(); c != nullptr;
         c = c->inq_next()) {
        rows.push_back(c->inq_number());
        texts.push_back(c->inq_data()->inq_string()->str());
    }
    // A column fills six rows. The topmost, -6, is the real header with empty text, and the five
    // below it hold a single space each.
    EXPECT_EQ(rows, (std::vector<int>{-6, -5, -4, -3, -2, -1}));
    EXPECT_EQ(texts, (std::vector<std::string>{"", " ", " ", " ", " ", " "}));
    EXPECT_NE(dynamic_cast<ColumnHeaderCell*>(col.inq_header_cell()), nullptr);

    NotesSubColumn notes;
    notes.init_after_construction();
    // A notes track names itself, so this text is there without a call to set_header_text.
    EXPECT_EQ(*notes.inq_header_text(), "Notes");
}

TEST(Columns, LabelsAndPositionsOfAddedAndMovedTracks) {
    Column col;
    SubColumn* a = named_track("a");
    SubColumn* b = named_track("b");
    SubColumn* c = named_track("c");
    // A track that comes with a label keeps it, while a and b, which have none, get 1 and 2. The
    // label 9 does not move the counter of the column, which stays at 3.
    c->set_label(9);
    ASSERT_TRUE(col.add_sub_column(a, nullptr));
    ASSERT_TRUE(col.add_sub_column(b, nullptr));
    // The second argument is the track to insert after; null appends at the end. That gives a, c,
    // b.
    ASSERT_TRUE(col.add_sub_column(c, a));
    EXPECT_EQ(a->inq_label(), 1u);
    EXPECT_EQ(b->inq_label(), 2u);
    EXPECT_EQ(c->inq_label(), 9u);
    EXPECT_EQ(col.inq_next_sub_col_label(), 3u);
    EXPECT_EQ(a->inq_column(), &col);
    EXPECT_EQ(names_of(col.inq_shallow_sub_column_list()),
              (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(col.find_sub_column(9), c);
    EXPECT_EQ(col.find_sub_column(4), nullptr);

    // When moving, null means the front, unlike in add_sub_column, where it means the end.
    EXPECT_TRUE(col.move_sub_column(b, nullptr));
    EXPECT_EQ(names_of(col.inq_shallow_sub_column_list()),
              (std::vector<std::string>{"b", "a", "c"}));
    // Starting from b, a, c, the track b is taken out and put back after c, which gives a, c, b.
    EXPECT_TRUE(col.move_sub_column(b, c));
    EXPECT_EQ(names_of(col.inq_shallow_sub_column_list()),
              (std::vector<std::string>{"a", "c", "b"}));
    SubColumn stranger;
    EXPECT_FALSE(col.move_sub_column(&stranger, nullptr));
    // The position has to be a track of this column as well; a move after a foreign track is
    // refused, and so is moving a foreign track.
    EXPECT_FALSE(col.move_sub_column(a, &stranger));
}

TEST(Columns, RefusedAdditionsAndRemovalsChangeNothing) {
    SheetFixture s;
    Column other;
    // Already in a column, the column itself, one that holds it, null.
    EXPECT_FALSE(other.add_sub_column(s.sub, nullptr));
    EXPECT_FALSE(s.column->add_sub_column(s.column, nullptr));
    // The sheet holds the column, so accepting it would close a circle in the tree.
    EXPECT_FALSE(s.column->add_sub_column(s.sheet.get(), nullptr));
    EXPECT_FALSE(s.column->add_sub_column(nullptr, nullptr));
    EXPECT_EQ(s.sub->inq_column(), s.column);
    EXPECT_EQ(s.column->inq_sub_column_list()->count(), 1);

    RecordingColumnWatcher w(s.column, allocate_unique_watcher_label(), nullptr);
    s.column->add_watcher(&w);
    SubColumn stranger;
    // Removing a track the column does not hold gives null and tells the watchers nothing.
    EXPECT_EQ(s.column->remove_sub_column(&stranger), nullptr);
    EXPECT_TRUE(w.calls.empty());

    // The removed track is handed back detached and alive, so another column can take it. The same
    // track was refused above while it still had a column.
    SubColumn* taken = s.column->remove_sub_column(s.sub);
    ASSERT_EQ(taken, s.sub);
    EXPECT_EQ(taken->inq_column(), nullptr);
    EXPECT_FALSE(w.calls.empty());
    EXPECT_TRUE(other.add_sub_column(taken, nullptr));
    // The watcher is destroyed before the fixture, so the column must not go on holding its
    // address.
    s.column->remove_watcher(&w);
}

// The result is 1 for a single match, 0 for none and -1 for several, and the pointer is filled in
// only for a single one. It is reset between searches so that an earlier result cannot pass for a
// new one.
TEST(Columns, NameSearchCountsMatchesDirectlyOrDeep) {
    XSheet sheet(nullptr);
    Column* col = named_column("Camera");
    sheet.add_column(col, nullptr);
    col->add_sub_column(named_track("Angle"), nullptr);
    col->add_sub_column(named_track("Scale"), nullptr);
    Column* nested = named_column("Inner");
    col->add_sub_column(nested, nullptr);
    nested->add_sub_column(named_track("Scale"), nullptr);
    nested->add_sub_column(named_track("Deep"), nullptr);

    SubColumn* found = nullptr;
    EXPECT_EQ(col->search_for_sub_column_name("Angle", &found, false), 1);
    EXPECT_EQ(*found->inq_header_text(), "Angle");
    found = nullptr;
    EXPECT_EQ(col->search_for_sub_column_name("Deep", &found, false), 0);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(col->search_for_sub_column_name("Deep", &found, true), 1);
    EXPECT_NE(found, nullptr);
    found = nullptr;
    EXPECT_EQ(col->search_for_sub_column_name("Scale", &found, false), 1);
    found = nullptr;
    // "Scale" exists directly in the column and again in "Inner", so the deep search is ambiguous
    // although the direct search before it was not.
    EXPECT_EQ(col->search_for_sub_column_name("Scale", &found, true), -1);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(sheet.search_for_sub_column_name("Camera", &found, false), 1);
}

// The tree is C1 with t1, the nested column N with n1, and t2, followed by C2 with u1. t2 and n1
// are notes tracks.
TEST(Columns, ListQueriesWalkTheTreeInDisplayOrder) {
    XSheet sheet(nullptr);
    Column* col = named_column("C1");
    sheet.add_column(col, nullptr);
    col->add_sub_column(named_track("t1"), nullptr);
    Column* nested = named_column("N");
    col->add_sub_column(nested, nullptr);
    nested->add_sub_column(named_track("n1", new NotesSubColumn()), nullptr);
    col->add_sub_column(named_track("t2", new NotesSubColumn()), nullptr);
    Column* col2 = named_column("C2");
    sheet.add_column(col2, nullptr);
    col2->add_sub_column(named_track("u1"), nullptr);

    using Names = std::vector<std::string>;
    // The walk goes depth first and puts a column before its own tracks.
    EXPECT_EQ(names_of(sheet.inq_deep_sub_column_list()),
              (Names{"C1", "t1", "N", "n1", "t2", "C2", "u1"}));
    // The argument filters by kind: 6 picks the notes tracks, 1 picks plain tracks and also the
    // columns.
    EXPECT_EQ(names_of(sheet.inq_deep_sub_column_list(6)), (Names{"n1", "t2"}));
    EXPECT_EQ(names_of(sheet.inq_deep_sub_column_list(1)), (Names{"C1", "t1", "N", "C2", "u1"}));
    // A column lists only its own tracks here and leaves out N, while the same query on the sheet
    // answers with the columns at every depth.
    EXPECT_EQ(names_of(col->inq_shallow_sub_column_list()), (Names{"t1", "t2"}));
    EXPECT_EQ(names_of(col->inq_columns()), (Names{"N"}));
    EXPECT_EQ(names_of(sheet.inq_columns()), (Names{"C1", "N", "C2"}));
    EXPECT_EQ(names_of(sheet.inq_shallow_sub_column_list()), (Names{"C1", "N", "C2"}));
    EXPECT_EQ(names_of(col->inq_containers_or_data(true)), (Names{"N"}));
    EXPECT_EQ(names_of(col->inq_containers_or_data(false)), (Names{"t1", "t2"}));

    static_cast<SubColumn*>(col->inq_sub_column_list()->inq_at(0))->make_key(3);
    static_cast<SubColumn*>(col2->inq_sub_column_list()->inq_at(0))->make_key(4);
    // Gathers keys from tracks in different columns. The list is deleted here, the keys stay with
    // their tracks.
    KRVLinkedList* keys = sheet.key_cells();
    EXPECT_EQ(keys->count(), 2);
    delete keys;
}

TEST(Columns, HeaderPathsNameTheColumnAndTrack) {
    SheetFixture s;
    // The sheet adds nothing to a path; below it, " - " and the name are added for each level, so
    // a path starts with the separator.
    EXPECT_EQ(s.sheet->inq_header_path(), "");
    EXPECT_EQ(s.column->inq_header_path(), " - Col");
    EXPECT_EQ(s.sub->inq_header_path(), " - Col - Track");
}

TEST(Columns, KeyRangeAndSameFrames) {
    XSheet sheet(nullptr);
    sheet.set_length(30);
    int first = 0;
    int last = 0;
    // Without any keys the range is frame 1 to frame 1, not an empty one.
    sheet.inq_key_range(&first, &last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);

    SheetFixture s(30);
    SubColumn* second = named_track("Second");
    s.column->add_sub_column(second, nullptr);
    s.sub->make_key(6);
    second->make_key(4);
    second->make_key(12);
    // The range spans all tracks: 4 comes from the second track, though the first has no key
    // before 6, and 12 from the second as well.
    s.sheet->inq_key_range(&first, &last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 12);
    // Frames are the same if no track has a key that changes the picture between them. The keys
    // are at 4, 6 and 12, so 7 and 9 agree, 7 and 12 do not, 1 and 2 lie before the first key, and
    // 3 and 4 are parted by the key at 4.
    EXPECT_TRUE(s.column->is_frame_the_same(7, 9));
    EXPECT_FALSE(s.column->is_frame_the_same(7, 12));
    EXPECT_TRUE(s.column->is_frame_the_same(1, 2));
    EXPECT_FALSE(s.column->is_frame_the_same(3, 4));
}

TEST(Columns, FindTakesTheNearestMatchInTheSearchDirection) {
    using F = XSheetFinderFlags;
    SheetFixture s(30);
    SubColumn* second = named_track("Second");
    s.column->add_sub_column(second, nullptr);
    auto mark = [](SubColumn* sub, int frame, const char* text) {
        sub->make_key(frame)->inq_data()->set_string(text);
    };
    mark(s.sub, 3, "boom");
    mark(s.sub, 15, "boom");
    mark(second, 7, "Boom!");
    mark(second, 12, "boom");
    mark(second, 20, "quiet");
    // Candidates after frame 10 are 15 in the first track and 12 in the second, and the nearer one
    // wins whichever track holds it.
    EXPECT_EQ(s.column->find("boom", 10, F::FlagForwards), 12);
    // Without FlagForwards the search runs backwards. It ignores case and accepts part of a text,
    // so "Boom!" at 7 beats "boom" at 3.
    EXPECT_EQ(s.column->find("boom", 10, 0), 7);
    // With case observed, "Boom!" at 7 no longer matches and the search goes back as far as 3.
    EXPECT_EQ(s.column->find("boom", 10, F::FlagCaseSensitive), 3);
    // Zero means nothing found. Frame 20 lies ahead but holds "quiet".
    EXPECT_EQ(s.column->find("boom", 16, F::FlagForwards), 0);
    EXPECT_EQ(s.sheet->find("quiet", 1, F::FlagForwards), 20);
    EXPECT_EQ(s.sub->find("boom", 10, F::FlagForwards), 15);
    EXPECT_EQ(s.sub->find("boom", 1, F::FlagForwards), 3);
    EXPECT_EQ(s.sub->find("boom", 2, 0), 0);
    // Header mode answers -1 for a match in the header rows.
    EXPECT_EQ(s.column->find("second", 1, F::FlagHeaderMode), -1);
    // The name of the column itself counts as well as those of its tracks.
    EXPECT_EQ(s.column->find("col", 1, F::FlagHeaderMode), -1);
    EXPECT_EQ(s.column->find("nowhere", 1, F::FlagHeaderMode), 0);
    // Collapsed tracks are searched only when asked.
    second->set_collapsed();
    // With the second track collapsed its match at 12 is passed over, leaving 15 in the first
    // track, until the flag brings it back.
    EXPECT_EQ(s.column->find("boom", 10, F::FlagForwards), 15);
    EXPECT_EQ(s.column->find("boom", 10, F::FlagForwards | F::FlagSearchColapsed), 12);
    s.column->set_collapsed();
    // A collapsed column hides its tracks from the search even where they are not collapsed
    // themselves.
    EXPECT_EQ(s.sheet->find("boom", 10, F::FlagForwards), 0);
}

// A change of the shown state is saved with the track; asking for the state
// a track already has (a search showing a column that is shown) is none.
TEST(Tracks, OnlyAChangedShownStateMarksTheSheetChanged) {
    struct Case {
        const char* name;
        int before;
        void (*op)(SubColumn*);
        bool marked;
    };
    // The flag values are bits: 1 is hidden and 2 is collapsed, so 3 is both. A row is marked only
    // if the operation leaves other flags than it found.
    const Case cases[] = {
        {"show a shown track", 0, [](SubColumn* t) { t->set_fully_shown(); }, false},
        {"show a collapsed track", 2, [](SubColumn* t) { t->set_fully_shown(); }, true},
        {"collapse a collapsed track", 2, [](SubColumn* t) { t->set_collapsed(); }, false},
        {"hide a collapsed track", 2, [](SubColumn* t) { t->set_hidden(); }, true},
        {"hide a hidden track", 1, [](SubColumn* t) { t->set_hidden(); }, false},
        {"set flags it has", 3, [](SubColumn* t) { t->set_display_flags(1); }, false},
        {"clear flags it lacks", 0, [](SubColumn* t) { t->clear_display_flags(2); }, false},
        {"clear a flag it has", 1, [](SubColumn* t) { t->clear_display_flags(1); }, true},
    };
    for (const Case& c : cases) {
        SheetFixture s(30);
        // The starting flags may mark the sheet themselves, so they are set before set_just_saved
        // clears the marks. Each row gets a new fixture to keep the cases apart.
        s.sub->set_display_flags(c.before);
        s.sheet->set_just_saved();
        ASSERT_FALSE(s.sheet->inq_needs_saving()) << c.name;
        // Read just before the operation, because the count is compared for a difference and not
        // for a certain value.
        const unsigned long marks = ChangeMarkCount::inq(s.sheet.get());
        c.op(s.sub);
        EXPECT_EQ(s.sheet->inq_needs_saving(), c.marked) << c.name;
        // The mark reaches the sheet, where the windows count it.
        EXPECT_EQ(ChangeMarkCount::inq(s.sheet.get()) != marks, c.marked) << c.name;
    }
}

TEST(Tracks, DisplayFlagsAndSummary) {
    SheetFixture s(30);
    s.sub->set_collapsed();
    EXPECT_EQ(s.sub->inq_display_flags(), SubColumn::DisplayCollapsed);
    // Hiding replaces the collapsed state and does not add to it.
    s.sub->set_hidden();
    EXPECT_EQ(s.sub->inq_display_flags(), SubColumn::DisplayHidden);
    // With a mask of 3 this is true although only the hidden bit is set, so one matching bit is
    // enough.
    EXPECT_TRUE(s.sub->compare_display_flags(3));
    s.sub->set_fully_shown();
    EXPECT_FALSE(s.sub->compare_display_flags(3));
    s.sub->set_display_flags(3);
    s.sub->clear_display_flags(1);
    EXPECT_EQ(s.sub->inq_display_flags(), 2);

    // The summary is empty with no key or with a lone key at frame 1, and becomes "..." once a key
    // stands later. The second fixture shows that a single key at frame 2 is enough.
    EXPECT_EQ(s.sub->inq_summary(), "");
    s.sub->make_key(1);
    EXPECT_EQ(s.sub->inq_summary(), "");
    s.sub->make_key(5);
    EXPECT_EQ(s.sub->inq_summary(), "...");
    SheetFixture t(30);
    t.sub->make_key(2);
    EXPECT_EQ(t.sub->inq_summary(), "...");

    EXPECT_EQ(s.sub->inq_last_key_position(), 5);
    // The caller owns the slot list. Each key gives a range that starts and ends on its own frame.
    std::unique_ptr<SlotList> slots(s.sub->inq_keys_slot_postions());
    EXPECT_EQ(ranges_of(*slots), (std::vector<std::pair<int, int>>{{1, 1}, {5, 5}}));
    // Gives the position, counted from 1, of the last key at or before the row. Row 3 falls under
    // the key at 1 and row 7 under the key at 5; row 0 comes before the first key and gives -1.
    EXPECT_EQ(s.sub->inq_key_pos_at_row(3), 1);
    EXPECT_EQ(s.sub->inq_key_pos_at_row(7), 2);
    EXPECT_EQ(s.sub->inq_key_pos_at_row(0), -1);
}

TEST(SavingMarks, ChangesClimbToTheSheetWhileTheStoreTracksThem) {
    XSheetStoreController* store = inq_xs_store_control();
    SheetFixture s;
    s.sheet->set_just_saved();
    EXPECT_FALSE(s.sheet->inq_needs_saving());
    EXPECT_FALSE(s.sub->inq_needs_saving());

    // A new key marks itself, its track, the column and the sheet, so a save can tell from the top
    // that something below has changed.
    KeyCell* k = s.sub->make_key(3);
    EXPECT_TRUE(k->inq_needs_saving());
    EXPECT_TRUE(s.sub->inq_needs_saving());
    EXPECT_TRUE(s.column->inq_needs_saving());
    EXPECT_TRUE(s.sheet->inq_needs_saving());
    // Saving the sheet clears the marks all the way down to the key.
    s.sheet->set_just_saved();
    EXPECT_FALSE(k->inq_needs_saving());
    EXPECT_FALSE(s.sheet->inq_needs_saving());

    // Not tracking: no marks, and a save keeps what marks there are.
    store->set_mode_flags(0);
    s.sub->make_key(5);
    EXPECT_FALSE(s.sheet->inq_needs_saving());
    // In this mode the sheet answers that it needs saving whatever its marks say. Going back to
    // tracking below shows that the key at 5 left no mark.
    store->set_mode_flags(XSheetStoreController::ModeWriteAll);
    EXPECT_TRUE(s.sheet->inq_needs_saving());
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
    EXPECT_FALSE(s.sheet->inq_needs_saving());

    s.column->set_bg_colour(KRVColour(0.5));
    EXPECT_TRUE(s.sheet->inq_needs_saving());
    EXPECT_EQ(*s.column->inq_bg_colour(), KRVColour(0.5));
    s.column->set_colour_type(4);
    EXPECT_EQ(s.column->inq_colour_type(), 4);
}

// One edit and the marks it should leave. setup runs before the marks are cleared, so only edit is
// judged. The two flags differ where a change belongs to the sheet or the column and not to the
// track.
struct MarkCase {
    const char* what;
    std::function<SubColumn*()> track;  // the fixture's track; null: plain
    std::function<void(SheetFixture&)> setup;
    std::function<void(SheetFixture&)> edit;
    bool sheet_marked;
    bool track_marked;
};

TEST(SavingMarks, EveryChangeOfSheetColumnOrTrackMarksWhatTheSaveWrites) {
    auto plain = [](SheetFixture&) {};
    // Marks climb to the parents and do not go down: renaming the column marks the sheet but
    // leaves its track unmarked, while renaming the track marks both.
    const MarkCase cases[] = {
        {"new length, no keys", nullptr, plain, [](SheetFixture& s) { s.sheet->set_length(30); },
         true, false},
        {"shorter length, no keys", nullptr, plain, [](SheetFixture& s) { s.sheet->set_length(5); },
         true, false},
        {"same length", nullptr, plain, [](SheetFixture& s) { s.sheet->set_length(24); }, false,
         false},
        {"refused length", nullptr, plain, [](SheetFixture& s) { s.sheet->set_length(0); }, false,
         false},
        {"length cuts a key off a single-frame track", nullptr,
         [](SheetFixture& s) {
             std::vector<KeyCell*> keys = s.keys_at({3, 20});
             keys[0]->set_mode(interp_single_frame);
         },
         [](SheetFixture& s) { s.sub->set_length(10); }, true, true},
        {"track renamed", nullptr, plain,
         [](SheetFixture& s) { s.sub->set_header_text("Renamed"); }, true, true},
        {"track given its own name", nullptr, plain,
         [](SheetFixture& s) { s.sub->set_header_text("Track"); }, false, false},
        {"column renamed", nullptr, plain,
         [](SheetFixture& s) { s.column->set_header_text("Other"); }, true, false},
        {"keys retimed", nullptr,
         [](SheetFixture& s) {
             s.keys_at({2, 4});
         },
         [](SheetFixture& s) {
             // The two arrays run in parallel: the key at 2 goes to 3 and the key at 4 goes to 6.
             IntArray from;
             IntArray to;
             from.add(2);
             from.add(4);
             to.add(3);
             to.add(6);
             s.sub->move_key_cells(&from, &to);
         },
         true, true},
        {"header row removed", nullptr, plain,
         [](SheetFixture& s) { delete s.sub->remove_misc_cell(s.sub->inq_header_cell()); }, true,
         true},
        {"frame-number format from preferences", [] { return new FrameNumberSubColumn(); }, plain,
         [](SheetFixture& s) {
             // A second track lends its settings to the preferences object. Its format has to
             // differ from the one the fixture's track starts with, or applying the preferences
             // would change nothing.
             FrameNumberSubColumn donor;
             donor.set_format(frame_format_time);
             FrameNumSubColPrefs prefs(&donor);
             s.sub->apply_preferences_object(&prefs);
         },
         true, true},
        {"colour space from preferences", [] { return new ColourSubColumn(); }, plain,
         [](SheetFixture& s) {
             ColourSubColumn donor;
             donor.set_colour_interp_mode(ColourSubColumn::interp_cmyk);
             ColourSubColPrefs prefs(&donor);
             s.sub->apply_preferences_object(&prefs);
         },
         true, true},
        {"move column mode", [] { return new MoveColumn(); }, plain,
         [](SheetFixture& s) {
             static_cast<MoveColumn*>(s.sub)->really_set_mode(MoveColumn::PATH_MODE);
         },
         true, true},
    };
    for (const MarkCase& c : cases) {
        // An empty track function tests as false, and the null passed instead makes the fixture
        // create its plain track.
        SheetFixture s(24, c.track ? c.track() : nullptr);
        c.setup(s);
        s.sheet->set_just_saved();
        ASSERT_FALSE(s.sheet->inq_needs_saving()) << c.what;
        // Comes after the ASSERT that no marks are left from setup, so a mark found below can only
        // come from this edit.
        c.edit(s);
        EXPECT_EQ(s.sheet->inq_needs_saving(), c.sheet_marked) << c.what;
        EXPECT_EQ(s.sub->inq_needs_saving(), c.track_marked) << c.what;
    }

    // The store decides whether marks are recorded at all.
    XSheetStoreController* store = inq_xs_store_control();
    SheetFixture s;
    s.sheet->set_just_saved();
    store->set_mode_flags(0);
    s.sheet->set_length(40);
    s.sub->set_header_text("Untracked");
    // Tracking is switched on again before asking, so the answer reflects recorded marks, and the
    // shared controller is left as other tests expect it.
    store->set_mode_flags(XSheetStoreController::ModeTrackChanges);
    EXPECT_FALSE(s.sheet->inq_needs_saving());
}

TEST(Columns, DuplicateIsADeepDetachedCopy) {
    SheetFixture s(30);
    s.column->set_bg_colour(KRVColour(1, 0, 0));
    s.column->set_colour_type(3);
    s.sub->make_key(4)->inq_data()->set_string("x");
    std::unique_ptr<Column> copy(static_cast<Column*>(s.column->duplicate()));
    // The copy has no label, column or node, as those belong to a place in a sheet. The labels of
    // its tracks and its label counter are kept, since they have meaning inside the column.
    EXPECT_EQ(copy->inq_label(), 0u);
    EXPECT_EQ(copy->inq_column(), nullptr);
    EXPECT_EQ(copy->inq_node(), nullptr);
    EXPECT_EQ(*copy->inq_header_text(), "Col");
    EXPECT_EQ(*copy->inq_bg_colour(), KRVColour(1, 0, 0));
    EXPECT_EQ(copy->inq_colour_type(), 3);
    EXPECT_EQ(copy->inq_next_sub_col_label(), s.column->inq_next_sub_col_label());
    ASSERT_EQ(copy->inq_sub_column_list()->count(), 1);
    auto* sub = static_cast<SubColumn*>(copy->inq_sub_column_list()->inq_at(0));
    EXPECT_NE(sub, s.sub);
    // Links inside the copy must lead to the copy: the track to the new column and the key to the
    // new track, not back to the originals.
    EXPECT_EQ(sub->inq_column(), copy.get());
    EXPECT_EQ(sub->inq_label(), s.sub->inq_label());
    EXPECT_TRUE(sub->inq_needs_saving());
    KeyCell* key = sub->inq_first_key();
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->inq_sub_column(), sub);
    EXPECT_EQ(*key->inq_data()->inq_string(), "x");
    EXPECT_NE(key, s.sub->inq_first_key());
}

// Counts its own destruction, to see who disposes of an undo event.
class CountingEvt : public ChangeEvt {
  public:
    // The event keeps the address of the counter, so the counter has to outlive it, including the
    // time the event spends with the change manager.
    explicit CountingEvt(int* deleted) : ChangeEvt(nullptr, false), m_deleted(deleted) {}
    ~CountingEvt() override { ++*m_deleted; }

  protected:
    // Both actions are empty because the test never undoes or redoes anything; it only follows who
    // owns the event.
    void do_opp_action() override {}
    void do_action() override {}

  private:
    int* m_deleted;
};

TEST(UndoHooks, EventsReachTheRecorderOrAreDisposedOfWithoutOne) {
    XSheet sheet(nullptr);
    int deleted = 0;
    // Without a recorder the sheet deletes the event at once, so the caller gives up ownership
    // either way. end_change then has nothing to close and must cope with that.
    sheet.add_change_event(new CountingEvt(&deleted));
    EXPECT_EQ(deleted, 1);
    sheet.end_change("Nothing");

    // The counter is declared before the manager, so it still exists when the manager is destroyed
    // with the event it holds.
    ChangeMngr mngr(40);
    ChangeRecorder recorder(&mngr);
    sheet.set_change_recorder(&recorder);
    EXPECT_EQ(sheet.inq_change_recorder(), &recorder);
    sheet.add_change_event(new CountingEvt(&deleted));
    sheet.end_change("Move Keys");
    // The count stays at 1, so the second event is alive and now held for undo. The name given to
    // end_change appears in the menu text after "Undo".
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(mngr.inq_undo_menu_text(), "Undo Move Keys");
    // The recorder is destroyed before the sheet, so the sheet has to let go of it first.
    sheet.set_change_recorder(nullptr);
}

}  // namespace
