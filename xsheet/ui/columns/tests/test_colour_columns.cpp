// Colour tracks in the exposure sheet: their displays (swatches where
// numeric tracks show numbers, a fixed slot), the interpolation space page
// and the colour well page, each change with its undo steps.

#include <gtest/gtest.h>

#include <QComboBox>
#include <cmath>
#include <vector>

#include "platform/krvlib/KRVLinkedList.h"
#include "platform/panelkit/KRVColourWell_qt.h"
#include "platform/panelkit/KRVForm_qt.h"
#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/ColourCellData.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/ui/columns/ColourColumnSubInspector_qt.h"
#include "xsheet/ui/columns/ColourKeyCellSubInspector_qt.h"
#include "xsheet/ui/columns/DisplayColourKeyCell.h"
#include "xsheet/ui/columns/DisplayColourSubColumn.h"
#include "xsheet/ui/columns/tests/RatioPanelTestSupport.h"

namespace {

// Any two of these colours differ by 1.0 in two channels, far beyond the tolerance of same_rgb, so
// a mix-up cannot pass unnoticed.
const KRVColour red(1.0, 0.0, 0.0);
const KRVColour green(0.0, 1.0, 0.0);
const KRVColour blue(0.0, 0.0, 1.0);

// Compares red, green and blue with a small tolerance for rounding. Alpha is left out, so colours
// that differ only in alpha count as the same.
bool same_rgb(const KRVColour& a, const KRVColour& b) {
    return std::fabs(a.inq_red() - b.inq_red()) < 1e-6 &&
           std::fabs(a.inq_green() - b.inq_green()) < 1e-6 &&
           std::fabs(a.inq_blue() - b.inq_blue()) < 1e-6;
}

// A TrackSheet with helpers for colour tracks, colour keys and the two colour inspectors.
struct ColourSheet : TrackSheet {
    ColourSheet() : TrackSheet(20) {}
    // The inspectors are shared by all tests in the process and would go on pointing at this
    // sheet's tracks and keys. This body runs before the base and its members are destroyed, so
    // the lists are emptied while those objects still exist.
    ~ColourSheet() {
        ColourColumnSubInspector::inq_inspector()->set_col_list(KRVLinkedList(false));
        ColourKeyCellSubInspector::inq_inspector()->set_key_list(KRVLinkedList(false));
    }
    ColourSubColumn* colour_track(const char* name, int mode = ColourSubColumn::interp_rgb) {
        auto* track = add(new ColourSubColumn(), name);
        track->set_colour_interp_mode(mode);
        return track;
    }
    NumericKeyCell* colour_key(ColourSubColumn* track, int frame, const KRVColour& c,
                               InterpMode mode = interp_inbetween) {
        // The channels become elements 0 to 2 of the key, so red is stored as 1, 0, 0. Alpha is
        // not passed on.
        NumericKeyCell* key = key_at(track, frame, {c.inq_red(), c.inq_green(), c.inq_blue()});
        key->set_mode(mode);
        // key_at refreshed the display before the mode was set, so it is refreshed once more.
        refresh();
        return key;
    }
    static KRVColour colour_of(KeyCell* key) {
        return static_cast<ColourCellData*>(key->inq_data())->inq_colour();
    }
    // Counts the steps by undoing until nothing is left, then redoes the same number. With two
    // steps, undo succeeds twice and fails the third time, n is 2, and two redos restore the
    // state. Tests can therefore call this in the middle of a sequence.
    int undo_steps() {
        int n = 0;
        while (mngr.undo()) {
            ++n;
        }
        for (int i = 0; i < n; ++i) {
            mngr.redo();
        }
        return n;
    }
    void inspect_tracks(std::initializer_list<SubColumn*> tracks) {
        KRVLinkedList list(false);
        for (SubColumn* t : tracks) {
            // The column inspector is given the display objects of the tracks, whereas the key
            // inspector below is given the model keys themselves.
            list.add(t->inq_display_graphic());
        }
        ColourColumnSubInspector::inq_inspector()->set_col_list(list);
    }
    void inspect_keys(std::initializer_list<KeyCell*> keys) {
        KRVLinkedList list(false);
        for (KeyCell* k : keys) {
            list.add(k);
        }
        ColourKeyCellSubInspector::inq_inspector()->set_key_list(list);
    }
};

// The filled rectangles in the swatch slot of row, and the strokes there.
struct RowDrawing {
    std::vector<KRVColour> fills;
    // Rectangle outlines are counted apart from plain strokes, because an outline marks a key's
    // own swatch and a stroke is a piece of hold line.
    int framed = 0;
    int strokes = 0;
};

// Sorts the painter's recorded items by kind, keeping those that belong to one row of the swatch
// slot. An item belongs to the row when its centre lies strictly between bottom and top, so it may
// reach a little over the row's edges. Sideways its whole width must fit the slot with half a unit
// to spare: a slot from 100 to 130 accepts 99.5 to 130.5.
RowDrawing drawn_in_slot(const RecordingPainter& painter, DisplayColourSubColumn* display,
                         int row) {
    const KRVRectangle r = display->inq_bounds_for_row(row);
    const double left = display->inq_top_point().x;
    const double right = left + display->inq_value_width();
    RowDrawing out;
    for (const auto& item : painter.inq_items()) {
        const Vector2 c = (item.bounds.inq_min() + item.bounds.inq_max()) / 2.0;
        // Y grows upwards here, so bottom is the smaller value. A centre exactly on the border of
        // two rows counts for neither.
        if (item.bounds.is_empty() || c.y <= r.inq_bottom() || c.y >= r.inq_top() ||
            item.bounds.inq_min().x < left - 0.5 || item.bounds.inq_max().x > right + 0.5) {
            continue;
        }
        if (item.kind == RecordingPainter::RectFill) {
            out.fills.push_back(item.colour);
        } else if (item.kind == RecordingPainter::RectStroke) {
            ++out.framed;
        } else if (item.kind == RecordingPainter::Stroke) {
            ++out.strokes;
        }
    }
    return out;
}

void paint(ColourSheet& s, RecordingPainter& painter) {
    // Without this, items of an earlier painting would be counted again.
    painter.clear();
    s.canvas->display(painter, s.canvas->inq_area());
}

}  // namespace

TEST(ColourTrackDisplay, ColourTracksAndKeysGetTheirOwnDisplays) {
    ColourSheet s;
    ColourSubColumn* track = s.colour_track("C");
    NumericKeyCell* key = s.colour_key(track, 1, red);
    auto* display = dynamic_cast<DisplayColourSubColumn*>(track->inq_display_graphic());
    // The checks below use the pointer, so the test has to stop here if the display is of another
    // class.
    ASSERT_NE(display, nullptr);
    EXPECT_NE(dynamic_cast<DisplayColourKeyCell*>(key->inq_display_cell()), nullptr);
    EXPECT_EQ(display->inq_column_sub_inspector(), ColourColumnSubInspector::inq_inspector());
    // The slot stays 30 wide whatever the values.
    s.colour_key(track, 4, KRVColour(0.123456, 0.654321, 0.999999));
    // Asks for the width again after a key with six-decimal values was added, which is when a
    // width that depended on the values would change.
    display->update_value_width();
    EXPECT_EQ(display->inq_value_width(), 30.0);
}

// Keys at frames 1 and 6 with a sample rate of 2 put samples on frames 3 and 5, which are two and
// four rows below the first key. Frames 2 and 4 lie between samples and show a line instead.
TEST(ColourTrackDisplay, SampleRowsShowSwatchesAndRowsBetweenShowHoldPieces) {
    ColourSheet s;
    ColourSubColumn* track = s.colour_track("C");
    NumericKeyCell* first = s.colour_key(track, 1, red);
    first->set_sample_rate(2);
    s.colour_key(track, 6, blue);
    s.refresh();
    auto* display = static_cast<DisplayColourSubColumn*>(track->inq_display_graphic());
    const int row = first->inq_display_cell()->inq_row();
    RecordingPainter painter;
    paint(s, painter);

    const RowDrawing key_row = drawn_in_slot(painter, display, row);
    ASSERT_EQ(key_row.fills.size(), 1u);
    EXPECT_TRUE(same_rgb(key_row.fills[0], red));
    EXPECT_EQ(key_row.framed, 1) << "the key's own swatch is framed";
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const RowDrawing d = drawn_in_slot(painter, display, row + i);
        if (i % 2 == 0) {
            ASSERT_EQ(d.fills.size(), 1u) << "a sample row";
            EXPECT_EQ(d.framed, 0);
            // Row offset i shows frame 1 + i, because the first key stands at frame 1. The swatch
            // must match what the track itself computes for that frame.
            EXPECT_TRUE(same_rgb(d.fills[0], track->inq_colour(1 + i)));
            // Rules out a display that just repeats the key's colour on each sample row.
            EXPECT_FALSE(same_rgb(d.fills[0], red)) << "blended towards blue";
        } else {
            EXPECT_TRUE(d.fills.empty());
            EXPECT_GE(d.strokes, 1) << "a hold line piece";
        }
    }
}

// Uses the same two frames as the interpolated case, but the first key holds. Nothing changes
// between the keys, so all four rows between them must show a line and no fill.
TEST(ColourTrackDisplay, AHeldKeyShowsNoSwatchesBelowIt) {
    ColourSheet s;
    ColourSubColumn* track = s.colour_track("C");
    NumericKeyCell* first = s.colour_key(track, 1, red, interp_hold);
    s.colour_key(track, 6, blue);
    auto* display = static_cast<DisplayColourSubColumn*>(track->inq_display_graphic());
    const int row = first->inq_display_cell()->inq_row();
    RecordingPainter painter;
    paint(s, painter);
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const RowDrawing d = drawn_in_slot(painter, display, row + i);
        EXPECT_TRUE(d.fills.empty());
        EXPECT_GE(d.strokes, 1);
    }
}

TEST(ColourTrackDisplay, DoubleClickingAColourKeyOpensNoEditor) {
    ColourSheet s;
    ColourSubColumn* track = s.colour_track("C");
    NumericKeyCell* key = s.colour_key(track, 2, red);
    auto* shown = static_cast<DisplayColourKeyCell*>(key->inq_display_cell());
    const KRVRectangle r = shown->inq_bounds().inq_rectangle();
    // The slot is 30 wide, so 15 from the left edge is the middle of the swatch.
    const Vector2 swatch(r.inq_left() + 15.0, (r.inq_top() + r.inq_bottom()) / 2.0);
    EXPECT_FALSE(shown->do_double_click(swatch));
    // The first call asked the cell directly; this one goes through the sheet, so the whole path
    // of a real double click is covered.
    s.double_click(swatch);
    EXPECT_FALSE(s.editor->is_editing());
    EXPECT_TRUE(same_rgb(ColourSheet::colour_of(key), red));
}

// One track is in RGB and one already in HSV, so choosing HSV has exactly one track to change.
// That shows both the mixed state of the page and that the second track is left out of the undo
// step.
TEST(ColourColumnPage, ChoosingASpaceChangesOnlyTracksInAnotherInOneStep) {
    ColourSheet s;
    ColourSubColumn* rgb = s.colour_track("A", ColourSubColumn::interp_rgb);
    ColourSubColumn* hsv = s.colour_track("B", ColourSubColumn::interp_hsb);
    s.inspect_tracks({rgb, hsv});
    auto* inspector = ColourColumnSubInspector::inq_inspector();
    KRVForm* page = inspector->inq_form();
    inspector->show_all();
    EXPECT_EQ(inspector->inq_interp_mode(), -1);
    EXPECT_EQ(page->inq_index(ColourColumnSubInspector::id_mode), -1) << "the spaces differ";

    auto* list = page->control<QComboBox>(ColourColumnSubInspector::id_mode);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1).toStdString(), "HSV");
    // Setting the index from code does not make Qt emit activated, which is reserved for the
    // user's choice, so the signal is emitted by hand afterwards.
    list->setCurrentIndex(1);
    emit list->activated(1);
    EXPECT_EQ(rgb->inq_colour_interp_mode(), ColourSubColumn::interp_hsb);
    EXPECT_EQ(s.undo_label(), KRVString("method change"));
    EXPECT_EQ(s.undo_steps(), 1);
    EXPECT_EQ(page->inq_index(ColourColumnSubInspector::id_mode), 1);

    ASSERT_TRUE(s.mngr.undo());
    EXPECT_EQ(rgb->inq_colour_interp_mode(), ColourSubColumn::interp_rgb);
    // This track was in HSV from the start, so undo must not move it to RGB.
    EXPECT_EQ(hsv->inq_colour_interp_mode(), ColourSubColumn::interp_hsb);

    // Nothing to change, or a mode below 1: no step.
    ASSERT_TRUE(s.mngr.redo());
    inspector->set_interp_mode(ColourSubColumn::interp_hsb);
    inspector->set_interp_mode(0);
    // Still the single step from the list choice; a step recorded by either call above would make
    // it two.
    EXPECT_EQ(s.undo_steps(), 1);
    EXPECT_EQ(rgb->inq_colour_interp_mode(), ColourSubColumn::interp_hsb);
}

// The transparent black colour stands for "no common colour", both when the keys differ and when
// no key is inspected.
TEST(ColourKeyPage, TheWellShowsTheCommonColourOrNone) {
    ColourSheet s;
    ColourSubColumn* track = s.colour_track("C");
    NumericKeyCell* a = s.colour_key(track, 1, red);
    NumericKeyCell* b = s.colour_key(track, 4, red);
    NumericKeyCell* c = s.colour_key(track, 8, green);
    auto* inspector = ColourKeyCellSubInspector::inq_inspector();
    KRVColourWell* well = inspector->inq_well();

    s.inspect_keys({a, b});
    inspector->show_all(inspector->inq_key_list());
    EXPECT_EQ(well->inq_colour(), red);
    s.inspect_keys({a, c});
    inspector->show_all(inspector->inq_key_list());
    EXPECT_EQ(well->inq_colour(), KRVColour(0.0, 0.0, 0.0, 0.0));
    // The common colour is asked for directly here, without show_all, so this checks the
    // inspector's answer and not the well.
    s.inspect_keys({});
    EXPECT_EQ(inspector->inq_common_colour(), KRVColour(0.0, 0.0, 0.0, 0.0));
}

// The middle key is already green, so of the three inspected keys only the red and the blue one
// change.
TEST(ColourKeyPage, AColourFromTheWellIsOneStepPerKeyThatChanges) {
    ColourSheet s;
    ColourSubColumn* track = s.colour_track("C");
    NumericKeyCell* a = s.colour_key(track, 1, red);
    NumericKeyCell* b = s.colour_key(track, 4, green);
    NumericKeyCell* c = s.colour_key(track, 8, blue);
    s.inspect_keys({a, b, c});
    KRVColourWell* well = ColourKeyCellSubInspector::inq_inspector()->inq_well();

    // Emitting the signal stands in for the user picking a colour in the well.
    emit well->colour_changed(green);
    for (KeyCell* k : {a, b, c}) {
        EXPECT_TRUE(same_rgb(ColourSheet::colour_of(k), green));
    }
    EXPECT_EQ(s.undo_label(), KRVString("change color"));
    EXPECT_EQ(s.undo_steps(), 2) << "the green key records nothing";
    EXPECT_EQ(well->inq_colour(), green);

    // The same colour again: no step.
    emit well->colour_changed(green);
    EXPECT_EQ(s.undo_steps(), 2);

    // The keys were changed in list order, so the last step belongs to the blue key. The first
    // undo gives it back its blue while the first key stays green, and the second undo restores
    // the red one.
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_TRUE(same_rgb(ColourSheet::colour_of(c), blue));
    EXPECT_TRUE(same_rgb(ColourSheet::colour_of(a), green));
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_TRUE(same_rgb(ColourSheet::colour_of(a), red));
}
