// Markup notes and arrows on the canvas's recorder, and Smart Fill over the
// store's choice of small regions.
#include <gtest/gtest.h>

#include <memory>

#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/KRVFont.h"
#include "platform/pgfvui/DisplayNote.h"
#include "zteditdrawui/tools/ZtMarkUp.h"
#include "zteditdrawui/tools/ZtSmartFillTool.h"
#include "zteditdrawui/tools/tests/RegionPickFixtures.h"

namespace {

using Kit = ZtDrawToolkit;
using MarkupTool = CanvasStoreTest;
using SmartFill = CanvasStoreTest;

const char* const console_line = "Drawing removed from ZtMarkUp tool\n";

int count_of(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct MarkupStage : ThreeRegions {
    MarkupStage() {
        canvas.set_change_rec(std::make_unique<ChangeRecorder>(&undo));
        EXPECT_TRUE(toolkit.activate_tool(Kit::markup));
    }
    ~MarkupStage() { canvas.clear(); }
    const NoteContainer* notes() {
        const Drawing* d = dd->inq_draw4read();
        const NoteContainer* c = d->inq_notecontainer4read();
        dd->finished_with_draw(&d);
        return c;
    }
    // A gesture, with the console output it gave.
    std::string gesture(std::initializer_list<Vector2> screens) {
        testing::internal::CaptureStderr();
        stroke(screens);
        return testing::internal::GetCapturedStderr();
    }
    ZtMarkUp* tool() { return ThreeRegions::tool<ZtMarkUp>(); }
};

TEST_F(MarkupTool, ClicksMakeNotesTitledByTheColourUnderThem) {
    const struct {
        const char* what;
        int x, y;  // drawing pixel, or outside
        const char* text;
    } cases[] = {
        {"over red paint", 8, 5, "Red"},
        {"over unpainted paint", 1, 5, "Unpainted"},
        {"beside the drawing", -1, 5, "NOTE"},
    };
    for (const auto& c : cases) {
        MarkupStage s;
        const Vector2 at = s.pixel_screen(c.x, c.y);
        const std::string console = s.gesture({at});
        EXPECT_EQ(count_of(console, console_line), 1) << c.what;
        ASSERT_EQ(s.notes()->size(), 1) << c.what;
        const Note* n = s.notes()->inq_note(0);
        EXPECT_EQ(n->inq_text(), KRVString(c.text)) << c.what;
        EXPECT_EQ(n->inq_num_arrows(), 0) << c.what;
        EXPECT_EQ(n->inq_position(), s.canvas.screen2canvas(at)) << c.what;
        EXPECT_EQ(last_step(s.undo), "New Note") << c.what;
        EXPECT_TRUE(s.canvas.inq_text_editing()) << c.what << ": opened for editing";
        ASSERT_TRUE(s.undo.undo());
        EXPECT_EQ(s.notes()->size(), 0) << c.what;
        EXPECT_EQ(last_step(s.undo), "Setup") << c.what;
    }
}

TEST_F(MarkupTool, DragsMakeArrows) {
    MarkupStage s;
    // Beside the drawing, far enough apart for the labels not to meet.
    const Vector2 p(20, 280), q(20, 40), r(380, 40);
    EXPECT_EQ(count_of(s.gesture({p, q}), console_line), 1);
    ASSERT_EQ(s.notes()->size(), 1);
    {
        const Note* n = s.notes()->inq_note(0);
        EXPECT_EQ(n->inq_position(), s.canvas.screen2canvas(q)) << "the note where the drag ended";
        ASSERT_EQ(n->inq_num_arrows(), 1);
        EXPECT_EQ(n->inq_arrow(0)->inq_position(), s.canvas.screen2canvas(p)) << "pointing back";
        EXPECT_EQ(last_step(s.undo), "New Note+Arrow");
    }

    // From the note's label to empty canvas: one more arrow on it.
    const Vector2 on_note = q + Vector2(3, 3);
    EXPECT_EQ(count_of(s.gesture({on_note, r}), console_line), 1);
    ASSERT_EQ(s.notes()->size(), 1);
    EXPECT_EQ(s.notes()->inq_note(0)->inq_num_arrows(), 2);
    EXPECT_EQ(s.notes()->inq_note(0)->inq_arrow(1)->inq_position(), s.canvas.screen2canvas(r));
    EXPECT_EQ(last_step(s.undo), "New Arrow");

    // From empty canvas onto the note: an arrow to the press point.
    const Vector2 far(200, 20);
    s.gesture({far, on_note});
    EXPECT_EQ(s.notes()->inq_note(0)->inq_num_arrows(), 3);
    EXPECT_EQ(s.notes()->inq_note(0)->inq_arrow(2)->inq_position(), s.canvas.screen2canvas(far));

    // Undo takes the arrows off one by one, keeping the note.
    ASSERT_TRUE(s.undo.undo());
    ASSERT_EQ(s.notes()->size(), 1);
    EXPECT_EQ(s.notes()->inq_note(0)->inq_num_arrows(), 2);
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(s.notes()->inq_note(0)->inq_num_arrows(), 1);
}

TEST_F(MarkupTool, NoteOntoNoteAndClicksOnANoteMakeNothing) {
    MarkupStage s;
    const Vector2 a(20, 280), b(380, 280);
    s.gesture({a});
    s.gesture({b});
    ASSERT_EQ(s.notes()->size(), 2);
    auto on = [&](const Vector2& at) {
        return at + Vector2(3, 3);  // inside the label, which grows up and right
    };
    const std::string console = s.gesture({on(a), on(b)});
    EXPECT_EQ(count_of(console, console_line), 1) << "written whatever follows";
    s.gesture({on(a)});
    EXPECT_EQ(s.notes()->size(), 2);
    EXPECT_EQ(s.notes()->inq_note(0)->inq_num_arrows(), 0);
    EXPECT_EQ(s.notes()->inq_note(1)->inq_num_arrows(), 0);
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(s.notes()->size(), 1) << "the last step is still the second note";
}

// Select moves the notes it holds in one undoable step "Move"; their arrows
// keep pointing where they did. Presses that move nothing record nothing.
TEST_F(MarkupTool, SelectMovesNotesInOneUndoableStep) {
    MarkupStage s;
    const Vector2 a(20, 280), b(380, 280), tip(200, 200);
    s.gesture({a});
    s.gesture({tip, b});
    ASSERT_EQ(s.notes()->size(), 2);
    s.canvas.set_text_editing(false);
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::select));
    auto on = [&](const Vector2& at) {
        return at + Vector2(3, 3);  // inside the label, which grows up and right
    };
    auto where = [&](int i) { return s.notes()->inq_note(i)->inq_position(); };
    const Vector2 a0 = where(0), b0 = where(1);
    const Vector2 arrow = s.notes()->inq_note(1)->inq_arrow(0)->inq_position();
    const std::string made = last_step(s.undo);

    // A click selects without moving; a band over empty canvas selects
    // nothing: neither records a step.
    s.stroke({on(a)});
    s.stroke({Vector2(150, 40), Vector2(170, 60)});
    EXPECT_EQ(last_step(s.undo), made);
    EXPECT_EQ(where(0), a0);

    // One note dragged by (40, -30) screen pixels.
    const Vector2 d =
        s.canvas.screen2canvas(on(a) + Vector2(40, -30)) - s.canvas.screen2canvas(on(a));
    s.stroke({on(a), on(a) + Vector2(20, -15), on(a) + Vector2(40, -30)});
    EXPECT_EQ(last_step(s.undo), "Move");
    EXPECT_EQ(where(0), a0 + d);
    EXPECT_EQ(where(1), b0) << "the other note stays";

    // Both selected (the second with shift) and dragged together: one step.
    const Vector2 at = s.canvas.canvas2screen(a0 + d) + Vector2(3, 3);
    s.stroke({on(b)});
    s.stroke({at}, KRVEvent::ShiftMask);
    s.stroke({at, at + Vector2(0, 60)});
    const Vector2 e = s.canvas.screen2canvas(at + Vector2(0, 60)) - s.canvas.screen2canvas(at);
    EXPECT_EQ(where(0), a0 + d + e);
    EXPECT_EQ(where(1), b0 + e);
    EXPECT_EQ(s.notes()->inq_note(1)->inq_arrow(0)->inq_position(), arrow);

    // Undo takes the moves back step by step; redo brings them again.
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(where(0), a0 + d);
    EXPECT_EQ(where(1), b0);
    ASSERT_TRUE(s.undo.undo());
    EXPECT_EQ(where(0), a0);
    EXPECT_EQ(last_step(s.undo), made);
    ASSERT_TRUE(s.undo.redo());
    ASSERT_TRUE(s.undo.redo());
    EXPECT_EQ(where(0), a0 + d + e);
    EXPECT_EQ(where(1), b0 + e);
}

// A note's label holds its text on screen at any zoom: zoomed far out it is
// no dot, the far end of its text picks it, and moving it repaints all of
// the label it leaves, text included.
TEST_F(MarkupTool, ANoteLabelHoldsItsTextOnScreenAtAnyZoom) {
    for (const double zoom : {20.0, 200.0, 4000.0}) {
        SCOPED_TRACE(zoom);
        MarkupStage s;
        s.canvas.set_zoom_no_stack(zoom);
        // Beside the drawing, clear of it, and an empty place far from both.
        const KRVRectangle frame = s.canvas.canvas2screen(s.dd->inq_frame());
        const Vector2 a(frame.inq_right() + 20, frame.inq_bottom() + frame.inq_height() / 2);
        const Vector2 empty(frame.inq_left() - 150, frame.inq_bottom() - 100);
        s.gesture({a});
        ASSERT_EQ(s.notes()->size(), 1);
        s.canvas.set_text_editing(false);
        const Note* note = s.notes()->inq_note(0);
        const KRVFont& font = s.canvas.inq_font();
        const double text_px = font.inq_string_width(note->inq_text());
        ASSERT_GT(text_px, 20.0) << note->inq_text().str();
        const Vector2 corner = s.canvas.canvas2screen(note->inq_position());

        // Drawn: the label covers its text's width and height on screen.
        DisplayNote* shown = nullptr;
        for (DisplayGraphic* g = s.canvas.inq_first_graphic(); g; g = g->inq_next()) {
            if (g->inq_DG_type() == DisplayNote::dg_type) {
                shown = static_cast<DisplayNote*>(g);
            }
        }
        ASSERT_NE(shown, nullptr);
        const BoundingBox box = shown->inq_label_box();
        EXPECT_GE(s.canvas.canvas2screen_length(box.inq_width()), text_px);
        EXPECT_GE(s.canvas.canvas2screen_length(box.inq_height()), font.inq_font_height());

        // Picked by the far end of its text.
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::select));
        s.stroke({empty});
        ASSERT_FALSE(shown->is_selected());
        const Vector2 text_end = corner + Vector2(text_px, font.inq_font_height() / 2);
        s.stroke({text_end});
        EXPECT_TRUE(shown->is_selected());

        // Moved down by 80 screen pixels: what it left is repainted whole.
        s.canvas.clear_pending_redraw();
        s.stroke({text_end, text_end + Vector2(0, -40), text_end + Vector2(0, -80)});
        ASSERT_EQ(last_step(s.undo), "Move");
        const BoundingBox repainted = s.canvas.inq_redraw_area();
        EXPECT_TRUE(s.canvas.inq_redraw_all_pending() ||
                    (repainted.is_inside(s.canvas.screen2canvas(corner + Vector2(1, 1))) &&
                     repainted.is_inside(s.canvas.screen2canvas(text_end))))
            << "the old label, text and all";
        // Undone, it is found at its old place again.
        ASSERT_TRUE(s.undo.undo());
        s.stroke({empty});
        EXPECT_FALSE(shown->is_selected());
        s.stroke({text_end});
        EXPECT_TRUE(shown->is_selected());
    }
}

TEST_F(MarkupTool, ReleasesWithoutADrawingMakeNothing) {
    ToolStage<Kit> s;
    s.canvas.set_change_rec(std::make_unique<ChangeRecorder>(&s.undo));
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::markup));
    testing::internal::CaptureStderr();
    s.stroke({Vector2(100, 100)});
    s.stroke({Vector2(100, 100), Vector2(200, 200)});
    EXPECT_EQ(count_of(testing::internal::GetCapturedStderr(), console_line), 2);
    EXPECT_FALSE(s.undo.can_undo(nullptr));
}

// A 10 x 8 drawing cut at x = 2 and 5: A (x 0-1) and B (x 3-4) unpainted
// and small enough for the store, C red. B's only painted neighbour is C:
// it takes red. A has none: the store can only give it logical colour 1.
bool small_regions(int x, int) {
    return x == 2 || x == 5;
}
TEST_F(SmartFill, FillsTheStoresChoiceKeepingColourOneOnlyWithControl) {
    const struct {
        const char* what;
        int modifiers;
        TemplateColour a;
    } cases[] = {
        {"plain", 0, sys_colour(0)},
        {"with Control", 4, sys_colour(1)},
    };
    for (const auto& c : cases) {
        ThreeRegions s(true, 10, 8, small_regions);
        ASSERT_TRUE(s.toolkit.activate_tool(Kit::smart_fill));
        s.stroke({s.pixel_screen(-1, -1), s.pixel_screen(5, 5), s.pixel_screen(11, 9)},
                 c.modifiers);
        EXPECT_EQ(colour_at(s.dd, 0, 3, 4), s.colours.red) << c.what;
        EXPECT_EQ(colour_at(s.dd, 0, 0, 4), c.a) << c.what;
        EXPECT_EQ(colour_at(s.dd, 0, 8, 4), s.colours.red) << c.what;
        EXPECT_EQ(last_step(s.undo), "Paint") << c.what;
        ASSERT_TRUE(s.undo.undo());
        EXPECT_EQ(last_step(s.undo), "Setup") << c.what << ": one step";
    }
}

TEST_F(SmartFill, AClickChangesNothing) {
    ThreeRegions s;
    ASSERT_TRUE(s.toolkit.activate_tool(Kit::smart_fill));
    s.move(s.pixel_screen(4, 5));
    s.stroke({s.pixel_screen(4, 5)});
    s.stroke({s.pixel_screen(4, 5), s.pixel_screen(4, 5) + Vector2(10, 0)});
    EXPECT_EQ(colour_at(s.dd, 0, 4, 5), sys_colour(0));
    EXPECT_EQ(last_step(s.undo), "Setup");
}

}  // namespace
