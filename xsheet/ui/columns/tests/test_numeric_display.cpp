// The numeric track display: widths fitted to the values, the separators of
// each display type, and a value change refitting the width.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/panelkit/RecordingPainter.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/ui/XSheetFont.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/columns/NumericChangeEvtHandler.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A sheet with one column holding one numeric track of `elements` values,
// without units, keyed at the given frames with the given first values.
struct NumericSheet : ShownSheet {
    // The keys are written straight into the model before the display is built, so its first
    // layout already fits them and no undo step is recorded.
    NumericSheet(int elements, std::initializer_list<std::pair<int, double>> keys)
        : ShownSheet(20, 0, 0) {
        Column* column = add_model_column(0, "N");
        track = new NumericSubColumn(elements);
        track->init_after_construction();
        track->set_unit_type(6);
        column->add_sub_column(track, nullptr);
        for (const auto& [frame, value] : keys) {
            KeyCell* key = track->make_key(frame);
            // Only element 0 is written. In a track of two elements the other keeps its initial
            // value.
            static_cast<BaseNumericCellData*>(key->inq_data())->set_element(0, value);
        }
        // The display columns come first, since shown() has nothing to return until the track has
        // its display object.
        display->update_display_columns();
        display->install_contents();
    }
    DisplayNumericSubColumn* shown() const {
        return dynamic_cast<DisplayNumericSubColumn*>(track->inq_display_graphic());
    }
    NumericSubColumn* track = nullptr;
};

// The font has to match the one the display measures with, or every expected width below would be
// off.
double text_width(const char* text) {
    XSheetFont font(KRVFont::SansSerif, 8);
    return font.inq_string_width(text, nullptr);
}

}  // namespace

TEST(NumericDisplay, ValueSlotFitsTheWidestValue) {
    // For a negative value the expected text is the value times -10, so no minus sign is measured:
    // -5.0 is fitted as "50.00" and -0.25 as "2.50".
    struct Case {
        double value;
        const char* widest;
    };
    for (const Case& c :
         {Case{0.5, "0.50"}, Case{123.25, "123.25"}, Case{-5.0, "50.00"}, Case{-0.25, "2.50"}}) {
        SCOPED_TRACE(c.value);
        NumericSheet s(1, {{3, c.value}});
        DisplayNumericSubColumn* d = s.shown();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->inq_display_type(), 111);
        // The slot is the text width plus 2 units of padding.
        EXPECT_DOUBLE_EQ(d->inq_value_width(), text_width(c.widest) + 2.0);
        // Keys and values shown: the key area beside the value slot.
        EXPECT_DOUBLE_EQ(d->inq_width(), std::trunc(d->inq_value_width() + 20.0));
    }
}

TEST(NumericDisplay, WidthFollowsTheAreasOfTheDisplayType) {
    // keys tells whether the key area, 20 units wide, is shown, and value_slots how many value
    // widths are added to it.
    struct Case {
        int type;
        bool keys;
        int value_slots;
    };
    for (const Case& c :
         {Case{111, true, 1}, Case{211, false, 1}, Case{311, true, 0}, Case{411, false, 1}}) {
        SCOPED_TRACE(c.type);
        NumericSheet s(1, {{3, 8.0}});
        DisplayNumericSubColumn* d = s.shown();
        d->set_display_type(c.type);
        // Type 111 wants 20 plus one slot, type 211 the slot alone and type 311 just 20. The sum
        // is cut to a whole number before comparing, as the minimum width is an integer.
        const double want = (c.keys ? 20.0 : 0.0) + c.value_slots * d->inq_value_width();
        // The header "N" is narrower than any of these.
        EXPECT_EQ(d->inq_minimum_width(), static_cast<int>(want));
    }
}

TEST(NumericDisplay, SeparatorsPerDisplayType) {
    struct Case {
        int type;
        int lines;
    };
    for (const Case& c : {Case{111, 2}, Case{112, 1}, Case{211, 1}, Case{311, 0}}) {
        SCOPED_TRACE(c.type);
        NumericSheet s(2, {{3, 8.0}});
        DisplayNumericSubColumn* d = s.shown();
        d->set_display_type(c.type);
        // The new type changes the width, so positions are recalculated before the left edge is
        // read and the canvas painted.
        s.display->recalc_column_positions_and_width();
        RecordingPainter painter;
        s.canvas->display(painter, s.canvas->inq_area());
        const double left = d->inq_top_point().x;
        // The first column is drawn twice (pinned), so count places.
        std::set<int> lines;
        for (const auto& item : painter.inq_items()) {
            // Keeps vertical strokes, whose smallest and largest x are equal, with red and blue at
            // 0.8. Everything else on the canvas is skipped.
            if (item.kind != RecordingPainter::Stroke ||
                item.bounds.inq_min().x != item.bounds.inq_max().x ||
                std::fabs(item.colour.inq_red() - 0.8) > 1e-6 ||
                std::fabs(item.colour.inq_blue() - 0.8) > 1e-6) {
                continue;
            }
            const double x = item.bounds.inq_min().x;
            for (int i = 1; i <= 2; ++i) {
                // Separators are expected one and two slots from the left edge: with the edge at
                // 100 and a slot of 30, at 130 and 160. A line drawn twice at one place enters the
                // set once.
                if (std::fabs(x - (left + i * d->inq_value_width())) < 1e-6) {
                    lines.insert(i);
                }
            }
        }
        EXPECT_EQ(static_cast<int>(lines.size()), c.lines);
    }
}

TEST(NumericDisplay, ValueChangesRefitTheSlot) {
    NumericSheet s(1, {{3, 1.0}});
    DisplayNumericSubColumn* d = s.shown();
    const double narrow = d->inq_value_width();
    NumericChangeEvtHandler::apply_change(s.track, 3, 1.0, 123456.0, true, "Scale");
    // The test asks for no new layout, so the change itself must refit the slot, and the undo
    // below must shrink it again.
    EXPECT_DOUBLE_EQ(d->inq_value_width(), text_width("123456.00") + 2.0);
    EXPECT_GT(d->inq_width(), narrow + 20.0);
    ASSERT_TRUE(s.mngr.undo());
    EXPECT_DOUBLE_EQ(d->inq_value_width(), narrow);
}

TEST(NumericDisplay, PrecisionChangesTheSlotAndHugeValuesFormatSafely) {
    NumericSheet s(1, {{3, 1e10}});
    DisplayNumericSubColumn* d = s.shown();
    // With 25 decimals the text has 11 digits, a point and 25 more digits, 37 characters in all,
    // so it must come out wider than the 14 characters of two decimals.
    d->set_precision(25);
    EXPECT_EQ(d->inq_precision(), 25);
    EXPECT_GT(d->inq_value_width(), text_width("10000000000.00") + 2.0);
    // Without decimals the point goes too, leaving just the 11 digits.
    d->set_precision(0);
    EXPECT_DOUBLE_EQ(d->inq_value_width(), text_width("10000000000") + 2.0);
}
