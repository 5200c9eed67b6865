#pragma once
// ModelDrawingFns: the actions of a colour model's browser on the model's
// drawings (its second action menu): the level reference drawing of the
// model, adding drawings of a level (shared with the level or copied into
// the model), removing a shared drawing and renaming an owned one; and the
// copying of a drawing into a model that the level browser's "Add Drawing
// to Model..." uses too.
//
// A model owns a drawing whose folder lies inside the model's folder
// (compared by whole path components of canonical paths, never as text);
// the drawings it shares lie elsewhere. Only the renaming is undoable
// ("Rename Drawing"); the other actions write to the drawings and the
// model at once. Copies get a folder <model>.crm/<n>.drw of their own and
// are written whole (Drawing::save_all) with only the model's colours:
// paint of other models becomes unpainted, their lines the model's ink.
// A refused or cancelled step leaves the lists and files as they were.

#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVStringArray.h"

class DrawingList;
class KRVEvent;
class KRVFile;
class PGBrowserWindow_PBC;

class ModelDrawingFns {
  public:
    // "Edit Level Ref Drawing...": every drawing of the chosen level gets
    // the model and is saved (no undo; a drawing that cannot be saved is
    // named in one alert after the others were saved); the level's drawing
    // marked as the model's reference, else the one the user picks, is
    // marked and joins the model's drawings and reference drawings.
    static bool edit_level_reference(PGBrowserWindow_PBC* window, const KRVEvent* event);
    // "Clear Level Ref Drawing...": unmarks (and saves) the model's
    // reference drawings of the chosen levels and takes them out of the
    // model's lists; "No level reference drawings for this model were
    // found." when there was none.
    static bool clear_level_reference(PGBrowserWindow_PBC* window, const KRVEvent* event);
    // "Add Drawings...": the picked drawings of a level join the model,
    // shared or as copies (only copies when one uses other models' colours).
    // A picked drawing the model shares already, or whose name a drawing of
    // the model has (repeated_name_refusal), is named in an alert and left
    // out.
    static bool add_drawings(PGBrowserWindow_PBC* window, const KRVEvent* event);
    // "Remove Drawing From Model": the current drawing leaves the model's
    // lists, after "Save changes to the drawing <name> before removing it?"
    // when it has unsaved changes.
    static bool remove_drawing(PGBrowserWindow_PBC* window, const KRVEvent* event);
    // "Rename Drawing...": one undoable step "Rename Drawing". A name
    // another drawing of the model has is refused in the alert "Rename
    // Drawing" (repeated_name_refusal) and the name asked again.
    static bool rename_drawing(PGBrowserWindow_PBC* window, const KRVEvent* event);

    // Enable rules: a current drawing that can be lent and that the
    // browser's model shares (does not own), or owns.
    static bool drawing_shared(PGBrowserWindow_PBC* window);
    static bool drawing_owned(PGBrowserWindow_PBC* window);
    // Whether the model whose file is model owns the drawing at location.
    static bool model_owns(const KRVFile& model, const KRVString& location);

    // Copies drawing source_id into list at its end as a drawing of model:
    // a new folder in the model, the source's colour models, then every
    // colour of another model stripped. Answers the copy's id (one load
    // reference, the list's), -1 when the store could not make it. The copy
    // is not written yet.
    static int copy_into_model(int source_id, DrawingList* list, const KRVFile& model);

    // The messages of the two questions "Add Drawings..." asks about n
    // drawings using at most k other models (k 0: share or copy).
    static KRVString add_drawings_message(int n, int k);

    // Two drawings of a model never share a name: adding a drawing, or
    // renaming one, to a name another drawing of the model has is refused.
    // The names of the drawings the model lists: an open model's as its
    // browser holds them, else as the store holds each (each drawing's own
    // file for one not loaded).
    static KRVStringArray inq_drawing_names(const KRVFile& model);
    // Why no drawing may join a model whose drawings are named names under
    // name ("Drawing W 1 is already in this color model: each drawing of a
    // color model needs a name of its own."); empty when none has it.
    static KRVString repeated_name_refusal(const KRVStringArray& names, const KRVString& name);
};
