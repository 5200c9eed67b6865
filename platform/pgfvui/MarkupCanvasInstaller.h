#pragma once
// MarkupCanvasInstaller: shows a drawing's notes (with their arrows) on a
// canvas, takes them away again, and deletes the selected ones with undo.
// The notes stay the drawing's; the graphics are the canvas's.
#include <memory>

class ChangeRecorder;
class DisplayNote;
class GraphicCanvas_PBC;
class Note;
class NoteContainer;

class MarkupCanvasInstaller {
  public:
    // Adds a DisplayNote and its DisplayArrows for each note of container
    // not shown yet; answers how many notes were added. Nothing with a null
    // canvas or container.
    static int install_notes(GraphicCanvas_PBC* canvas, NoteContainer* container);
    // Takes the note and arrow graphics of container (every container when
    // null) off the canvas; answers how many notes were taken off.
    static int remove_notes(GraphicCanvas_PBC* canvas, const NoteContainer* container = nullptr);
    // Deletes the notes of the selected note graphics from their drawings,
    // recording one undoable step "Delete Note" on recorder (none when
    // null), and asks for a redraw of their area instead of drawing at once.
    // False when no note is selected.
    static bool cmd_delete_no_disp(GraphicCanvas_PBC* canvas, ChangeRecorder* recorder);

    // Shows one note (its slot must hold a note of container) and its
    // arrows; the note graphic.
    static DisplayNote* show_note(GraphicCanvas_PBC* canvas, NoteContainer* container,
                                  const std::shared_ptr<Note*>& slot);
    // Takes the graphics of a slot off the canvas.
    static void hide_note(GraphicCanvas_PBC* canvas, const std::shared_ptr<Note*>& slot);
};
