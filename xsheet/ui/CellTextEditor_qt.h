#pragma once
// CellTextEditor: the cell text editor on screen: a single-line edit
// (control id 230, the object name "230") laid over the cell on the
// canvas's Qt view.
//
// The window makes it with its canvas and hands it to the sheet display:
//
//     canvas->set_cell_editor(std::make_unique<CellTextEditor>(canvas));
//
// (the canvas owns it and hands it to the sheet display it shows).
//
// The line edit is made on first use as a child of the viewport of the
// canvas's partner view (a GraphicCanvasView), so the canvas may be made
// before its view; while the canvas has no Qt view the editor works
// headless (the text is the one set_text gave). The line edit is left out
// of Qt's Tab focus chain: Tab and Shift+Tab in it end the edit with codes
// 17 and 18, Enter and Return with 16, Escape cancels the edit (the cell
// keeps its text), and losing the focus takes the text
// (take_text) without unbinding the cell. Edit commands act on the line
// edit: cut, copy, paste, and clear (the selection, or the character after
// the caret).

#include <QPointer>

#include "xsheet/ui/CellTextEditor_PBC.h"

class QLineEdit;

class CellTextEditor : public CellTextEditor_PBC {
  public:
    // The control id of the line edit.
    static constexpr int control_id = 230;

    explicit CellTextEditor(GraphicCanvas_PBC* canvas);
    // Deletes the line edit.
    ~CellTextEditor() override;

    // The line edit; null until the editor was first used on a canvas with
    // a Qt view.
    QLineEdit* inq_control() const;
    // Gives the open line edit the focus when opening asked for it and it
    // could not take it then (the window was not yet active), and repaints
    // it; for the canvas's control pass.
    void draw_controls();

  protected:
    void open_control(const PixelRect& rect, const KRVString& text) override;
    void move_control(const PixelRect& rect) override;
    void close_control() override;
    KRVString inq_control_text() const override;
    void control_font_changed(const KRVFont& font) override;
    void apply_edit_command(EditCommand command) override;

  private:
    // The line edit, made when the canvas has a Qt view; null otherwise.
    QLineEdit* ensure_control();

    QPointer<QLineEdit> m_control;
    bool m_needs_focus = false;
};
