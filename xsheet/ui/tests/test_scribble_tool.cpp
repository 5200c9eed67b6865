// The notes scribble tool: drawing in the colour panel's colour inside the
// track's body, erasing under the pointer and inside a rubber band, the
// undo steps of each, and the notes track's width.

#include <gtest/gtest.h>

#include <vector>

#include "platform/panelkit/ColourPanel_PBC.h"
#include "platform/panelkit/KRVCreateCursor.h"
#include "xsheet/model/ScribbleLine.h"
#include "xsheet/ui/columns/DisplayNotesSubColumn.h"
#include "xsheet/ui/columns/DisplayScribbleLine.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

namespace {

// Plays presses, drags and releases of the pointer on a test sheet and compares three results: the
// lines in the notes track, the graphics that show them and the undo history. A ScribbleSheet
// supplies the sheet, the active tool and the colour panel, and each test or case builds its own,
// so no undo step carries over. Gestures are given as a row and a distance from the track's left
// edge, which become canvas points; the modifiers held choose between drawing and the two ways of
// erasing. Undo and redo are then expected to bring back the same line objects.
constexpr int alt_scribble_tool = KRVEvent::AltMask;
constexpr int control_scribble_tool = KRVEvent::ControlMask;

// A sheet with the scribble tool chosen and a red colour panel installed.
struct ScribbleSheet {
    // Members are built in the order they are declared, so the panel exists before it is installed
    // here, and the sheet comes after both. The call answers the panel installed until now, which
    // is kept to be put back.
    ScribbleSheet() : before(ColourPanel_PBC::set_colour_panel(&panel)) {
        panel.set_colour(KRVColour(1.0, 0.0, 0.0, 1.0));
        s.toolkit.activate_tool(XSheetScribbleTool::kId);
    }
    // Runs before the members are destroyed, so the installed panel is never a pointer to one that
    // has gone.
    ~ScribbleSheet() { ColourPanel_PBC::set_colour_panel(before); }

    // The cast is unchecked: it relies on the test sheet having its notes track at index 1.
    NotesSubColumn* notes() const { return static_cast<NotesSubColumn*>(s.track(1)); }
    DisplayNotesSubColumn* display() const {
        return static_cast<DisplayNotesSubColumn*>(s.track_display(1));
    }
    // Copies the pointers into a new vector at each call, so a vector taken before an undo or an
    // erase does not follow the change. The newest line is at index 0.
    std::vector<ScribbleLine*> lines() const {
        std::vector<ScribbleLine*> out;
        for (KRVObject* o : notes()->inq_scribbles()) {
            out.push_back(static_cast<ScribbleLine*>(o));
        }
        return out;
    }
    // A point of the notes track at row, dx from its left edge.
    Vector2 at(int row, double dx) const {
        // The vertical middle keeps the point away from the row's edges, where a neighbouring row
        // could be hit instead.
        KRVRectangle r = display()->inq_bounds_for_row(row);
        return Vector2(r.inq_left() + dx, (r.inq_bottom() + r.inq_top()) / 2.0);
    }
    // A horizontal stroke across row from dx 10 to 70 in steps of 5.
    void stroke(int row, int modifiers = 0) {
        // The press at 10 is followed by twelve moves, 15 to 70, and the release repeats the last
        // position. The vertical position never changes, so the points differ only in x.
        s.down(at(row, 10.0), modifiers);
        for (double dx = 15.0; dx <= 70.0; dx += 5.0) {
            s.drag_to(at(row, dx), modifiers);
        }
        s.up(at(row, 70.0), modifiers);
    }

    ColourPanel_PBC panel;
    ColourPanel_PBC* before;
    ToolSheet s;
};

}  // namespace

TEST(ScribbleTool, ADragDrawsOneScribbleInThePanelsColourClampedToTheBody) {
    ScribbleSheet t;
    const Vector2 start = t.at(5, 20.0);
    t.s.down(start);
    t.s.drag_to(t.at(3, 30.0));
    // Up into the header row and beyond the track's right edge.
    const Vector2 header = t.s.header_of(1, 0);
    // Far outside on both axes, so that both coordinates need clamping.
    t.s.drag_to(Vector2(header.x + 500.0, header.y + 40.0));
    t.s.up(Vector2(header.x + 500.0, header.y + 40.0));

    ASSERT_EQ(t.lines().size(), 1U);
    ScribbleLine* line = t.lines()[0];
    EXPECT_EQ(line->inq_colour(), KRVColour(1.0, 0.0, 0.0, 1.0));
    // The press and the two moves give one point each; the release at the place of the last move
    // adds none.
    EXPECT_EQ(line->inq_points().count(), 3);
    EXPECT_EQ(t.s.undo_label(), KRVString("add scribble"));
    ASSERT_NE(line->inq_disp_scribble(), nullptr);
    EXPECT_EQ(line->inq_disp_scribble()->inq_notes_display(), t.display());

    const KRVRectangle body = t.display()->inq_body();
    const Vector2 origin = t.display()->inq_origin();
    // Points are stored relative to the display's origin, so the origin is added before comparing
    // with canvas positions.
    const Vector2 first = *static_cast<Vector2*>(line->inq_points().inq_first()) + origin;
    EXPECT_DOUBLE_EQ(first.x, start.x);
    EXPECT_DOUBLE_EQ(first.y, start.y);
    const Vector2 last = *static_cast<Vector2*>(line->inq_points().inq_last()) + origin;
    EXPECT_DOUBLE_EQ(last.y, body.inq_top());
    EXPECT_DOUBLE_EQ(last.x, body.inq_right());
    // Shows that the drag really passed the top of the body; otherwise the clamp in y would not
    // have been tested.
    EXPECT_LT(body.inq_top(), header.y);

    ASSERT_TRUE(t.s.mngr.undo());
    EXPECT_TRUE(t.lines().empty());
    EXPECT_TRUE(t.display()->inq_scribble_graphics().is_empty());
    ASSERT_TRUE(t.s.mngr.redo());
    ASSERT_EQ(t.lines().size(), 1U);
    // Redo puts back the very object that undo took out, so a line must stay alive while only the
    // history refers to it.
    EXPECT_EQ(t.lines()[0], line);
    EXPECT_EQ(t.display()->inq_scribble_graphics().count(), 1);
}

TEST(ScribbleTool, GesturesThatDrawNothing) {
    struct Case {
        const char* name;
        bool in_notes;
        int modifiers;
        bool drag;
    };
    const Case cases[] = {
        {"a click in the notes track", true, 0, false},
        {"a drag in a plain track", false, 0, true},
        {"a pointer erase over nothing", true, alt_scribble_tool, true},
        {"a rectangle erase over nothing", true, control_scribble_tool, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScribbleSheet t;
        // The last case field that matters here picks the track: the notes track, or track 2 as
        // the plain one.
        const Vector2 from = c.in_notes ? t.at(4, 20.0) : t.s.at(2, 0, 4);
        t.s.down(from, c.modifiers);
        if (c.drag) {
            t.s.drag_to(from + Vector2(30.0, -40.0), c.modifiers);
        }
        // The release is at the pointer's last position: the press point for a click, the moved
        // point for a drag.
        t.s.up(from + Vector2(c.drag ? 30.0 : 0.0, c.drag ? -40.0 : 0.0), c.modifiers);
        EXPECT_TRUE(t.lines().empty());
        EXPECT_TRUE(t.display()->inq_scribble_graphics().is_empty());
        // A gesture without effect must not leave an empty step in the history.
        EXPECT_FALSE(t.s.mngr.can_undo(nullptr));
    }
}

TEST(ScribbleTool, ErasingTheMiddleLeavesTwoPiecesAndOneUndoRestoresTheLine) {
    struct Case {
        const char* name;
        int modifiers;
    };
    // With both modifiers held the result must equal that of Alt alone, so Alt takes precedence
    // over the rubber band.
    for (const Case& c :
         {Case{"Alt drag", alt_scribble_tool},
          Case{"Control and Alt drag", alt_scribble_tool | control_scribble_tool}}) {
        SCOPED_TRACE(c.name);
        ScribbleSheet t;
        t.stroke(6);
        ASSERT_EQ(t.lines().size(), 1U);
        ScribbleLine* whole = t.lines()[0];
        const int points = whole->inq_points().count();

        // Across the middle of the stroke, top to bottom.
        t.s.down(t.at(4, 40.0), c.modifiers);
        // The path runs down at dx 40 and meets the stroke in row 6, exactly on one of its points
        // (10 + 6 * 5).
        t.s.drag_to(t.at(5, 40.0), c.modifiers);
        t.s.drag_to(t.at(6, 40.0), c.modifiers);
        t.s.drag_to(t.at(7, 40.0), c.modifiers);
        t.s.up(t.at(8, 40.0), c.modifiers);

        ASSERT_EQ(t.lines().size(), 2U);
        int left = 0;
        for (ScribbleLine* piece : t.lines()) {
            EXPECT_EQ(piece->inq_colour(), KRVColour(1.0, 0.0, 0.0, 1.0));
            EXPECT_NE(piece->inq_disp_scribble(), nullptr);
            left += piece->inq_points().count();
        }
        // Only the point at 40 is lost. The points from 10 to 35 and from 45 to 70 stay, six on
        // each side.
        EXPECT_EQ(left, points - 1);
        EXPECT_EQ(t.display()->inq_scribble_graphics().count(), 2);
        // The press, the moves and the release together make a single step.
        EXPECT_EQ(t.s.undo_label(), KRVString("erase scribble"));

        ASSERT_TRUE(t.s.mngr.undo());
        ASSERT_EQ(t.lines().size(), 1U);
        // The original object returns with all its points, not a line joined again from the
        // pieces.
        EXPECT_EQ(t.lines()[0], whole);
        EXPECT_EQ(whole->inq_points().count(), points);
        EXPECT_EQ(t.display()->inq_scribble_graphics().count(), 1);
        ASSERT_TRUE(t.s.mngr.redo());
        EXPECT_EQ(t.lines().size(), 2U);
    }
}

TEST(ScribbleTool, ARectangleEraseTakesWhatLiesInside) {
    ScribbleSheet t;
    t.stroke(3);
    t.stroke(9);
    ASSERT_EQ(t.lines().size(), 2U);
    ScribbleLine* lower = t.lines()[0];  // the newest comes first
    // A band over the whole upper stroke.
    t.s.down(t.at(2, 2.0), control_scribble_tool);
    // The band spans dx 2 to 78 around a stroke from 10 to 70, and ends well above row 9.
    t.s.drag_to(t.at(4, 78.0), control_scribble_tool);
    t.s.up(t.at(4, 78.0), control_scribble_tool);
    ASSERT_EQ(t.lines().size(), 1U);
    EXPECT_EQ(t.lines()[0], lower);
    EXPECT_EQ(t.s.undo_label(), KRVString("erase scribble"));
    ASSERT_TRUE(t.s.mngr.undo());
    EXPECT_EQ(t.lines().size(), 2U);
}

TEST(ScribbleTool, CursorsFollowTheModifiers) {
    struct Case {
        int modifiers;
        int cursor;
    };
    ScribbleSheet t;
    GraphicTool* tool = t.s.toolkit.inq_current_tool();
    EXPECT_EQ(tool->inq_cursor(), KRVCreateCursor::inq_cursor(9));
    // One tool goes through all the cases in turn, so the case with no modifiers also checks that
    // the drawing cursor returns after an erasing one. Shift has no effect on it.
    for (const Case& c : {Case{alt_scribble_tool, 46}, Case{control_scribble_tool, 45},
                          Case{alt_scribble_tool | control_scribble_tool, 46}, Case{0, 9},
                          Case{KRVEvent::ShiftMask, 9}}) {
        KRVKeyEvent e(0, c.modifiers, KRVString(), t.s.canvas.get());
        tool->modifiers_changed(&e);
        EXPECT_EQ(tool->inq_cursor(), KRVCreateCursor::inq_cursor(c.cursor)) << c.modifiers;
    }
}

TEST(ScribbleTool, TheNotesTrackIsAtLeast100WideOrReachesItsRightmostPoint) {
    struct Case {
        double x;
        double expected;
    };
    // A point at 20 leaves the minimum of 100. Beyond that the width is the next whole number
    // above x: 150 gives 151 and 180.6 gives 181.
    for (const Case& c : {Case{20.0, 100.0}, Case{150.0, 151.0}, Case{180.6, 181.0}}) {
        ScribbleSheet t;
        auto* line = new ScribbleLine(KRVColour(0.0, 0.0, 1.0, 1.0));
        line->add_point(Vector2(5.0, 10.0));
        line->add_point(Vector2(c.x, 30.0));
        t.notes()->add_scribble(line);
        t.s.display->install_contents();
        ASSERT_NE(line->inq_disp_scribble(), nullptr);
        EXPECT_DOUBLE_EQ(t.display()->calc_minimum_required_width(), c.expected) << c.x;
    }
}
