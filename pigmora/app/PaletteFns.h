#pragma once
// PaletteFns: the browser windows of colour models and their action menu
// "Palettes": the palette actions (duplicate, copy, paste, import, remove,
// rename, columns, colour correction, extra palette window) in the first
// menu, the level-reference and drawing actions (ModelDrawingFns) in the
// second.
//
// Every change of a model's palette list is one undoable step on the
// document's undo manager: "Add palette", "Paste Palette", "Import
// Palette", "Remove palette", "Rename Palette"; the column count is a step
// "Set palette columns" on the arrangement's manager. A cancelled question
// changes nothing and records nothing. A paste or import that fails
// changes nothing, gives back the palette it made and drops the open step
// (ChangeMngr::abort).

class KRVEvent;
class KRVPixmap;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGDoc;
class PalPalette;
class PegDisplayPrefs;

class PaletteFns {
  public:
    // A new browser window for the model (doc and map owned by the window,
    // peg not). Its table, in this order, entries whose flag is false left
    // out: "Duplicate Palette..." (palettes), "Copy Palette", "Paste
    // Palette by Name", "Paste Palette by Position", "Import Palette...",
    // "Remove Palette" (palettes), "Rename Palette...", "Set Palette
    // Columns...", "Color Correct Palette...", "New Palette Window...",
    // then "Edit Level Ref Drawing...", "Clear Level Ref Drawing..."
    // (ref_drawings), "Add Drawings...", "Remove Drawing From Model",
    // "Rename Drawing..." (drawings). The first menu ends after "New
    // Palette Window..." (10 entries, 5 without palettes).
    static PGBrowserWindow_PBC* get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                           char display_option, int rows_text, bool ref_drawings,
                                           bool drawings, bool palettes);
    // The background image the colour correction shows behind the drawing
    // (not owned; null removes it).
    static void set_background(KRVPixmap* pixmap);
    static KRVPixmap* inq_background();

    // The browser's current palette: the one its colour map shows for the
    // current model, else the model's first; null without one.
    static PalPalette* inq_current_palette(const PGBrowserWindow_PBC* window);
    // Put palette into, or take it out of, the palette list of its
    // template in the browser's document, with its reference under
    // "Palettes", as one undoable event (PaletteListEvt) in the open step;
    // the colour map shows an added palette, and the first remaining one
    // in place of a removed palette it showed. The caller closes the step.
    static void add_palette_to_list(PGBrowserWindow_PBC* window, PalPalette* palette);
    static void remove_palette_from_list(PGBrowserWindow_PBC* window, PalPalette* palette);

    // The palette actions, as the menu runs them (event may be null).
    static bool duplicate(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool copy(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool paste(PGBrowserWindow_PBC* window, const KRVEvent* event, bool by_name);
    static bool import(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool remove(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool rename(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool set_columns(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool colour_correct(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool new_palette_window(PGBrowserWindow_PBC* window, const KRVEvent* event);

    // Enable rules: a current palette that may be edited; one whose
    // arrangement may be edited; more than one palette in the current
    // model.
    static bool palette_editable(PGBrowserWindow_PBC* window);
    static bool arrangement_editable(PGBrowserWindow_PBC* window);
    static bool several_palettes(PGBrowserWindow_PBC* window);
};
