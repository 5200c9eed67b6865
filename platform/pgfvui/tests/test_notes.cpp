// Notes and arrows on a canvas: made with undo, deleted with undo, shown
// and taken off with the installer, and kept by the drawing's file.
#include <gtest/gtest.h>

#include <memory>

#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/Note.h"
#include "platform/drawstore/ztstore/NoteContainer.h"
#include "platform/drawstore/ztstore/tests/DrawingFixtures.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/panelkit/RecordingPainter.h"
#include "platform/pgfvui/DisplayArrow.h"
#include "platform/pgfvui/DisplayNote.h"
#include "platform/pgfvui/MarkupCanvasInstaller.h"
#include "platform/pgfvui/ZtCanvas_PBC.h"
#include "platform/rasterkit/AlignedPixmap.h"
#include "tests/fixtures/ScratchFolder.h"

namespace {

// Follows notes through the undo stack, the installer and the saved drawing. The fixture ties one
// drawing's note container, a recorder feeding an undo manager, and a canvas together. The tests
// change the notes through the display and installer calls, then compare what the container holds
// with what the canvas shows. The two are counted apart because taking a note off the canvas
// leaves it in its drawing, while deleting it removes it from both.
int count_of(const GraphicCanvas_PBC& c, int dg_type) {
    int n = 0;
    for (DisplayGraphic* g = c.inq_first_graphic(); g; g = g->inq_next()) {
        n += g->inq_DG_type() == dg_type ? 1 : 0;
    }
    return n;
}

// The image is a local whose address goes to the constructor, so the returned drawing can be
// relied on just for what it took over while being built.
std::unique_ptr<Drawing> drawing_in(const std::string& folder) {
    AlignedPixmap image(make_grey_pixmap(20, 10, [](int x, int) { return x == 3; }), true,
                        test_alignment(), true);
    return std::make_unique<Drawing>(&image, new KRVFile(KRVString(folder), false, false), nullptr,
                                     nullptr);
}

// Members are built in the order declared and lean on earlier ones: folder on tmp, drawing on
// folder, notes on drawing, recorder on undo. They are destroyed in reverse, so the canvas and the
// undo steps are gone before the drawing whose notes they refer to.
struct NotesTest : ::testing::Test {
    ScratchFolder tmp;
    std::string folder = tmp / "n.drw";
    std::unique_ptr<Drawing> drawing = drawing_in(folder);
    NoteContainer* notes = drawing->inq_notecontainer4readwrite();
    ChangeMngr undo{50};
    ChangeRecorder recorder{&undo};
    ZtCanvas_PBC canvas;
};

TEST_F(NotesTest, ANoteWithAnArrowIsUndoneAndRedoneTogether) {
    // The coordinates used here are exact binary fractions, so the equality checks after redo and
    // after loading are not upset by rounding.
    const Vector2 tip(1.5, -0.5);
    DisplayNote* shown = DisplayNote::create_new_with_undo_redo(
        new Note(Vector2(0.25, 0.75), "fix this"), &recorder, notes, &canvas, &tip);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(notes->size(), 1);
    EXPECT_EQ(notes->inq_note(0)->inq_num_arrows(), 1);
    EXPECT_EQ(count_of(canvas, DisplayNote::dg_type), 1);
    EXPECT_EQ(count_of(canvas, DisplayArrow::dg_type), 1);
    EXPECT_TRUE(drawing->inq_dirty());

    // A single undo has to clear both graphics, which shows that the note and its arrow were
    // recorded as one step.
    ASSERT_TRUE(undo.undo());
    EXPECT_EQ(notes->size(), 0);
    EXPECT_EQ(canvas.inq_num_graphics(), 0);

    ASSERT_TRUE(undo.redo());
    ASSERT_EQ(notes->size(), 1);
    // Looked up again by index, since a pointer taken before the undo can't be counted on after
    // the redo.
    const Note* back = notes->inq_note(0);
    EXPECT_EQ(back->inq_text(), KRVString("fix this"));
    EXPECT_EQ(back->inq_position(), Vector2(0.25, 0.75));
    ASSERT_EQ(back->inq_num_arrows(), 1);
    EXPECT_EQ(back->inq_arrow(0)->inq_position(), tip);
    EXPECT_EQ(count_of(canvas, DisplayNote::dg_type), 1);
    EXPECT_EQ(count_of(canvas, DisplayArrow::dg_type), 1);

    // The text and the arrow are drawn where the note is.
    RecordingPainter painter;
    // The window gets its size before a rectangle is fitted to it. One text is expected in all, so
    // the arrow must add none.
    canvas.resized(Vector2(400, 400));
    canvas.zoom_rect_to_win(KRVRectangle(Vector2(-1, -1), 4, 4), 64, 1.0 / 64, true);
    canvas.display(painter, canvas.inq_area());
    EXPECT_EQ(painter.inq_texts(), std::vector<KRVString>{"fix this"});

    // Saved and loaded at the same field positions.
    ASSERT_TRUE(drawing->save());
    KRVString message;
    auto loaded = Drawing::load(KRVFile(KRVString(folder), false, false), nullptr, false, &message);
    // A null result and a drawing marked missing both count as a failed load.
    ASSERT_TRUE(loaded && !loaded->inq_is_missing()) << message;
    const NoteContainer* again = loaded->inq_notecontainer4read();
    ASSERT_EQ(again->size(), 1);
    EXPECT_EQ(again->inq_note(0)->inq_position(), Vector2(0.25, 0.75));
    ASSERT_EQ(again->inq_note(0)->inq_num_arrows(), 1);
    EXPECT_EQ(again->inq_note(0)->inq_arrow(0)->inq_position(), tip);
}

TEST_F(NotesTest, RefusedInputTakesNothingAndLeaksNothing) {
    EXPECT_EQ(DisplayNote::create_new_with_undo_redo(nullptr, &recorder, notes, &canvas), nullptr);
    // The test keeps no pointer to the note it passes, so a refusing call is the last one able to
    // free it. No assertion covers this; a leak would show just under a leak checker.
    EXPECT_EQ(DisplayNote::create_new_with_undo_redo(new Note(Vector2(), "x"), &recorder, nullptr,
                                                     &canvas),
              nullptr);
    EXPECT_EQ(
        DisplayNote::create_new_with_undo_redo(new Note(Vector2(), "x"), &recorder, notes, nullptr),
        nullptr);
    EXPECT_EQ(notes->size(), 0);
    // Refused calls must not leave an empty step on the undo stack either.
    EXPECT_FALSE(undo.can_undo(nullptr));
    EXPECT_FALSE(MarkupCanvasInstaller::cmd_delete_no_disp(&canvas, &recorder));
}

TEST_F(NotesTest, InstallRemoveAndDeleteTheSelected) {
    auto* a = new Note(Vector2(0, 0), "a");
    a->add(new Arrow(Vector2(1, 1)));
    a->add(new Arrow(Vector2(2, 0)));
    notes->add(a);
    notes->add(new Note(Vector2(3, 3), "b"));
    // The result counts notes, not graphics: 2 here, although two arrows are put on the canvas as
    // well.
    EXPECT_EQ(MarkupCanvasInstaller::install_notes(&canvas, notes), 2);
    EXPECT_EQ(MarkupCanvasInstaller::install_notes(&canvas, notes), 0);  // already shown
    EXPECT_EQ(count_of(canvas, DisplayArrow::dg_type), 2);

    // Another drawing's notes stay when only these are taken off.
    NoteContainer other;
    other.add(new Note(Vector2(5, 5), "c"));
    MarkupCanvasInstaller::install_notes(&canvas, &other);
    EXPECT_EQ(MarkupCanvasInstaller::remove_notes(&canvas, notes), 2);
    EXPECT_EQ(count_of(canvas, DisplayNote::dg_type), 1);
    EXPECT_EQ(notes->size(), 2);  // the notes stay the drawing's
    // Without a container the remaining note goes too, so nothing on the canvas shows a note of
    // the local container when that goes out of scope.
    EXPECT_EQ(MarkupCanvasInstaller::remove_notes(&canvas), 1);
    EXPECT_EQ(canvas.inq_num_graphics(), 0);

    // Delete the selected note "a" with its arrows; undo brings it back.
    MarkupCanvasInstaller::install_notes(&canvas, notes);
    // The list mixes notes and arrows, so the cast skips what is not a note. Just the note is
    // selected; its arrows must still go with it.
    for (DisplayGraphic* g = canvas.inq_first_graphic(); g; g = g->inq_next()) {
        auto* n = dynamic_cast<DisplayNote*>(g);
        if (n && n->inq_note()->inq_text() == KRVString("a")) {
            n->set_selected(true);
        }
    }
    // Installing and selecting may have asked for a redraw already. Clearing that makes the later
    // check speak for the delete alone.
    canvas.clear_pending_redraw();
    ASSERT_TRUE(MarkupCanvasInstaller::cmd_delete_no_disp(&canvas, &recorder));
    ASSERT_EQ(notes->size(), 1);
    EXPECT_EQ(notes->inq_note(0)->inq_text(), KRVString("b"));
    EXPECT_EQ(count_of(canvas, DisplayArrow::dg_type), 0);
    EXPECT_TRUE(canvas.inq_needs_redraw());  // asked for, not drawn
    EXPECT_TRUE(canvas.inq_selection().empty());
    ASSERT_TRUE(undo.undo());
    ASSERT_EQ(notes->size(), 2);
    // Undo puts the note back at the end: the order was a, b and is now b, a. An index held from
    // before the delete may therefore name another note.
    EXPECT_EQ(notes->inq_note(1)->inq_text(), KRVString("a"));
    EXPECT_EQ(notes->inq_note(1)->inq_num_arrows(), 2);
    EXPECT_EQ(count_of(canvas, DisplayArrow::dg_type), 2);
    ASSERT_TRUE(undo.redo());
    EXPECT_EQ(notes->size(), 1);
}

}  // namespace
