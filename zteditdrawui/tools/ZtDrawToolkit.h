#pragma once
// ZtDrawToolkit: the painting window's toolkit: its tool bar, the factory
// of every painting tool, the painting and display modes that follow the
// tool's class, the Ink Line and Paint safety toggles, the recall of recent
// tools (Tab walks back through them), the painting keys, and the forwarding
// of the canvas's mouse events to the current tool.
//
// Every tool change goes through activate_tool: the tool being left goes to
// the front of the recent list (each id held once), the painting mode
// becomes 1 or 0 for ink and trace tools (by the canvas's ink index), 2 for
// paint tools, 3 otherwise, and the canvas leaves a display mode the tool's
// class does not accept for the one it used last that does.
//
// Keys (handle_keydown answers whether it used the key): + and - zoom
// about the pointer; 3/keypad 3 Trace Sample, 4/keypad 4 Trace Brush,
// 5 Trace Erase, 6/keypad 6 Trace Unerase; Insert fits the drawing to the
// window; Return runs Autofill when the window allows it; Space switches
// between Fill Paint and Freehand Paintbrush; End flips the ink safety;
// Delete and Backspace delete the selected notes; Tab recalls the recent
// tools (not used while none is recorded); F1..F9 choose display modes
// 6, 7, 5, 4, 2, 1, -, 3, 8. Other keys go to the base (arrow keys pan).
//
// The toolkit updates itself on the application's idle passes (update).
// Without a canvas the mode, colour and canvas steps are skipped. Nothing
// fails visibly except the Reg Under alert of update.

#include <array>

#include "platform/krvlib/KRVString.h"
#include "platform/pgfvui/ZtBaseToolkit.h"

class GraphicCanvas_PBC;
class GraphicTool;
class QToolBar;
class QWidget;
class VLColSet;
class ZtDrawCanvas;
struct ToolkitDescription;

class ZtDrawToolkit : public ZtBaseToolkit {
  public:
    // Tool ids.
    static constexpr int fill_paint = 65006, copy_paint = 65010, smart_fill = 65002,
                         fast_paint = 65021, paintbrush = 65015, ink = 65005, copy_ink = 65009,
                         area_ink_inside = 65013, area_ink_outside = 65001, inkbrush = 65011,
                         cleanup = 65007, gap_fix = 65014, pencil = 65003, eraser = 65008,
                         trace_brush = 65201, trace_erase = 65202, trace_unerase = 65203,
                         trace_sample = 65204, trace_plain = 65205, markup = 65020, select = 57,
                         pan = 65004, box_zoom = 65012, slide_zoom = 65000;
    // Command and toggle tags.
    static constexpr int cmd_ink_safety = 173, cmd_paint_safety = 174, cmd_zoom_out = 171,
                         cmd_zoom_to_win = 172, toggle_trace_regions = 65210;
    static constexpr int no_tool = -65536;
    static constexpr int max_recent = 256;

    // One row of the tool table. kind: 1 a tool, 0 a command, 2 a toggle.
    struct ToolRow {
        int tool_id;
        int command;
        int kind;
        int image;
        const char* tooltip;
        const char* label;
    };
    static constexpr int tool_count = 27;
    static const std::array<ToolRow, tool_count>& inq_tool_table();
    // The tool bar's description (every row, toggles as commands).
    static const ToolkitDescription* inq_toolbar_description();

    ZtDrawToolkit();
    ~ZtDrawToolkit() override;

    // The tool bar for the canvas's window: the one bar of every painting
    // toolkit, built on first use, makes a QToolBar for the canvas (owned by
    // parent when given) and becomes this toolkit's user interface. Null
    // when no bar can be built.
    QToolBar* get_ui(GraphicCanvas_PBC* canvas, QWidget* parent = nullptr);

    // A new tool for each tool id of the table and for 65205, owned by the
    // caller; null for any other id.
    virtual GraphicTool* create_tool(int id);
    GraphicTool* get_tool(int id) override;
    bool activate_tool(int id) override;

    void execute_command(int tag) override;
    // 65210 flips the trace-adds-region preference and answers its new
    // value; false for any other id.
    bool flip_toggle(int id);
    // Disabling makes the last view tool current; when that puts a
    // painting tool aside (or none was current), enabling again brings the
    // painting tool (the default one) back, unless the painter chose
    // another tool meanwhile.
    void set_edit_tools_enabled(bool enabled);
    // Writes the current tool's pending edit; false when the current tool is
    // no painting tool.
    bool apply_edits();
    // The undo label of the current tool's pending edit; null when nothing
    // is pending.
    KRVString inq_pending_edit_label() const;
    // Makes canvas hand its pending-edit and edit-enable calls to this
    // toolkit (ZtDrawCanvas::set_tool_hooks); null takes them back from the
    // canvas served last. The toolkit takes them back when it goes, so the
    // canvas must outlive it or be served no more first.
    void serve_canvas(ZtDrawCanvas* canvas);

    // --- Safety toggles -----------------------------------------------------
    bool inq_ink_safety_on() const { return !m_ink_safety_off; }
    bool inq_paint_safety_on() const { return !m_paint_safety_off; }
    void flip_ink_safety();
    void flip_paint_safety();
    // New sets, owned by the caller: the safety's protecting set while the
    // safety is on, else a plain set that protects nothing.
    VLColSet* new_ink_lcolset() const;
    VLColSet* new_paint_lcolset() const;
    bool inq_ink_protected(const TemplateColour& c) const;
    bool inq_paint_protected(const TemplateColour& c) const;

    // --- Ink index and modifier tools ----------------------------------------
    int inq_curr_ink_index() const;
    void set_curr_ink_index(int k);
    // The stand-in tool for modifier flags: 8 Pan; 2 Box Zoom; 1 Copy Ink
    // (with an ink tool current) or Copy Paint; 4 Gap Fix with Fill Paint
    // current; else no_tool.
    int inq_modifier_tool(int flags) const;
    // The modifier flags of the last modifier change (0 until one comes).
    int inq_modifier_flags() const { return m_modifier_flags; }

    // --- Tool classes ----------------------------------------------------------
    static bool is_ink_tool(int id);
    static bool is_line_tool(int id);
    static bool is_paint_tool(int id);
    static bool is_markup_tool(int id);
    static bool is_editing_tool(int id);
    static bool is_trace_tool(int id);
    bool inq_curr_tool_is_ink() const;
    bool inq_curr_tool_is_line() const;
    bool inq_curr_tool_is_paint() const;
    bool inq_curr_tool_is_markup() const;

    int inq_last_ink_tool() const { return m_last_ink_tool; }
    int inq_last_paint_tool() const { return m_last_paint_tool; }
    int inq_last_other_tool() const { return m_last_other_tool; }
    int inq_recent_count() const { return m_recent_count; }
    int inq_recent_cursor() const { return m_recent_cursor; }
    int inq_recent_tool(int i) const;

    // --- Events ----------------------------------------------------------------
    void mouse_down(const KRVMouseEvent* event) override;
    void mouse_dragged(const KRVMouseEvent* event) override;
    void mouse_up(const KRVMouseEvent* event) override;
    void mouse_moved(const KRVMouseEvent* event) override;
    bool key_down(const KRVKeyEvent* event) override;
    void modifiers_changed(const KRVKeyEvent* event) override;
    bool handle_keydown(const KRVKeyEvent* event) override;
    bool handle_keyup(const KRVKeyEvent* event) override;
    // The colour checks (a tool the current colour cannot use gives way),
    // the painting mode, the Reg Under alert, the trace toggle's button and
    // the current tool's own update.
    void update() override;

    ZtDrawCanvas* inq_draw_canvas() const;

  private:
    void note_recent(int left, int entered);
    void after_tool_change(int left, int entered);
    void set_painting_mode_for(int id);
    void check_reg_under();
    void note_mouse(const KRVMouseEvent* event);

    int m_last_ink_tool = ink;
    int m_modifier_flags = 0;
    int m_last_paint_tool = fill_paint;
    int m_last_other_tool = box_zoom;
    // The painting tool a drawing that cannot be edited put aside, and the
    // view tool standing in for it; no_tool when none was put aside.
    int m_put_aside = no_tool;
    int m_standing_in = no_tool;
    ZtDrawCanvas* m_served = nullptr;
    bool m_ink_safety_off = true;
    bool m_paint_safety_off = true;
    std::array<int, max_recent> m_recent_tools{};
    int m_recent_cursor = 0;
    int m_recent_count = 0;
};
