#pragma once
// PaletteFns: the browser windows of colour models and their action menu.
// What the actions do comes with the palette and model commands; the menu
// offered is fixed here.

class KRVPixmap;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGDoc;
class PegDisplayPrefs;

class PaletteFns {
  public:
    // A new browser window for the model (doc and map owned by the window,
    // peg not), its menu always offering "Copy Palette", "Rename
    // Palette...", "Set Palette Columns...", "Color Correct Palette..." and
    // "New Palette Window..."; with ref_drawings also "Edit Level Ref
    // Drawing..." and "Clear Level Ref Drawing..."; with drawings "Add
    // Drawings...", "Remove Drawing From Model" and "Rename Drawing...";
    // with palettes "Duplicate Palette...", "Paste Palette by Name", "Paste
    // Palette by Position", "Import Palette..." and "Remove Palette".
    static PGBrowserWindow_PBC* get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                           char display_option, int rows_text, bool ref_drawings,
                                           bool drawings, bool palettes);
    // The background image the palette windows show behind colours (not
    // owned; null removes it).
    static void set_background(KRVPixmap* pixmap);
    static KRVPixmap* inq_background();
};
