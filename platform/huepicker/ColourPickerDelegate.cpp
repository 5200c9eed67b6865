/*
 * The constructor and destructor only set and clear static ColourPanel_PBC settings, so a delegate
 * needs no panel or QApplication.
 */
#include "platform/huepicker/ColourPickerDelegate.h"

#include "platform/panelkit/ColourPanel_PBC.h"

ColourPickerDelegate::ColourPickerDelegate() {
    ColourPanel_PBC::ChooserSettings settings;
    settings.hsv_view = true;
    settings.alpha_channel = false;
    ColourPanel_PBC::set_chooser_settings(settings);
}

ColourPickerDelegate::~ColourPickerDelegate() {
    ColourPanel_PBC::clear_chooser_settings();
}
