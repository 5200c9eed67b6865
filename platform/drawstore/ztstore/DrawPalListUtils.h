#pragma once
// DrawPalListUtils: a document's drawings, palettes, colour map and
// reference-drawing choices set up together, and the colour models of
// drawings added and removed.
//
// How a drawing's colours resolve: its file's "Models" list names model
// folders; its ColModMap maps keys (templates-used indices 1-254) to
// positions in that list; setup_paltemplates_used puts each model's template
// at its key. Keys never move while a region uses them: removing a model
// leaves its regions' colours alone (they draw as the missing colour), and
// adding the same model again gives the same key back, so no paint is lost.
#include <memory>

#include "platform/drawstore/ztstore/DPEditableFlags.h"
#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class DirtyableOb;
class DrawingChoiceArray;
class DrawingList;
class GroupedPaletteList;
class KRVFile;
class KRVFileReferenceList;
class LCol2VisAtt;
class PalPaletteCallback;
class PalTemplateCallback;

class DrawPalListUtils {
  public:
    // Rebuilds drawing id's templates-used: 0 the system template, 1 the
    // default ink template unless a model takes key 1, and each model of its
    // map at its key (loaded shared with undo, owner and callback, held by
    // the store while the drawing stays loaded). A template of a removed
    // model still at its key is kept there. editable true makes the loaded
    // templates editable; false leaves their flag alone. False, with
    // *message naming the file, when a model's template cannot be read (its
    // key then resolves to nothing); false for an id not in the store.
    static bool setup_paltemplates_used(int id, ChangeMngr* undo, DirtyableOb* owner,
                                        PalTemplateCallback* callback, bool editable,
                                        KRVString* message = nullptr);

    // Opens the parts of document file: the drawing list (loaded from
    // drawings with load, unless list is given already), the palettes of
    // palettes grouped by template and named after the document's "Name",
    // the system palette of syspals under "[System]" (made by
    // SysPalPalette::make_system_palette when syspals is empty; that one is
    // not shared and belongs to the caller with the map), for a level also
    // the palettes of every model its drawings name (one group per model,
    // named after the model's "Name"), the templates-used (0 system, then
    // the groups' templates), the colour map (the first palette of each
    // group), the choices (each drawing's keys whose reference flag is set;
    // the first entry of each model chosen; one load reference per entry)
    // and the editable flags. With own_templates the map owns its
    // templates-used, else the caller takes it over (get_templates_used).
    // False, with *message naming the file, when a palette or template
    // cannot be read: everything loaded here is given back and the outputs
    // are left empty (a list given in stays as it was). With damaged given,
    // a model of a level's drawings whose palettes cannot be read does not
    // stop the open: its palettes are left out (its colours resolve to
    // nothing, shown as missing), nothing of it is loaded or written, and
    // *damaged gets one line per such model saying why. With damaged_system
    // given, a system palette of syspals that cannot be read does not stop
    // the open either: one is made in its place as for an empty syspals
    // (without a file, so no save writes over the damaged one) and
    // *damaged_system says why; for a level it also gets one line per
    // system palette of its drawings' models that cannot be read (the
    // level shows the standard system colours whatever they name, and
    // nothing of them is kept or written).
    static bool setup_everything(
        const KRVFile* file, const KRVFileReferenceList* drawings,
        const KRVFileReferenceList* palettes, const KRVFileReferenceList* syspals,
        std::unique_ptr<DrawingList>& list, std::unique_ptr<GroupedPaletteList>& pals,
        std::unique_ptr<LCol2VisAtt>& map, std::unique_ptr<DrawingChoiceArray>& choices, bool load,
        ChangeMngr* undo, DirtyableOb* parent, const DPEditableFlags& flags,
        PalTemplateCallback* tcallback, PalPaletteCallback* pcallback, bool own_templates,
        KRVString* message = nullptr, KRVString* damaged = nullptr,
        KRVString* damaged_system = nullptr);
    // The scanning program's form: the lists of file's own keys, every flag
    // true, the store's undo manager, the map owning its templates-used; the
    // reference-drawing choices are not kept.
    static bool setup_everything(const KRVFile* file, std::unique_ptr<DrawingList>& list,
                                 std::unique_ptr<GroupedPaletteList>& pals,
                                 std::unique_ptr<LCol2VisAtt>& map, KRVString* message = nullptr);

    // Adds the model of model's folder to drawing id. Answers 255 when the
    // drawing uses it already (find its key with inq_index of the
    // template), else the key given: the key it had before when it was
    // removed in this session, 1 when index 1 holds only the default ink
    // template, else the lowest key no model and no region colour uses.
    // -1, with a report_error line, when the id is unknown, the template
    // cannot be read or every key is taken.
    static int add_colour_model(int id, const KRVFile& model);
    // Takes the model out of drawing id's "Models" and map; its regions keep
    // their colours. False when the drawing does not use it.
    static bool remove_colour_model(int id, const KRVFile& model);
    // Adds a model to a document: its palettes join pals as a group named
    // after its "Name", its template joins the map's templates-used, the map
    // shows its first palette, and every drawing of list gets the model.
    // False (nothing changed) when the document has the model already or
    // its palettes cannot be read (*message).
    static bool add_colour_model(DrawingList* list, const KRVFile* model, GroupedPaletteList* pals,
                                 LCol2VisAtt* map, DrawingChoiceArray* choices, ChangeMngr* undo,
                                 DirtyableOb* parent, PalTemplateCallback* tcallback,
                                 PalPaletteCallback* pcallback, KRVString* message = nullptr);
    // Takes a model out of a document: out of every drawing (region colours
    // stay), its reference drawings out of the choices (their load
    // references given back), its palettes out of pals and the map. The
    // drawings are saved at once. False when the document does not have the
    // model or a drawing could not be saved (*message).
    static bool remove_colour_model(DrawingList* list, const KRVFile* model, LCol2VisAtt* map,
                                    DrawingChoiceArray* choices, GroupedPaletteList* pals,
                                    KRVString* message = nullptr);
    // Writes a new model's four parts into model's folder (template
    // "ref_mod.nam" with 255 "Default Ink", arrangement "palmap.arr" with 5
    // columns, "painters.pal" named "Painters'" mapping 255 to black, the
    // system palette "syspal.pal"), each atomically, then its "kvd" with
    // "Drawings" (empty), "Palettes", "SystemPalettes" and "Format" "1"
    // (its "Name" kept). The parts are written without undo. False, with
    // *message naming the file, on the first failure.
    static bool create_default_model_files(KRVFile* model, ChangeMngr* undo,
                                           KRVString* message = nullptr);
    // Gives back the load reference of every entry of choices and empties it.
    static void release_drawings(DrawingChoiceArray* choices);
    // Process-wide callbacks for parts made by the programs; they do nothing.
    static PalTemplateCallback* inq_global_ptcback();
    static PalPaletteCallback* inq_global_palcback();
};
