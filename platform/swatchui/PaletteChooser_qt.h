#pragma once
// PaletteChooser: lets the user pick one palette of another colour model:
// a file panel for the ".crm" model, then a PaletteBrowserPanel over its
// palettes.
class ChangeMngr;
class PalPalette;

class PaletteChooser {
  public:
    // True with *out the chosen palette, holding one reference the caller
    // gives back (PalPalette::release_palette), and *out_flag true when that
    // palette was already loaded before the chooser ran (its model is open
    // elsewhere). False on cancel at either panel, and when the model cannot
    // be read or has no palettes: then the user is told why (alert "Import
    // Palette") and nothing stays loaded. undo is the undo manager the
    // loaded palette joins; rows and options go to the browser's canvas.
    static bool choose_palette(ChangeMngr* undo, int rows, char options, bool* out_flag,
                               PalPalette** out);
};
