#pragma once
// FairingEditor: the ease-curve editor of the Qt backend: the portable
// editor (FairingEditor_PBC) shown in a GraphicCanvasView, with the ease and
// oscillate panels as modal dialogs.
//
// The panels run through KRVFormDialog::run, so on screen they are shown and
// waited for, headless they are cancelled, and tests answer them by script
// (KRVAppTestHarness::queue_dialog_answer). Each starts from the values last
// confirmed in this editor (ease 0.5 and 0.5; 3 cycles of amplitude 0.5).

#include "platform/splineui/FairingEditor_PBC.h"

class GraphicCanvasView;
class QWidget;

class FairingEditor : public FairingEditor_PBC {
  public:
    FairingEditor();
    ~FairingEditor() override;

    // A new view showing this editor, a child of parent (owned by the
    // parent, or by the caller when parent is null).
    GraphicCanvasView* create_view(QWidget* parent = nullptr);
    // The partner when it is a Qt view, else null.
    GraphicCanvasView* inq_view() const;

    // "Ease Panel": ease-out and ease-in amounts (FairingEasePanel). True
    // when confirmed and the curve reshaped; false on Cancel, for a refused
    // entry, or when the curve cannot be reshaped.
    bool create_ease_panel() override;
    // "Oscillate Panel": cycles and amplitude (FairingOscillatePanel).
    bool create_oscillate_panel() override;

  private:
    double m_ease_out = 0.5;
    double m_ease_in = 0.5;
    int m_cycles = 3;
    double m_amplitude = 0.5;
};
