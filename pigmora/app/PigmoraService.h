#pragma once
// PigmoraService: the ink-and-paint service of Pigmora's application. Built
// once at start-up, it wires the program together: the undo manager for the
// painting side, the jog and drawing-description callbacks the painting
// window calls to step the current browser, the palette window's event sink
// (installed in the application), the current and default colour (system
// colour 1), and the palette window's rights, fixed by the user's role: a
// colour stylist may select several colours and edit palettes; anyone else
// selects one and edits nothing.
//
// The application owns the service and deletes it while it ends, before the
// undo manager; the destructor takes the callbacks and the event sink back
// from everything that could still call them, so nothing dangles.

#include <functional>
#include <memory>

#include "platform/krvlib/KRVColour.h"

class ChangeMngr;
class KRVApp_PBC;
class PalWinEventSink;

class PigmoraService {
  public:
    // Steps the current browser by a number of drawings (negative: back).
    using JogCallback = std::function<void(int step)>;
    // The description of the current drawing, for the painting window.
    using DrawDescCallback = std::function<void(char* text, int size)>;

    // app may be null (no event sink is installed then).
    PigmoraService(ChangeMngr* undo, bool colour_stylist, KRVApp_PBC* app);
    ~PigmoraService();
    PigmoraService(const PigmoraService&) = delete;
    PigmoraService& operator=(const PigmoraService&) = delete;

    // Shows the painting, reference and palette windows / hides them again.
    void activate();
    void deactivate();
    bool inq_active() const { return m_active; }
    void apply_edits();

    void set_va_display_options(char option) { m_display_option = option; }
    void set_rows_text(int rows) { m_rows_text = rows; }
    void set_background_colour(const KRVColour& colour) { m_background = colour; }
    void set_toolkit_fixed(bool fixed) { m_toolkit_fixed = fixed; }
    char inq_va_display_options() const { return m_display_option; }
    int inq_rows_text() const { return m_rows_text; }
    const KRVColour& inq_background_colour() const { return m_background; }
    bool inq_toolkit_fixed() const { return m_toolkit_fixed; }

    // The palette window's rights, as set at construction.
    bool inq_multiple_selection_allowed() const { return m_multiple_selection; }
    bool inq_palettes_editable() const { return m_editable; }

    // The callbacks the painting window calls; empty once the service is
    // gone.
    const JogCallback& inq_jog_callback() const { return m_jog; }
    const DrawDescCallback& inq_draw_desc_callback() const { return m_desc; }
    ChangeMngr* inq_change_mngr() const { return m_undo; }

  private:
    ChangeMngr* m_undo;
    KRVApp_PBC* m_app;
    std::unique_ptr<PalWinEventSink> m_sink;
    JogCallback m_jog;
    DrawDescCallback m_desc;
    bool m_active = false;
    bool m_multiple_selection = false;
    bool m_editable = false;
    char m_display_option = 1;
    int m_rows_text = 1;
    KRVColour m_background{0.833};
    bool m_toolkit_fixed = false;
};
