#pragma once
// ModelFns: the browser windows of levels and their action menu "Models":
// adding and removing colour models, opening the current model, marking
// the level drawing that is a model's reference, and giving the current
// drawing to a model (shared or copied) or to a new model made from it.
//
// None of these is undoable: they write the level's drawings and the model
// files at once (a removed model's region colours stay in the drawings, so
// adding the model again shows them). A cancelled or refused step leaves
// the lists and files as they were.

class KRVEvent;
class KRVString;
class LCol2VisAtt;
class PGBrowserWindow_PBC;
class PGDoc;
class PegDisplayPrefs;

class ModelFns {
  public:
    using OpenAction = bool (*)(PGBrowserWindow_PBC* window, const KRVEvent* event);

    // A new browser window for the level (doc and map owned by the window,
    // peg not). Its table, in this order, entries whose condition is false
    // left out: "Add Model...", "Remove Model" (models), "Open Current
    // Model" (while an open action is registered), then "Set to Reference
    // Drawing", "Clear Reference Drawing" (ref_drawing), "Add Drawing to
    // Model...", "New Model using Drawing..." (model_drawings). The first
    // menu holds the model entries. unused is kept for the callers.
    static PGBrowserWindow_PBC* get_window(PGDoc* doc, LCol2VisAtt* map, PegDisplayPrefs* peg,
                                           char display_option, int rows_text, bool ref_drawing,
                                           bool models, bool unused, bool model_drawings);
    // The Open Current Model action of level browsers built from now on
    // (null: none).
    static void set_open_action(OpenAction action);
    static OpenAction inq_open_action();

    // The actions, as the menu runs them (event may be null).
    static bool add_model(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool remove_model(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool set_reference(PGBrowserWindow_PBC* window, const KRVEvent* event);
    static bool clear_reference(PGBrowserWindow_PBC* window, const KRVEvent* event);
    // Gives the current drawing to the current model: shared, or a copy in
    // the model's folder stripped to its colours (only a copy is offered
    // when the drawing uses other models). A model open in a browser gets
    // it in its lists and is saved; else its file is written. A model that
    // has a drawing of the drawing's name (this one, or another) refuses it
    // before anything is asked, in the alert "Add Drawing To Model"
    // (ModelDrawingFns::repeated_name_refusal).
    static bool add_drawing_to_model(PGBrowserWindow_PBC* window, const KRVEvent* event);
    // Asks the new model's file, whether to replace a model there, and its
    // name, all before anything is written; refuses "That model is open;
    // close it before replacing it." for a model open in a browser (or
    // used by this level). The new model is written beside the path and
    // moved in only when complete, the old one deleted only after that; a
    // failure leaves the old model as it was. The model joins the level,
    // becomes current and gets the current drawing.
    static bool new_model_using_drawing(PGBrowserWindow_PBC* window, const KRVEvent* event);

    // Enable rules (the current model is the template of the browser's
    // current palette): a current model other than the default template;
    // a current drawing not yet among the model's reference drawings; a
    // current drawing using the model and not its reference; some drawing
    // of the level marked as the model's reference.
    static bool model_current(PGBrowserWindow_PBC* window);
    static bool drawing_can_join(PGBrowserWindow_PBC* window);
    static bool drawing_can_be_reference(PGBrowserWindow_PBC* window);
    static bool reference_exists(PGBrowserWindow_PBC* window);

    // The model name offered for a new model at path: its file name
    // without extension, cut to 7 characters, the first upper-cased.
    static KRVString default_model_name(const KRVString& path);
    // The message of "Add Drawing to Model..." for a drawing using k other
    // models (k 0: share or copy).
    static KRVString add_drawing_message(int k);
};
