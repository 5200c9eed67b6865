#include "platform/swatchui/CAECreatedAttCBack.h"

#include "platform/swatchui/CurrAttrEditor.h"

CAECreatedAttCBack::~CAECreatedAttCBack() = default;

void CAECreatedAttCBack::created(PalPalette*, int) {
    // The canvas has already made the new colour current; the editor only
    // has to show it.
    if (m_editor) {
        m_editor->update();
    }
}
