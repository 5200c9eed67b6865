#pragma once
// PalWin: the main palette window, one per program, made on first use. This
// is its interface towards the application: the rights the user's role
// gives, how palettes show their colours, and showing or hiding it. The
// window's canvas arrives with the palette-window work; until then it keeps
// what it is given.

class PalWin {
  public:
    static PalWin* inq_window();
    static PalWin* inq_curr_window();
    static void delete_window();

    void set_multiple_selection_allowed(bool on) { m_multiple = on; }
    bool inq_multiple_selection_allowed() const { return m_multiple; }
    void set_editable_flags(bool palette, bool templ, bool arrangement);
    bool inq_palette_editable() const { return m_palette_editable; }
    bool inq_template_editable() const { return m_template_editable; }
    bool inq_arrangement_editable() const { return m_arrangement_editable; }
    void set_behaviour_control(bool empty_click_deselects, bool source_drags);
    bool inq_empty_click_deselects() const { return m_empty_click_deselects; }
    bool inq_source_drags() const { return m_source_drags; }

    void set_va_display_options(char option) { m_display_option = option; }
    char inq_va_display_options() const { return m_display_option; }
    void set_rows_text(int rows) { m_rows_text = rows; }
    int inq_rows_text() const { return m_rows_text; }
    // Selects every colour of the shown palette.
    void select_all_colours() { ++m_select_alls; }
    int inq_select_all_count() const { return m_select_alls; }

    void order_to_front() { m_shown = true; }
    void order_out() { m_shown = false; }
    bool inq_shown() const { return m_shown; }

  private:
    PalWin() = default;

    bool m_multiple = false;
    bool m_palette_editable = false;
    bool m_template_editable = false;
    bool m_arrangement_editable = false;
    bool m_empty_click_deselects = false;
    bool m_source_drags = false;
    char m_display_option = 1;
    int m_rows_text = 1;
    int m_select_alls = 0;
    bool m_shown = false;
};
