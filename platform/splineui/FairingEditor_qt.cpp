/*
 * Shows the portable editor in a Qt view and supplies the two modal panels that its base class
 * answers with false. Each panel starts from the values remembered here, and confirmed values go
 * to apply_ease or apply_oscillation, which change the curve and run the edit callback.
 */
#include "platform/splineui/FairingEditor_qt.h"

#include "platform/panelkit/GraphicCanvasView_qt.h"
#include "platform/panelkit/KRVFormDialog_qt.h"
#include "platform/splineui/FairingEasePanel_qt.h"
#include "platform/splineui/FairingOscillatePanel_qt.h"

FairingEditor::FairingEditor() = default;

FairingEditor::~FairingEditor() = default;

GraphicCanvasView* FairingEditor::create_view(QWidget* parent) {
    auto* view = new GraphicCanvasView(parent);
    view->set_partner(this);
    return view;
}

GraphicCanvasView* FairingEditor::inq_view() const {
    return dynamic_cast<GraphicCanvasView*>(inq_partner());
}

bool FairingEditor::create_ease_panel() {
    if (!can_reshape()) {
        return false;
    }
    FairingEasePanel panel(inq_view());
    panel.set_amounts(m_ease_out, m_ease_in);
    if (!KRVFormDialog::run(panel, *panel.inq_form())) {
        return false;
    }
    // Stored only after OK, so a cancelled panel leaves the next starting values as they were.
    // They come back already held to 0 to 1.
    m_ease_out = panel.inq_ease_out();
    m_ease_in = panel.inq_ease_in();
    return apply_ease(m_ease_out, m_ease_in);
}

bool FairingEditor::create_oscillate_panel() {
    if (!can_reshape()) {
        return false;
    }
    FairingOscillatePanel panel(inq_view());
    panel.set_values(m_cycles, m_amplitude);
    if (!KRVFormDialog::run(panel, *panel.inq_form())) {
        return false;
    }
    m_cycles = panel.inq_cycles();
    m_amplitude = panel.inq_amplitude();
    return apply_oscillation(m_cycles, m_amplitude);
}
