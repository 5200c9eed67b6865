/*
 * Checks scribble lines and the notes track that keeps them beside its text keys. The scribble
 * cases use bare ScribbleLine objects, while the list case fills a NotesSubColumn outside a sheet
 * and compares it with its duplicate. The key case needs a sheet, so it goes through SheetFixture,
 * makes keys with make_key and reads text through the cell data. Lines given to add_scribble are
 * not deleted here, whereas results of duplicate are held in unique_ptr.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/krvlib/Vector2.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/NotesKeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/model/tests/SheetTestSupport.h"

namespace {

// The constructor normalises its colour, forcing the alpha to 1 and turning white to black.
// set_colour stores what it gets, as the last check shows with a half-transparent white.
TEST(Scribbles, LinesAreOpaqueAndWhiteBecomesBlack) {
    struct Case {
        KRVColour given;
        KRVColour made;
    };
    // White means red, green and blue at exactly 1, whatever the alpha: (0.9, 1, 1) is kept, while
    // (1, 1, 1, 0.5) becomes opaque black.
    const Case cases[] = {
        {KRVColour(1, 1, 1, 1), KRVColour(0, 0, 0, 1)},
        {KRVColour(1, 1, 1, 0.5), KRVColour(0, 0, 0, 1)},
        {KRVColour(1, 0, 0, 0.25), KRVColour(1, 0, 0, 1)},
        {KRVColour(0.9, 1, 1, 1), KRVColour(0.9, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        ScribbleLine line(c.given);
        EXPECT_EQ(line.inq_colour(), c.made);
    }
    ScribbleLine line(KRVColour(0.2));
    line.set_colour(KRVColour(1, 1, 1, 0.5));
    EXPECT_EQ(line.inq_colour(), KRVColour(1, 1, 1, 0.5));
}

TEST(Scribbles, BoundsCoverThePoints) {
    // With no points there is no extent to measure, so the result is an empty rectangle at (0, 0).
    ScribbleLine empty(KRVColour(0.0));
    KRVRectangle none = empty.inq_bounds();
    EXPECT_EQ(none.inq_origin(), Vector2(0, 0));
    EXPECT_EQ(none.inq_corner(), Vector2(0, 0));

    ScribbleLine dot(KRVColour(0.0));
    dot.add_point(Vector2(3, 4));
    KRVRectangle at = dot.inq_bounds();
    EXPECT_EQ(at.inq_origin(), Vector2(3, 4));
    EXPECT_EQ(at.inq_corner(), Vector2(3, 4));

    ScribbleLine stroke(KRVColour(0.0));
    // The extremes come from different points: x runs from -1 to 5 and y from 2 to 7, giving
    // origin (-1, 2) and corner (5, 7), neither of which is a point of the stroke.
    for (Vector2 p : {Vector2(3, 4), Vector2(-1, 7), Vector2(5, 2)}) {
        stroke.add_point(p);
    }
    KRVRectangle r = stroke.inq_bounds();
    EXPECT_EQ(r.inq_origin(), Vector2(-1, 2));
    EXPECT_EQ(r.inq_corner(), Vector2(5, 7));
    EXPECT_EQ(stroke.inq_points().count(), 3);
}

TEST(Notes, NewestScribbleFirstAndCopiesAreDeepAndInOrder) {
    NotesSubColumn notes;
    auto* older = new ScribbleLine(KRVColour(1, 0, 0));
    older->add_point(Vector2(1, 1));
    auto* newer = new ScribbleLine(KRVColour(0, 0, 1));
    newer->add_point(Vector2(2, 2));
    newer->add_point(Vector2(3, 3));
    // The address of this int serves as a non-null display pointer, so that the null found in the
    // copy proves the link was dropped and not merely unset.
    int display_tag = 0;
    newer->set_disp_scribble(reinterpret_cast<DisplayScribbleLine*>(&display_tag));
    // add_scribble puts a line at the head of the list. A copy that re-added the lines in list
    // order would come out reversed, which the checks on index 0 and 1 would catch.
    notes.add_scribble(older);
    notes.add_scribble(newer);
    EXPECT_EQ(notes.inq_scribbles().inq_first(), newer);

    std::unique_ptr<SubColumn> copy(notes.duplicate());
    auto* notes_copy = dynamic_cast<NotesSubColumn*>(copy.get());
    ASSERT_NE(notes_copy, nullptr);
    ASSERT_EQ(notes_copy->inq_scribbles().count(), 2);
    auto* first = static_cast<ScribbleLine*>(notes_copy->inq_scribbles().inq_at(0));
    auto* second = static_cast<ScribbleLine*>(notes_copy->inq_scribbles().inq_at(1));
    EXPECT_NE(first, newer);
    EXPECT_EQ(first->inq_colour(), newer->inq_colour());
    EXPECT_EQ(first->inq_points().count(), 2);
    EXPECT_NE(first->inq_points().inq_at(0), newer->inq_points().inq_at(0));
    EXPECT_EQ(first->inq_disp_scribble(), nullptr);
    EXPECT_EQ(second->inq_colour(), older->inq_colour());
}

TEST(Notes, KeysAreSingleFrameAndStartEmpty) {
    SheetFixture s(24, new NotesSubColumn());
    EXPECT_EQ(s.sub->inq_type(), 6u);
    KeyCell* k = s.sub->make_key(4);
    ASSERT_NE(k, nullptr);
    EXPECT_NE(dynamic_cast<NotesKeyCell*>(k), nullptr);
    EXPECT_EQ(k->inq_type(), 6u);
    EXPECT_EQ(k->inq_mode(), interp_single_frame);
    ASSERT_NE(k->inq_data()->inq_string(), nullptr);
    EXPECT_EQ(*k->inq_data()->inq_string(), "");
    k->inq_data()->set_string("Hold for the sound cue");
    // A single-frame key does not reach past its own frame, so frame 5 has no cell, and asking for
    // one gives null.
    EXPECT_EQ(s.sub->inq_cell(5), nullptr);
    EXPECT_EQ(s.sub->inq_celltype(5), cell_type_nothing);

    // A refused mode returns false and changes nothing. Asking for the mode the key already has
    // counts as success.
    EXPECT_FALSE(k->set_mode(interp_hold));
    EXPECT_FALSE(k->set_mode(interp_inbetween));
    EXPECT_EQ(k->inq_mode_actual(), interp_single_frame);
    EXPECT_EQ(k->inq_interp_len(), 0);
    EXPECT_TRUE(k->set_mode(interp_single_frame));

    // The text was set on the key at frame 4 before this one is made, so the empty string shows
    // that a new note does not inherit the earlier text.
    KeyCell* next = s.sub->make_key(8);
    EXPECT_EQ(*next->inq_data()->inq_string(), "");
    EXPECT_EQ(next->inq_mode(), interp_single_frame);
    // A copied note keeps its text and stays single-frame.
    std::unique_ptr<BaseCell> copy(k->duplicate());
    auto* copied = dynamic_cast<NotesKeyCell*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(*copied->inq_data()->inq_string(), "Hold for the sound cue");
    EXPECT_EQ(copied->inq_mode_actual(), interp_single_frame);
}

}  // namespace
