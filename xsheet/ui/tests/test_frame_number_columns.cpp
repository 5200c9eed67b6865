// Frame-number tracks in the exposure sheet: read-only cells, displays that
// follow the scene length, and the frame-format inspector's portable half.

#include <gtest/gtest.h>

#include "xsheet/model/FrameNumberSubColumn.h"
#include "xsheet/ui/ChangeLengthEvt.h"
#include "xsheet/ui/KeyCellSelectionList.h"
#include "xsheet/ui/columns/DisplayFrameNumberKeyCell.h"
#include "xsheet/ui/columns/DisplayFrameNumberSubColumn.h"
#include "xsheet/ui/columns/FrameNumberFormatInspector.h"
#include "xsheet/ui/tests/XSheetUITestSupport.h"

namespace {

// A shown sheet with one more column holding `count` frame-number tracks.
struct FrameSheet {
    explicit FrameSheet(int length, int count = 1) : s(length, 1, 1) {
        auto* column = s.add_model_column(0, "Frames");
        for (int i = 0; i < count; ++i) {
            auto* sub = new FrameNumberSubColumn();
            sub->init_after_construction();
            column->add_sub_column(sub, nullptr);
        }
        s.display->install_contents();
        s.display->recalc_column_positions_and_width();
    }
    FrameNumberSubColumn* frames(int i = 0) const {
        return static_cast<FrameNumberSubColumn*>(s.track(1, i));
    }
    DisplaySubColumn* display(int i = 0) const { return s.track_display(1, i); }
    void change_length(int length) {
        auto* evt = new ChangeLengthEvt(s.sheet.get(), length);
        s.sheet->add_change_event(evt);
        evt->toggle();
        s.sheet->end_change("Change length");
    }
    KRVLinkedList inspected() const {
        KRVLinkedList list(false);
        for (int i = 0; i < s.column(1)->inq_sub_column_list()->count(); ++i) {
            list.add(display(i));
        }
        return list;
    }

    ShownSheet s;
};

}  // namespace

TEST(FrameNumberColumns, CellsAreSelectableButNeitherEditedNorMoved) {
    FrameSheet f(20);
    auto* display = dynamic_cast<DisplayFrameNumberSubColumn*>(f.display());
    ASSERT_NE(display, nullptr);
    EXPECT_FALSE(display->inq_can_hide());
    auto* cell = dynamic_cast<DisplayFrameNumberKeyCell*>(display->inq_cell_at(5));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->is_selectable());
    EXPECT_FALSE(cell->is_editable());
    EXPECT_FALSE(cell->is_movable());
    EXPECT_FALSE(cell->start_text_edit(nullptr));
    EXPECT_FALSE(cell->inq_is_editing_text());
    // A double click makes no key and records nothing.
    EXPECT_FALSE(display->handle_double_click(5, Vector2()));
    EXPECT_FALSE(f.s.mngr.can_undo(nullptr));
    // Selected numbers never enter the key selection list.
    cell->set_selected(true);
    EXPECT_TRUE(cell->is_selected());
    EXPECT_EQ(f.s.display->inq_key_selection_list()->count(), 0);
    EXPECT_EQ(display->inq_column_sub_inspector(), FrameNumberFormatInspector::inq_inspector());
}

TEST(FrameNumberColumns, DisplaysFollowTheSceneLength) {
    FrameSheet f(100);
    DisplaySubColumn* display = f.display();
    ASSERT_NE(display->inq_cell_at(100), nullptr);
    f.change_length(80);
    EXPECT_NE(display->inq_cell_at(80), nullptr);
    for (int frame : {81, 90, 100}) {
        EXPECT_EQ(display->inq_cell_at(frame), nullptr) << frame;
    }
    // Numbers past 999 need a wider track: lengthening refits the width.
    f.change_length(1200);
    for (int frame : {81, 100, 1200}) {
        BaseDisplayCell* cell = display->inq_cell_at(frame);
        ASSERT_NE(cell, nullptr) << frame;
        EXPECT_EQ(cell->inq_cell(), f.frames()->inq_key_cell_list()->find_cell(frame));
    }
    EXPECT_DOUBLE_EQ(display->inq_width(), display->calc_minimum_required_width());
    ASSERT_TRUE(f.s.mngr.undo());
    EXPECT_EQ(display->inq_cell_at(81), nullptr);
    EXPECT_DOUBLE_EQ(display->inq_width(), display->calc_minimum_required_width());
}

TEST(FrameNumberColumns, TheInspectorShowsTheCommonFormat) {
    struct Case {
        std::vector<int> formats;
        int index;
    };
    const Case cases[] = {
        {{1, 1, 2}, -1}, {{4, 4, 4}, 3}, {{5}, 4}, {{1}, 0}, {{}, -1},
    };
    for (const Case& c : cases) {
        FrameSheet f(10, static_cast<int>(c.formats.size()));
        for (std::size_t i = 0; i < c.formats.size(); ++i) {
            f.frames(static_cast<int>(i))->set_format(static_cast<FrameNumberFormat>(c.formats[i]));
        }
        FrameNumberFormatInspector inspector;
        int shown = -2;
        inspector.set_page_updater([&shown](int index) { shown = index; });
        KRVLinkedList list = f.inspected();
        // A plain track among them is not the inspector's and is left out.
        list.add(f.s.track_display(0));
        // Tracks answer the shared inspector, so the shared one is asked.
        FrameNumberFormatInspector::inq_inspector()->set_col_list(list);
        EXPECT_EQ(FrameNumberFormatInspector::inq_inspector()->inq_radio_index(), c.index);
        inspector.set_col_list(list);
        EXPECT_EQ(shown, -1) << "a private inspector serves no track";
    }
}

TEST(FrameNumberColumns, AFormatChangeIsOneStepOverTheTracksThatDiffer) {
    FrameSheet f(10, 2);
    f.frames(1)->set_format(frame_format_time);
    FrameNumberFormatInspector* inspector = FrameNumberFormatInspector::inq_inspector();
    inspector->set_col_list(f.inspected());
    inspector->format_change(5);
    EXPECT_EQ(f.frames(0)->inq_format(), frame_format_time);
    EXPECT_EQ(f.s.undo_label(), KRVString("format change"));
    // Were the second track in the step, undoing would put it back to 5.
    f.frames(1)->set_format(frame_format_feet_frames);
    ASSERT_TRUE(f.s.mngr.undo());
    EXPECT_EQ(f.frames(0)->inq_format(), frame_format_frames);
    EXPECT_EQ(f.frames(1)->inq_format(), frame_format_feet_frames);
    EXPECT_FALSE(f.s.mngr.can_undo(nullptr));

    // A press matching every track, or out of range, records nothing.
    f.frames(1)->set_format(frame_format_frames);
    inspector->format_change(1);
    inspector->format_change(0);
    inspector->format_change(6);
    EXPECT_FALSE(f.s.mngr.can_undo(nullptr));
    inspector->set_col_list(KRVLinkedList(false));
}
