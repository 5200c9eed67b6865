#pragma once
// CellTextEditor_PBC: the in-place text editor of the exposure-sheet canvas,
// without its line edit. It keeps the cell being edited, the open state and
// the text, and runs the editing rules: how an edit ends, where it goes
// next, how a taken text reaches the cell, and how an open editor follows
// its cell when the sheet scrolls. The line edit on screen is the Qt half's
// (CellTextEditor); here the "control" hooks do nothing, so this class alone
// is a headless editor whose text is what set_text gave it.
//
// States: idle (no cell, closed) -> open over a cell (start_edit) -> idle,
// or open over another cell (finish with an end code), or closed but still
// bound to its cell (take_text alone: focus lost, a scroll bar moved).
//
// End codes: 16 Enter (the edit stays on the same cell), 17 Tab (the next
// cell), 18 Shift+Tab (the previous cell); any other code, 0 included,
// ends the edit and unbinds the cell. cancel (Escape) closes the editor
// and unbinds the cell without taking the text. A taken text keeps at most
// 254 characters.
//
// While the editor is closed it never reads its bound cell, so a cell that
// went away after a focus loss cannot be reached through it; finish(0)
// unbinds such a cell without touching it.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVFont.h"
#include "xsheet/ui/XSheetCellEditor.h"

class GraphicCanvas_PBC;

class CellTextEditor_PBC : public KRVObject, public XSheetCellEditor {
  public:
    // The end codes the line edit produces.
    enum EndCode { end_enter = 16, end_tab = 17, end_back_tab = 18 };
    // The most characters a cell text keeps.
    static constexpr int max_text_length = 254;

    // The editor of canvas (not owned; null for an editor without a canvas,
    // which then places its control nowhere).
    explicit CellTextEditor_PBC(GraphicCanvas_PBC* canvas);
    CellTextEditor_PBC(const CellTextEditor_PBC&) = delete;
    CellTextEditor_PBC& operator=(const CellTextEditor_PBC&) = delete;
    ~CellTextEditor_PBC() override;

    // ---- XSheetCellEditor.
    // Binds cell and takes its font (null unbinds). An editor open over
    // another cell first hands that cell its text (take_text).
    void set_cell(BaseDisplayCell* cell) override;
    BaseDisplayCell* inq_cell() const override { return m_cell; }
    void set_text(const KRVString& text) override;
    // Opens the control over rect with the text.
    void start_edit(const KRVRectangle& rect) override;
    // Moves the control over rect; the editor counts as open afterwards.
    void place(const KRVRectangle& rect) override;
    // Takes the text when open, then moves on by the end code: Enter stays
    // on the bound cell, Tab and Shift+Tab go to the next or previous cell
    // (the binding follows the cell that opens; it stays when none does);
    // any other code unbinds.
    void finish(int end_code) override;
    // When open: closes the control, takes its text (cut to 254
    // characters), hands it to the bound cell (text_finished) and answers
    // it; the cell stays bound. When closed: answers the text unchanged.
    KRVString take_text() override;
    // Escape: closes an open editor without handing its text to the bound
    // cell, which keeps the text it had and is unbound. Nothing when closed.
    void cancel();
    bool is_editing() const override { return m_editing; }
    // An open editor moves with its cell, or off the canvas (the rectangle
    // of row -100) when the cell's row is scrolled out.
    void follow_scroll() override;
    // Applies command to the control while open; false when closed.
    bool edit_command(EditCommand command) override;

    // Hands text to the bound cell (BaseDisplayCell::have_finished_text_edit).
    virtual void text_finished(const KRVString& text);
    virtual void set_font(const KRVFont& font);

    const KRVString& inq_text() const { return m_text; }
    const KRVFont& inq_font() const { return m_font; }
    GraphicCanvas_PBC* inq_canvas() const { return m_canvas; }

    // The direction an end code moves the edit: 0, +1 or -1.
    static int direction_for(int end_code);
    // text cut to its first 254 characters (UTF-8 characters, never split).
    static KRVString cut_text(const KRVString& text);

    // A rectangle of the view in pixels, y downward from its top-left.
    struct PixelRect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    // rect (canvas units) in the pixels of the canvas's view, each edge
    // truncated toward zero; all zero without a canvas.
    PixelRect inq_pixel_rect(const KRVRectangle& rect) const;

  protected:
    // The control's part, nothing here. open_control shows the control
    // with text over rect and gives it the keyboard focus; move_control
    // places it; close_control moves it off the canvas, hides it and gives
    // the focus back to the canvas's view; inq_control_text answers what
    // it holds (the editor's text here); control_font_changed hands it the
    // font; apply_edit_command runs an edit command on it.
    virtual void open_control(const PixelRect& rect, const KRVString& text);
    virtual void move_control(const PixelRect& rect);
    virtual void close_control();
    virtual KRVString inq_control_text() const;
    virtual void control_font_changed(const KRVFont& font);
    virtual void apply_edit_command(EditCommand command);

  private:
    GraphicCanvas_PBC* m_canvas;
    BaseDisplayCell* m_cell = nullptr;
    KRVFont m_font;
    bool m_editing = false;
    KRVString m_text;
};
