// Display cells (text edits, placement, drawing) and searching the sheet.

#include <gtest/gtest.h>

#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/ui/DisplayKeyCell.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

KeyCell* text_key(SubColumn* sub, int frame, const char* text) {
    KeyCell* key = sub->make_key(frame);
    // The key is given data of its own first, because the text is stored in that data.
    key->set_data(key->create_data());
    key->inq_data()->set_string(text);
    return key;
}

const KRVString* key_text_of(KeyCell* key) {
    return key->inq_data()->inq_string();
}

}  // namespace

TEST(DisplayCells, EditingTextRecordsAChangeAndFitsTheWidth) {
    ShownSheet s(30, 1, 1);
    KeyCell* empty = text_key(s.track(0), 3, "");
    KeyCell* key = text_key(s.track(0), 7, "ab");
    // The keys were made in the model after the sheet was first shown, so the contents are
    // installed again before their display cells are used.
    s.display->install_contents();
    DisplaySubColumn* track = s.track_display(0);
    // The track starts at exactly its minimum width. That is the state in which a later edit may
    // narrow it again, as opposed to the track of 500 units at the end.
    track->set_width(track->calc_minimum_required_width());
    const double fitted = track->inq_width();

    // Clearing a text that was already empty records nothing.
    empty->inq_display_cell()->have_finished_text_edit("");
    EXPECT_FALSE(s.mngr.can_undo(nullptr));

    // A text wider than the track widens it to exactly the text's width.
    const KRVString wide("a text far wider than the track");
    key->inq_display_cell()->have_finished_text_edit(wide);
    EXPECT_EQ(*key_text_of(key), wide);
    XSheetFont sans(KRVFont::SansSerif, 8);
    EXPECT_DOUBLE_EQ(track->inq_width(), sans.inq_string_width(wide, nullptr));
    EXPECT_EQ(s.undo_label(), KRVString("edit cell text"));

    // Shrinking the text again narrows the fitted track to its minimum.
    key->inq_display_cell()->have_finished_text_edit("ab");
    EXPECT_DOUBLE_EQ(track->inq_width(), fitted);

    // Undo runs through the two recorded edits backwards: the wide text returns first, then "ab".
    // The fitted width comes back with the text and needs no step of its own.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(*key_text_of(key), wide);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(*key_text_of(key), KRVString("ab"));
    EXPECT_DOUBLE_EQ(track->inq_width(), fitted);

    // In a wider track the width stays.
    track->set_width(500.0);
    key->inq_display_cell()->have_finished_text_edit("abc");
    EXPECT_DOUBLE_EQ(track->inq_width(), 500.0);
}

TEST(DisplayCells, CellsAboveTheFirstShownRowAreOffScreen) {
    ShownSheet s(60, 1, 1);
    KeyCell* early = text_key(s.track(0), 3, "early");
    KeyCell* late = text_key(s.track(0), 30, "late");
    s.display->install_contents();
    // With row 10 shown first, the key at 3 lies above the visible rows and the key at 30 among
    // them. The header cell does not scroll and stays on screen.
    s.display->vertical_scroll_to_line(10);
    BaseDisplayCell* early_cell = early->inq_display_cell();
    BaseDisplayCell* late_cell = late->inq_display_cell();
    BaseDisplayCell* header = s.track(0)->inq_header_cell()->inq_display_cell();
    EXPECT_FALSE(early_cell->inq_is_on_screen());
    EXPECT_TRUE(late_cell->inq_is_on_screen());
    EXPECT_TRUE(header->inq_is_on_screen());
    // A cell that is off screen rejects even the centre of its own bounds, so a hidden cell cannot
    // be hit by a point.
    EXPECT_FALSE(early_cell->contains(early_cell->inq_bounds().inq_rectangle().inq_centre()));
    EXPECT_TRUE(late_cell->contains(late_cell->inq_bounds().inq_rectangle().inq_centre()));

    // Selected and on screen: its background is filled; off screen: nothing.
    for (BaseDisplayCell* cell : {early_cell, late_cell}) {
        cell->set_selected(true);
        // A new painter for each cell, so that the counts below belong to that cell alone.
        RecordingPainter painter;
        cell->draw_background(&painter, KRVDrawNormal, nullptr);
        cell->draw_foreground(&painter, KRVDrawNormal, nullptr);
        bool on = cell == late_cell;
        EXPECT_EQ(painter.count(RecordingPainter::RectFill), on ? 1 : 0);
        // The scrolled-off key still holds into the shown rows: its text is
        // repeated, dimmed, in the first shown row.
        ASSERT_EQ(painter.inq_texts().size(), 1U);
        const RecordingPainter::Item* text = painter.find_first(RecordingPainter::Text);
        // The text of the key at 30 lies in its own row, while that of the key at 3 is expected in
        // row 10, the first one shown. A red of 0.4 instead of 0.0 is the dimming.
        KRVRectangle row = s.track_display(0)->inq_bounds_for_row(on ? 30 : 10);
        EXPECT_TRUE(row.is_inside(text->at)) << (on ? "late" : "early");
        EXPECT_DOUBLE_EQ(text->colour.inq_red(), on ? 0.0 : 0.4);
    }
}

TEST(DisplayCells, HoldsEndInAnArrowOrABarAtTheSceneEnd) {
    ShownSheet s(30, 1, 1);
    // The first key holds until the next key at 20 and ends in an arrow. The second has no key
    // after it, so it holds to the end of the 30 frames and ends in a bar.
    KeyCell* first = s.track(0)->make_key(2);
    KeyCell* last = s.track(0)->make_key(20);
    s.display->install_contents();
    auto* first_cell = static_cast<DisplayKeyCell*>(first->inq_display_cell());
    auto* last_cell = static_cast<DisplayKeyCell*>(last->inq_display_cell());
    EXPECT_TRUE(first_cell->inq_draw_arrow());
    EXPECT_FALSE(first_cell->inq_draw_bottom_line());
    EXPECT_TRUE(last_cell->inq_draw_bottom_line());
    EXPECT_FALSE(last_cell->inq_draw_arrow());
    EXPECT_EQ(first_cell->inq_next_key_number(), 20);
    // With no later key the next number is one past the scene's last frame: 30 + 1 = 31.
    EXPECT_EQ(last_cell->inq_next_key_number(), 31);
    // The arrow: the line, then its head; the bar: the line, then the bar.
    RecordingPainter arrow;
    first_cell->draw_inbetween_in_rect(&arrow, first_cell->inq_inbetween_rect().inq_rectangle(),
                                       KRVDrawNormal, nullptr);
    EXPECT_EQ(arrow.count(RecordingPainter::Stroke), 2);
    // The blank rows above the first key are crossed out.
    int from = 0;
    int to = 0;
    // The first key stands at frame 2, which leaves the single blank row 1 above it, so both ends
    // of the range are 1. The key at 20 has another key above it and reports no blank rows.
    EXPECT_TRUE(first_cell->inq_blank_above(&from, &to));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 1);
    EXPECT_FALSE(last_cell->inq_blank_above(&from, &to));
}

TEST(DisplayFind, CellModeFindsTheNearestMatchInEitherDirection) {
    ShownSheet s(60, 3, 1);
    text_key(s.track(0), 30, "bg");
    text_key(s.track(1), 12, "bg");
    text_key(s.track(2), 45, "bg");
    text_key(s.track(2), 5, "other");
    s.display->install_contents();
    const int forwards = XSheetFinderFlags::FlagForwards;
    struct Case {
        int current;
        int flags;
        int found;
    };
    // The matches lie at 12, 30 and 45, each in a different track, and the search compares their
    // frames across all three. Forwards from 20 gives 30; backwards from 40 gives 30 and not 12,
    // as the nearer one wins. Forwards from 1 passes over the key at 5, whose text differs.
    const Case cases[] = {
        {20, forwards, 30}, {1, forwards, 12}, {31, forwards, 45}, {40, 0, 30}, {13, 0, 12},
    };
    for (const Case& c : cases) {
        s.display->set_current_row(c.current, false);
        EXPECT_EQ(s.display->find("bg", c.flags), c.found) << c.current;
        // A match is not just reported: the current row moves to it.
        EXPECT_EQ(s.display->inq_current_row(), c.found) << c.current;
    }
    // No match: 0, and the current row stays.
    s.display->set_current_row(20, false);
    DisplaySubColumn* current = s.display->inq_current_sub_col();
    EXPECT_EQ(s.display->find("nowhere", forwards), 0);
    EXPECT_EQ(s.display->inq_current_row(), 20);
    EXPECT_EQ(s.display->inq_current_sub_col(), current);
}

TEST(DisplayFind, HeaderModeSelectsTheMatchingColumn) {
    ShownSheet s(30, 3, 1);
    s.column(1)->set_header_text("Camera");
    s.column(2)->set_header_text("Background");
    const int header = XSheetFinderFlags::FlagHeaderMode | XSheetFinderFlags::FlagForwards;
    // A header has no frame to return, so a match gives -1 and no match gives 0. The result must
    // not be used as a row.
    EXPECT_EQ(s.display->find("Background", header), -1);
    EXPECT_TRUE(s.column_display(2)->is_selected());
    // The selection is kept in two places, the column's own flag and the canvas's list, and a
    // match updates both.
    EXPECT_TRUE(s.canvas->inq_is_in_selection(s.column_display(2)));
    EXPECT_EQ(s.display->find("Nothing like it", header), 0);
    // A failed search leaves the earlier selection standing.
    EXPECT_TRUE(s.column_display(2)->is_selected());
}
