#pragma once
// ModelFns: the browser windows of levels and their action menu. What the
// actions do comes with the model commands; the menu offered is fixed here.

class KRVEvent;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGDoc;
class PegDisplayPrefs;

class ModelFns {
  public:
    using OpenAction = bool (*)(PGBrowserWindow_PBC* window, const KRVEvent* event);

    // A new browser window for the level (doc and map owned by the window,
    // peg not). Its menu offers, with ref_drawing, "Set to Reference
    // Drawing" and "Clear Reference Drawing"; with models "Add Model..." and
    // "Remove Model"; "Open Current Model" while an open action is
    // registered; with model_drawings "Add Drawing to Model..." and "New
    // Model using Drawing...". unused is kept for the callers.
    static PGBrowserWindow_PBC* get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                           char display_option, int rows_text, bool ref_drawing,
                                           bool models, bool unused, bool model_drawings);
    // The Open Current Model action of level browsers (null: none).
    static void set_open_action(OpenAction action);
    static OpenAction inq_open_action();
};
