#pragma once
// A sheet on a canvas whose toolkit has the exposure sheet's pointer tool
// and scribble tool, for the tools' and the cell editor's tests. Columns: 0 one plain
// track (the first column, whose track keeps the frame picks), 1 a notes
// track, 2 three plain tracks. The canvas is portable, or the Qt canvas
// with a view when one is asked for (a harness must then exist). Mouse
// and key events go through the canvas as the view would send them.

#include <memory>

#include <QWidget>

#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/panelkit/BasicToolkit.h"
#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/GraphicCanvas_qt.h"
#include "platform/panelkit/KRVKeyEvent.h"
#include "platform/panelkit/KRVMouseEvent.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/NotesSubColumn.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/ui/CellTextEditor_qt.h"
#include "xsheet/ui/DisplayXSheet.h"
#include "xsheet/ui/XSheetPointerTool.h"
#include "xsheet/ui/XSheetScribbleTool.h"

// A toolkit whose tool 2 is the exposure sheet's pointer and tool 3 its
// scribble tool.
class PointerToolkit : public BasicToolkit {
  public:
    GraphicTool* get_tool(int id) override {
        if (id == XSheetScribbleTool::kId) {
            return new XSheetScribbleTool(this);
        }
        return id == XSheetPointerTool::kId ? new XSheetPointerTool(this)
                                            : BasicToolkit::get_tool(id);
    }
};

struct ToolSheet {
    enum Options { portable = 0, with_view = 1 };

    explicit ToolSheet(int length = 40, int options = portable, KRVScene* scene = nullptr)
        : mngr(40), recorder(&mngr) {
        sheet = std::make_unique<XSheet>(scene);
        sheet->set_length(length);
        sheet->set_change_recorder(&recorder);
        add_column({false}, "F");
        add_column({true}, "N");
        add_column({false, false, false}, "P");
        if (options & with_view) {
            auto* qt_canvas = new GraphicCanvas();
            canvas.reset(qt_canvas);
            view.reset(qt_canvas->create_view(nullptr));
            view->resize(900, 17 * 30 + 4);
            view->show();
            editor = std::make_unique<CellTextEditor>(canvas.get());
        } else {
            canvas = std::make_unique<GraphicCanvas_PBC>();
            canvas->resized(Vector2(900.0, 17.0 * 30));
            editor = std::make_unique<CellTextEditor_PBC>(canvas.get());
        }
        display = new DisplayXSheet(sheet.get());
        canvas->add_graphic(display);
        display->install_contents();
        display->fit_to_canvas();
        display->recalc_column_positions_and_width();
        display->set_cell_editor(editor.get());
        toolkit.set_canvas(canvas.get());
        toolkit.activate_tool(XSheetPointerTool::kId);
    }

    ~ToolSheet() {
        display->set_cell_editor(nullptr);
        editor.reset();
        toolkit.set_canvas(nullptr);
        canvas->remove_all_graphics(false);
        delete display;
        view.reset();
        canvas.reset();
        sheet->set_change_recorder(nullptr);
    }

    void add_column(std::initializer_list<bool> notes_tracks, const char* name) {
        auto* column = new Column();
        column->init_after_construction();
        column->set_header_text(name);
        sheet->add_column(column, nullptr);
        for (bool notes : notes_tracks) {
            SubColumn* sub = notes ? new NotesSubColumn() : new SubColumn();
            sub->init_after_construction();
            column->add_sub_column(sub, nullptr);
        }
    }

    Column* column(int i) const {
        return static_cast<Column*>(sheet->inq_sub_column_list()->inq_at(i));
    }
    SubColumn* track(int c, int t = 0) const {
        return static_cast<SubColumn*>(column(c)->inq_sub_column_list()->inq_at(t));
    }
    DisplayColumn* column_display(int c) const {
        return static_cast<DisplayColumn*>(column(c)->inq_display_graphic());
    }
    DisplaySubColumn* track_display(int c, int t = 0) const {
        return track(c, t)->inq_display_graphic();
    }
    // The middle of a row of a track.
    Vector2 at(int c, int t, int row) const {
        KRVRectangle r = track_display(c, t)->inq_bounds_for_row(row);
        return Vector2((r.inq_left() + r.inq_right()) / 2.0, (r.inq_bottom() + r.inq_top()) / 2.0);
    }
    // The middle of a column's own header row.
    Vector2 header_of(int c, int t) const { return at(c, t, track(c, t)->inq_header_line()); }
    // A key in a plain track, made through the model and shown.
    KeyCell* key(int c, int t, int frame, InterpMode mode = interp_hold) {
        KeyCell* k = track(c, t)->make_key(frame);
        k->set_mode(mode);
        display->install_contents();
        display->recalc_column_positions_and_width();
        return k;
    }
    KRVString undo_label() const {
        KRVString label;
        mngr.can_undo(&label);
        return label;
    }
    XSheetPointerTool* tool() const {
        return static_cast<XSheetPointerTool*>(toolkit.inq_current_tool());
    }

    // Events through the canvas.
    void down(const Vector2& p, int modifiers = 0, int clicks = 1) {
        KRVMouseEvent e(KRVMouseEvent::MouseDown, p, modifiers, clicks, KRVMouseEvent::LeftButton,
                        canvas.get());
        canvas->mouse_down(&e);
        last_clicks = clicks;
    }
    void drag_to(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(KRVMouseEvent::MouseDragged, p, modifiers, last_clicks,
                        KRVMouseEvent::LeftButton, canvas.get());
        canvas->mouse_dragged(&e);
    }
    void up(const Vector2& p, int modifiers = 0) {
        KRVMouseEvent e(KRVMouseEvent::MouseUp, p, modifiers, last_clicks,
                        KRVMouseEvent::LeftButton, canvas.get());
        canvas->mouse_up(&e);
    }
    void click(const Vector2& p, int modifiers = 0) {
        down(p, modifiers);
        up(p, modifiers);
    }
    void double_click(const Vector2& p, int modifiers = 0) {
        click(p, modifiers);
        down(p, modifiers, 2);
        up(p, modifiers);
    }
    void drag(const Vector2& from, const Vector2& to, int modifiers = 0) {
        down(from, modifiers);
        drag_to((from + to) / 2.0, modifiers);
        drag_to(to, modifiers);
        up(to, modifiers);
    }
    void key_down(int code, int modifiers = 0) {
        KRVKeyEvent e(code, modifiers, KRVString(), canvas.get());
        canvas->key_down(&e);
    }
    void key_up(int code, int modifiers = 0) {
        KRVKeyEvent e(code, modifiers, KRVString(), canvas.get());
        canvas->key_up(&e);
    }

    ChangeMngr mngr;
    ChangeRecorder recorder;
    std::unique_ptr<XSheet> sheet;
    std::unique_ptr<GraphicCanvas_PBC> canvas;
    std::unique_ptr<QWidget> view;
    std::unique_ptr<CellTextEditor_PBC> editor;
    PointerToolkit toolkit;
    DisplayXSheet* display = nullptr;
    int last_clicks = 1;
};

// The notes key at frame, or null.
inline KeyCell* notes_key(const ToolSheet& s, int frame) {
    BaseCell* c = s.track(1)->inq_key_cell_list()->find_cell_at_or_before(frame);
    return c && c->inq_number() == frame ? static_cast<KeyCell*>(c) : nullptr;
}

inline KRVString text_of(KeyCell* key) {
    const KRVString* t = key && key->inq_data() ? key->inq_data()->inq_string() : nullptr;
    return t ? *t : KRVString("<none>");
}

// A notes key with a text, shown.
inline KeyCell* make_note(ToolSheet& s, int frame, const char* text) {
    KeyCell* k = s.track(1)->make_key(frame);
    k->inq_data()->set_string(text);
    s.display->install_contents();
    s.display->recalc_column_positions_and_width();
    return k;
}
