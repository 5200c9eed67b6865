#pragma once
// PigmoraService: the ink-and-paint service of Pigmora's application. Built
// once at start-up, it wires the program together: the painting window gets
// the undo manager and the jog and drawing-description callbacks (through
// which it steps and describes the current browser), the application gets
// the palette window's event sink, the current and default colour become
// system colour 1, and the palette window's rights follow the user's role:
// a colour stylist may select several colours and edit palettes; anyone
// else selects one and edits nothing.
//
// Afterwards it is the one place through which the application shows or
// hides the painting, reference and palette windows and passes preference
// changes on to them.
//
// The application owns the service and deletes it while it ends, before the
// undo manager. The service owns the callbacks and the event sink; its
// destructor takes them back from the painting window and the application,
// and the undo manager back from the painting window, so nothing is left
// pointing at them.

#include <memory>

#include "platform/drawstore/ztstore/ZtLColour.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVString.h"

class BrowserDrawDescCallback;
class BrowserJogCallback;
class ChangeMngr;
class DrawingChoiceArray;
class KRVApp_PBC;
class PalWinEventSink;

class PigmoraService {
  public:
    // app may be null (no event sink is installed then).
    PigmoraService(ChangeMngr* undo, bool colour_stylist, KRVApp_PBC* app);
    ~PigmoraService();
    PigmoraService(const PigmoraService&) = delete;
    PigmoraService& operator=(const PigmoraService&) = delete;

    // Shows the painting window (as active), then the reference and palette
    // windows.
    void activate();
    // Hides the palette and reference windows, empties the reference
    // canvas, and tells the painting window the service is no longer active.
    void deactivate();
    // The painting canvas's pending edit (nothing without a painting
    // window).
    void apply_edits();
    // The undo label that pending edit will be written under; null when
    // nothing is pending or there is no painting window.
    KRVString inq_pending_edit_label() const;
    DrawingChoiceArray* inq_model_choice_array() const;

    void set_va_display_options(char option);
    void set_rows_text(int rows);
    void set_background_colour(const KRVColour& colour);
    void set_toolkit_fixed(bool fixed);
    void select_all();
    // Gives every region of the painting window's current reg layer the
    // colour, as one undo step "Reg-to Ink Reset"; false, changing nothing,
    // without a painting window, on the line layer, or when every region has
    // the colour already.
    bool set_all_reg_to_ink(zt_lcolour colour);

    BrowserJogCallback* inq_jog_callback() const { return m_jog.get(); }
    BrowserDrawDescCallback* inq_draw_desc_callback() const { return m_desc.get(); }

  private:
    KRVApp_PBC* m_app;
    ChangeMngr* m_undo;
    std::unique_ptr<PalWinEventSink> m_sink;
    std::unique_ptr<BrowserJogCallback> m_jog;
    std::unique_ptr<BrowserDrawDescCallback> m_desc;
};
