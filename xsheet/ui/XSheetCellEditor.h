#pragma once
// XSheetCellEditor: the in-place text editor of the exposure-sheet canvas,
// as the display cells use it. The editor on screen implements it; a sheet
// shown without one edits no text in place (the cells' start_text_edit
// then does nothing).
//
// A cell binds itself (set_cell), hands over its text and opens the editor
// over a rectangle; finishing takes the typed text and hands it back to the
// bound cell's have_finished_text_edit.

#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"

class BaseDisplayCell;

class XSheetCellEditor {
  public:
    virtual ~XSheetCellEditor() = default;
    // The cell being edited (null unbinds).
    virtual void set_cell(BaseDisplayCell* cell) = 0;
    virtual BaseDisplayCell* inq_cell() const = 0;
    virtual void set_text(const KRVString& text) = 0;
    // Opens the editor over rect (canvas units).
    virtual void start_edit(const KRVRectangle& rect) = 0;
    // Moves an open editor over rect.
    virtual void place(const KRVRectangle& rect) = 0;
    // Takes the text (when open) and hands it to the bound cell. End code 0
    // unbinds the cell; the line edit's codes (16 Enter, 17 Tab, 18
    // Shift+Tab) move the edit on to the same, next or previous cell.
    virtual void finish(int end_code) = 0;
    // Closes an open editor and hands its text to the bound cell, which
    // stays bound; answers the text.
    virtual KRVString take_text() = 0;

    // True while the line edit is open over a cell.
    virtual bool is_editing() const { return false; }
    // Called after every vertical scroll: an open editor moves with its
    // cell, or off the canvas when the cell's row scrolled out of sight.
    virtual void follow_scroll() {}

    // The Edit menu's commands while the editor is open.
    enum class EditCommand { cut, copy, paste, clear };
    // Applies command to the line edit; false (nothing done) when the
    // editor is not open, so the caller acts on the key clipboard instead.
    virtual bool edit_command(EditCommand command) {
        (void)command;
        return false;
    }
};
