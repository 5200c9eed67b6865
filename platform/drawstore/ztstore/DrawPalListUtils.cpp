/*
 * Builds, changes and takes apart the palettes, templates and drawings that a document or colour
 * model works with. setup_everything loads drawings and palettes, settles on a system palette,
 * pulls in the palettes of models the drawings name, then makes the colour map and drawing
 * choices. Adding or removing a model edits a drawing's "Models" list together with its key map,
 * because map entries are positions in that list. Templates, palettes and drawings are held by
 * counted references, which have to be handed on or released.
 */
#include "platform/drawstore/ztstore/DrawPalListUtils.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/LCol2VisAtt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalPaletteCallback.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplateCallback.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteList.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVReporting.h"

namespace fs = std::filesystem;

namespace {

// Ignores template changes, for callers that must pass a callback but have nothing to update.
class QuietTemplateCallback : public PalTemplateCallback {
  public:
    void template_changed(PalTemplate*) override {}
};

class QuietPaletteCallback : public PalPaletteCallback {
  public:
    void palette_changed(PalPalette*) override {}
};

// message is optional throughout; a null pointer simply drops the text.
void say(KRVString* message, const KRVString& text) {
    if (message) {
        *message = text;
    }
}

// The built-in templates are compared by address. The code below leaves them out of the templates
// it makes editable, carries over or offers as choices.
bool is_builtin(const PalTemplate* t) {
    return t == SysPalTemplate::inq_syspal_template() || t == DefPalTemplate::inq_defpal_template();
}

// Collects the model keys that region colours still refer to, so that a new model is not given a
// key whose old colours would then show through it. A drawing without layers gives an empty set.
std::set<int> keys_in_use(const Drawing* d) {
    std::set<int> used;
    if (const RegionLayerSet* layers = d->inq_layers()) {
        for (int l = 0; l < layers->inq_num_layers(); ++l) {
            const RegionLayer* layer = layers->inq_layer(l);
            for (zt_region r : layer->inq_regions()) {
                // The key sits above the low eight bits of the colour: 515 >> 8 is key 2.
                used.insert(layer->inq_entry(r)->colour >> 8);
            }
        }
    }
    return used;
}

// The group of pals whose model folder is model's, null when none.
PaletteList* group_of(GroupedPaletteList* pals, const KRVFile& model) {
    // A null pals ends the loop at once and gives null. Groups without a location are passed over,
    // as there is no folder to compare.
    for (int i = 0; pals && i < pals->size(); ++i) {
        PaletteList* g = pals->inq_list_at(i);
        if (!g->inq_location().is_null() &&
            KRVFile(g->inq_location(), false, false).is_same_file(model)) {
            return g;
        }
    }
    return nullptr;
}

// Adds every palette of from to into, grouped under name; from is emptied.
void merge_palettes(GroupedPaletteList& into, GroupedPaletteList& from, const KRVString& name) {
    // The palettes change hands here. Once from is cleared, into is the list to release them
    // through.
    for (PalPalette* p : from.all_palettes()) {
        into.add(p, name);
    }
    from.clear();
}

// Loads the palettes of the model of model_path's folder (its "Palettes"),
// grouped under its "Name". Null with *message on failure.
std::unique_ptr<GroupedPaletteList> model_palettes(const KRVString& model_path, bool editable,
                                                   ChangeMngr* undo, DirtyableOb* parent,
                                                   PalTemplateCallback* tcallback,
                                                   PalPaletteCallback* pcallback, KRVString* name,
                                                   KRVString* message) {
    // name must not be null, and it is filled in before the palette list is checked, so it is set
    // even when the result is null.
    KRVFile model(model_path, false, true);
    *name = model.inq_string_value("Name");
    std::unique_ptr<KRVFileReferenceList> refs = model.inq_reference_list_value("Palettes");
    if (!refs || refs->inq_empty()) {
        say(message, "The colour model " + model_path + " has no palettes.");
        return nullptr;
    }
    return PaletteListUtils::get_palettes(refs.get(), editable, *name, undo, parent, tcallback,
                                          pcallback, 0, message);
}

// Why the system palette the model of model_path names cannot be read;
// null when it names none or it reads. The palette read to find out is
// given back at once: a level shows the standard system colours whatever
// its models name.
KRVString unreadable_system_palette(const KRVString& model_path, ChangeMngr* undo) {
    KRVFile model(model_path, false, true);
    std::unique_ptr<KRVFileReferenceList> refs = model.inq_reference_list_value("SystemPalettes");
    if (!refs || refs->inq_empty()) {
        return KRVString();
    }
    // Just the first reference is tried, the same one setup_everything uses for a file's own
    // system palette.
    const KRVFile& target = refs->inq_at(0).inq_target();
    KRVString why;
    if (PalPalette* p = PalPalette::get_palette(target, undo, nullptr, nullptr, nullptr, &why)) {
        PalPalette::release_palette(p);
        return KRVString();
    }
    // A failure without a reason still gets a text, since a null answer tells the caller that
    // nothing is wrong.
    return why.is_null() || why.str().empty() ? "Could not read " + target.inq_local_path() : why;
}

}  // namespace

// Rebuilds the drawing's table of templates by key from its colour model map. It carries on past
// entries that fail, so the drawing gets the templates that did load, and the result is true only
// when all of them did.
bool DrawPalListUtils::setup_paltemplates_used(int id, ChangeMngr* undo, DirtyableOb* owner,
                                               PalTemplateCallback* callback, bool editable,
                                               KRVString* message) {
    Drawing* d = DrawingProvider::inq_header(id);
    if (!d) {
        return false;
    }
    std::unique_ptr<KRVFileReferenceList> models =
        d->inq_file() ? d->inq_file()->inq_reference_list_value("Models") : nullptr;
    const ColModMap& map = *d->inq_colmod_map();
    PalTemplatesUsed* ptu = d->inq_templates_used4readwrite();
    PalTemplatesUsed fresh(true);
    std::vector<PalTemplate*> held;
    bool ok = true;
    for (const auto& [key, e] : map.inq_entries()) {
        // e.index is a position in "Models". It comes from the drawing's own data and may not
        // match the list, so it is checked before use; the key is then left without a template
        // from this loop.
        if (!models || e.index < 0 || static_cast<size_t>(e.index) >= models->inq_size()) {
            KRV_REPORT_ERROR() << "Drawing " << d->inq_name().str() << " names model " << e.index
                               << ", which its \"Models\" list lacks.\n";
            ok = false;
            continue;
        }
        KRVString why;
        PalTemplate* t = PalTemplate::get_template(
            models->inq_at(static_cast<size_t>(e.index)).inq_target(), undo, owner, callback, &why);
        if (!t) {
            KRV_REPORT_ERROR() << why.str() << "\n";
            // message gets a load failure only if nothing failed before it, so a later one does
            // not overwrite the first. All failures go to the error report.
            if (ok) {
                say(message, why);
            }
            ok = false;
            continue;
        }
        // The flag is only ever raised here. Passing editable as false leaves a template's present
        // setting alone, which setup_everything counts on.
        if (editable) {
            t->set_is_editable(true);
        }
        fresh.set(key, t);
        held.push_back(t);
    }
    // A removed model keeps its key while its colours are still on regions.
    for (int i = 1; i < ptu->size(); ++i) {
        // Goes through the old table, which is still untouched because the new one is built in
        // fresh. Keys the map has again, empty places and built-in templates are not carried over.
        const PalTemplate* t = ptu->inq_template(i);
        if (map.includes(i) || !t || is_builtin(t)) {
            continue;
        }
        auto* kept = const_cast<PalTemplate*>(t);
        // A kept template needs a reference of its own, like those from get_template, because
        // everything in held is handed to the provider together.
        PalTemplate::retain_template(kept);
        fresh.set(i, kept);
        held.push_back(kept);
    }
    *ptu = fresh;
    DrawingProvider::hold_templates(id, std::move(held));
    return ok;
}

// Returns the key given to the model, 255 when the drawing has the model already, or -1 on
// failure. The failing paths come before the file and map are changed, so the drawing's model list
// stays as it was.
int DrawPalListUtils::add_colour_model(int id, const KRVFile& model) {
    DrawingBorrow d(id);
    if (!d || model.inq_null()) {
        return -1;
    }
    if (DrawingUtils::inq_model_key(d.get(), model) >= 0) {
        return 255;
    }
    KRVString why;
    PalTemplate* t = PalTemplate::get_template(model, d->inq_changemngr(), nullptr, nullptr, &why);
    if (!t) {
        KRV_REPORT_ERROR() << why.str() << "\n";
        return -1;
    }
    // A working copy: the drawing sees the new entry only when set_colmod_map is called at the
    // end.
    ColModMap map = *d->inq_colmod_map();
    PalTemplatesUsed* ptu = d->inq_templates_used4readwrite();
    int key = ptu->inq_index(t);
    // A template that still sits at a key the map no longer uses was removed earlier; taking that
    // key again brings its old region colours back to life. Otherwise a free key is looked for.
    if (key < 1 || map.includes(key)) {
        key = -1;
        const PalTemplate* at1 = ptu->inq_template(1);
        // Key 1 is preferred when no model has it and its place is empty or holds just the
        // built-in default template.
        if (!map.includes(1) && (!at1 || at1 == DefPalTemplate::inq_defpal_template())) {
            key = 1;
        } else {
            const std::set<int> used = keys_in_use(d.get());
            for (int k = ColModMap::first_key; k <= ColModMap::last_key; ++k) {
                // A key is free when no model maps to it, no template is kept there and no region
                // colour uses it. The first such key in the range is taken.
                if (!map.includes(k) && !ptu->inq_template(k) && !used.count(k)) {
                    key = k;
                    break;
                }
            }
        }
    }
    // get_template gave a reference that nobody will use now, so it is released before leaving.
    if (key < 0) {
        PalTemplate::release_template(t);
        KRV_REPORT_ERROR() << "Drawing " << d->inq_name().str()
                           << " has no free key for another colour model.\n";
        return -1;
    }
    if (ptu->inq_template(key) == t) {
        // Its key was kept with a reference already held.
        PalTemplate::release_template(t);
    } else {
        // Passes the reference from get_template to the provider, so it must not be released here
        // as well.
        DrawingProvider::hold_template(id, t);
    }
    KRVFile* file = d->inq_file4readwrite();
    std::unique_ptr<KRVFileReferenceList> models = file->inq_reference_list_value("Models");
    // A drawing without a "Models" list starts with an empty one.
    KRVFileReferenceList list = models ? *models : KRVFileReferenceList();
    list.add(KRVFileReference(*file, model, "Models"));
    file->set_reference_list_value("Models", list);
    // The new model went in at the end of the list, so its index is the size less one: with two
    // models there before, it gets index 2.
    map.set(key, static_cast<int>(list.inq_size()) - 1, false);
    ptu->set(key, t);
    d->set_colmod_map(map);
    d->set_dirty(true);
    return key;
}

bool DrawPalListUtils::remove_colour_model(int id, const KRVFile& model) {
    DrawingBorrow d(id);
    if (!d) {
        return false;
    }
    const int key = DrawingUtils::inq_model_key(d.get(), model);
    if (key < 0) {
        return false;
    }
    ColModMap map = *d->inq_colmod_map();
    int index = 0;
    bool is_ref = false;
    // The index must be read before the key is removed from the map below, since the map is what
    // ties the two together.
    map.inq(key, index, is_ref);
    KRVFile* file = d->inq_file4readwrite();
    std::unique_ptr<KRVFileReferenceList> models = file->inq_reference_list_value("Models");
    models->remove_at(static_cast<size_t>(index));
    file->set_reference_list_value("Models", *models);
    map.remove(key);
    // Models behind the removed one move down a place. Removing index 1 of three makes the old
    // index 2 into 1, and the map has to follow or its keys would name the wrong models.
    map.index_removed(index);
    // The template stays at the key (and held) so the model comes back there.
    d->set_colmod_map(map);
    d->set_dirty(true);
    return true;
}

// Adds the model to the open document first and then to its drawings. Nothing is changed when the
// model is there already or its palettes cannot be read.
bool DrawPalListUtils::add_colour_model(DrawingList* list, const KRVFile* model,
                                        GroupedPaletteList* pals, LCol2VisAtt* map,
                                        DrawingChoiceArray* /*choices*/, ChangeMngr* undo,
                                        DirtyableOb* parent, PalTemplateCallback* tcallback,
                                        PalPaletteCallback* pcallback, KRVString* message) {
    if (!model || model->inq_null() || !pals || !map) {
        return false;
    }
    if (group_of(pals, *model)) {
        say(message, "The colour model " + model->inq_local_path() + " is there already.");
        return false;
    }
    KRVString name;
    std::unique_ptr<GroupedPaletteList> got = model_palettes(
        model->inq_local_path(), true, undo, parent, tcallback, pcallback, &name, message);
    if (!got) {
        return false;
    }
    // Must be taken before the merge, which empties got.
    std::vector<PalPalette*> added = got->all_palettes();
    merge_palettes(*pals, *got, name);
    // The map's templates-used is the document's own list (PGDoc takes it
    // over from the map), so it is extended in place.
    auto* ptu = const_cast<PalTemplatesUsed*>(map->get_templates_used());
    PalTemplate* t = added.front()->inq_template4readwrite();
    // A negative index means the list lacks the template; the test keeps it from being entered
    // twice.
    if (ptu && ptu->inq_index(t) < 0) {
        ptu->add(t);
    }
    map->set_palette(added.front());
    for (int i = 0; list && i < list->size(); ++i) {
        // The answer for a single drawing does not stop the loop: a drawing that has the model
        // already just returns 255.
        add_colour_model(list->inq_id(i), *model);
    }
    return true;
}

// Takes the model out of the drawings, the choices, the colour map and the palette groups, in that
// order, and gives its palettes back last, when none of these refer to them any more. The drawings
// are then saved.
bool DrawPalListUtils::remove_colour_model(DrawingList* list, const KRVFile* model,
                                           LCol2VisAtt* map, DrawingChoiceArray* choices,
                                           GroupedPaletteList* pals, KRVString* message) {
    if (!model || model->inq_null()) {
        return false;
    }
    PaletteList* group = group_of(pals, *model);
    if (!group) {
        say(message, "The colour model " + model->inq_local_path() + " is not in this document.");
        return false;
    }
    PalTemplate* t = group->inq_template();
    for (int i = 0; list && i < list->size(); ++i) {
        remove_colour_model(list->inq_id(i), *model);
    }
    if (choices) {
        if (DrawingChoice* c = choices->inq_list_for(t)) {
            // The ids are copied out first because the removals below change the entries being
            // read.
            std::vector<int> ids;
            for (int i = 0; i < c->inq_num_entries(); ++i) {
                ids.push_back(c->inq_entry(i));
            }
            for (int id : ids) {
                choices->remove(t, id);
                // Gives back the reference that setup_everything took when it entered the drawing
                // as a choice.
                DrawingProvider::release_drawing_id(id);
            }
        }
    }
    if (map) {
        if (auto* ptu = const_cast<PalTemplatesUsed*>(map->get_templates_used())) {
            const int at = ptu->inq_index(t);
            if (at > 0) {
                // The palette at this index is cleared while the index still belongs to the
                // model's template; the place itself is refilled just below.
                map->set_palette(at, nullptr);
                // The template may go with its last palette; its place is
                // kept (key order) by the built-in default.
                ptu->set(at, DefPalTemplate::inq_defpal_template());
            }
        }
    }
    // Rebuild the groups without the model's, then give its palettes back.
    std::vector<PalPalette*> gone;
    // Noted before pals is cleared, because group belongs to pals and cannot be relied on
    // afterwards.
    for (int i = 0; i < group->size(); ++i) {
        gone.push_back(group->inq_palette(i));
    }
    // Group names are copied along with the palette pointers, so they survive the clearing and the
    // groups come back in their old order.
    std::vector<std::pair<KRVString, std::vector<PalPalette*>>> keep;
    for (int i = 0; i < pals->size(); ++i) {
        PaletteList* g = pals->inq_list_at(i);
        if (g == group) {
            continue;
        }
        std::vector<PalPalette*> ps;
        for (int j = 0; j < g->size(); ++j) {
            ps.push_back(g->inq_palette(j));
        }
        keep.emplace_back(g->inq_name(), std::move(ps));
    }
    pals->clear();
    for (auto& [name, ps] : keep) {
        for (PalPalette* p : ps) {
            pals->add(p, name);
        }
    }
    for (PalPalette* p : gone) {
        PalPalette::release_palette(p);
    }
    // By now the model is gone from memory, so false from here means that saving failed, not that
    // the removal was undone.
    return DrawingListUtils::save_drawings(list, message);
}

// Assembles everything in local objects and passes pals, map and choices to the caller only at the
// end, so a failure leaves those three as they were. A list the caller already has is used as it
// is; otherwise one is loaded from drawings.
bool DrawPalListUtils::setup_everything(
    const KRVFile* file, const KRVFileReferenceList* drawings, const KRVFileReferenceList* palettes,
    const KRVFileReferenceList* syspals, std::unique_ptr<DrawingList>& list,
    std::unique_ptr<GroupedPaletteList>& pals, std::unique_ptr<LCol2VisAtt>& map,
    std::unique_ptr<DrawingChoiceArray>& choices, bool load, ChangeMngr* undo, DirtyableOb* parent,
    const DPEditableFlags& flags, PalTemplateCallback* tcallback, PalPaletteCallback* pcallback,
    bool own_templates, KRVString* message, KRVString* damaged, KRVString* damaged_system) {
    if (!file) {
        return false;
    }
    const KRVString name = file->inq_string_value("Name");
    const bool is_model = file->inq_local_path().get_extension() == ".crm";
    const bool loaded_here = !list;
    if (loaded_here) {
        list = DrawingListUtils::get_drawings(drawings, load);
    }
    auto grouped = std::make_unique<GroupedPaletteList>();
    std::unique_ptr<PalPalette> made_system;
    // Releases the palettes gathered so far. The drawing list is released only if it was loaded
    // here, since a list passed in still belongs to the caller.
    auto fail = [&]() {
        PaletteListUtils::release_palettes(grouped.get());
        if (loaded_here) {
            DrawingListUtils::release_drawings(list.get());
            list.reset();
        }
        return false;
    };
    if (palettes && !palettes->inq_empty()) {
        std::unique_ptr<GroupedPaletteList> got = PaletteListUtils::get_palettes(
            palettes, flags.palettes, name, undo, parent, tcallback, pcallback, 0, message);
        if (!got) {
            return fail();
        }
        merge_palettes(*grouped, *got, name);
    }
    PalPalette* sys = nullptr;
    if (syspals && !syspals->inq_empty()) {
        KRVString why;
        sys = PalPalette::get_palette(syspals->inq_at(0).inq_target(), undo, parent, tcallback,
                                      pcallback, &why);
        if (!sys) {
            // damaged_system decides how strict loading is: without it an unreadable system
            // palette ends the set-up, with it the reason is stored and a made palette takes its
            // place.
            if (damaged_system == nullptr) {
                say(message, why);
                return fail();
            }
            // Its file is left alone: the palette made in its place has
            // none, so no save writes over the damaged one.
            *damaged_system =
                why.is_null() || why.str().empty()
                    ? "Could not read " + syspals->inq_at(0).inq_target().inq_local_path()
                    : why;
        }
    }
    if (sys) {
        sys->set_is_editable(flags.palettes);
        grouped->add(sys, "[System]");
    } else {
        // Both ways leave exactly one palette in the "[System]" group, so the colour map built
        // later gets a system palette whether or not the file named one.
        made_system = SysPalPalette::make_system_palette(undo, flags.palettes);
        grouped->add(made_system.get(), "[System]");
    }
    // Drawings bring in the palettes of their models, but not when the file is itself a colour
    // model.
    if (!is_model) {
        // Models whose palettes could not be read, each told once.
        std::vector<KRVFile> unreadable;
        for (int i = 0; i < list->size(); ++i) {
            Drawing* d = DrawingProvider::inq_header(list->inq_id(i));
            std::unique_ptr<KRVFileReferenceList> models =
                d && d->inq_file() ? d->inq_file()->inq_reference_list_value("Models") : nullptr;
            for (int m = 0; models && m < static_cast<int>(models->inq_size()); ++m) {
                const KRVFile& target = models->inq_at(static_cast<size_t>(m)).inq_target();
                // Each model is tried once however many drawings name it: a loaded one is
                // recognised by its group, a failed one by the unreadable list. Three drawings
                // sharing a model load its palettes a single time.
                if (group_of(grouped.get(), target) ||
                    std::any_of(unreadable.begin(), unreadable.end(),
                                [&](const KRVFile& f) { return f.is_same_file(target); })) {
                    continue;
                }
                // A damaged system palette of the model is named with the
                // level's own, each file once.
                if (damaged_system != nullptr) {
                    if (const KRVString why =
                            unreadable_system_palette(target.inq_local_path(), undo);
                        !why.is_null() &&
                        damaged_system->str().find(why.str()) == std::string::npos) {
                        *damaged_system +=
                            KRVString(damaged_system->str().empty() ? "" : "\n") + why;
                    }
                }
                KRVString model_name;
                KRVString why;
                std::unique_ptr<GroupedPaletteList> got =
                    model_palettes(target.inq_local_path(), flags.palettes, undo, parent, tcallback,
                                   pcallback, &model_name, &why);
                if (!got) {
                    // As with the system palette, a null damaged makes this fatal. Otherwise the
                    // reasons are gathered, one to a line, and the other models still load.
                    if (damaged == nullptr) {
                        say(message, why);
                        return fail();
                    }
                    unreadable.push_back(target);
                    if (why.is_null() || why.str().empty()) {
                        why = "Could not read the palettes of " + target.inq_local_path();
                    }
                    *damaged += KRVString(damaged->str().empty() ? "" : "\n") + why;
                    continue;
                }
                merge_palettes(*grouped, *got, model_name);
            }
        }
    }
    auto ptu = std::make_unique<PalTemplatesUsed>();
    for (int i = 0; i < grouped->size(); ++i) {
        PalTemplate* t = grouped->inq_list_at(i)->inq_template();
        if (!t || is_builtin(t)) {
            // Built-in templates are neither listed nor have their editable flag changed here.
            continue;
        }
        ptu->add(t);
        t->set_is_editable(flags.templates);
    }
    for (PalPalette* p : grouped->all_palettes()) {
        PalArrangeMap* a = p->get_arrange4readwrite();
        // The two built-in system arrangements keep their own setting, whatever the flags say.
        if (a && a != SysPalPalette::inq_syspal_arrangement() &&
            a != SysPalPalette::inq_syspalreg_arrangement()) {
            a->set_is_editable(flags.arrangements);
        }
    }
    // The unique_ptr gives the list up on the next line, so a plain pointer is kept: the choices
    // must refer to the very list the colour map uses.
    PalTemplatesUsed* templates = ptu.get();
    auto colour_map = std::make_unique<LCol2VisAtt>(ptu.release(), own_templates);
    for (int i = 0; i < grouped->size(); ++i) {
        // The first palette of each group, the system group included, becomes the one the map
        // starts with. An empty group is skipped.
        if (PalPalette* first = grouped->inq_list_at(i)->inq_palette(0)) {
            colour_map->set_palette(first);
        }
    }
    auto choice_array = std::make_unique<DrawingChoiceArray>(templates);
    for (int i = 0; i < list->size(); ++i) {
        const int id = list->inq_id(i);
        // Must come before the lookup by key below, which reads the table this fills. Passing
        // false keeps the editable flags set above. A drawing whose templates fail in part still
        // takes part with the rest.
        setup_paltemplates_used(id, undo, nullptr, tcallback, false);
        Drawing* d = DrawingProvider::inq_header(id);
        if (!d) {
            continue;
        }
        for (const auto& [key, e] : d->inq_colmod_map()->inq_entries()) {
            const PalTemplate* t = d->inq_templates_used()->inq_template(key);
            // Only entries marked as references to a model with a template of its own become
            // choices.
            if (e.is_ref && t && !is_builtin(t)) {
                choice_array->add(t, id, colour_map.get(), false);
                // A choice holds the drawing on its own account, apart from the list.
                // release_drawings or remove_colour_model gives this reference back.
                DrawingProvider::retain(id);
            }
        }
    }
    list->set_is_editable(flags.drawing_lists);
    made_system.release();  // the map's system palette, the caller's now
    pals = std::move(grouped);
    map = std::move(colour_map);
    choices = std::move(choice_array);
    return true;
}

// Reads the reference lists from the file itself and loads with all editable flags on, for callers
// that have no use for drawing choices.
bool DrawPalListUtils::setup_everything(const KRVFile* file, std::unique_ptr<DrawingList>& list,
                                        std::unique_ptr<GroupedPaletteList>& pals,
                                        std::unique_ptr<LCol2VisAtt>& map, KRVString* message) {
    if (!file) {
        return false;
    }
    std::unique_ptr<KRVFileReferenceList> drawings = file->inq_reference_list_value("Drawings");
    std::unique_ptr<KRVFileReferenceList> palettes = file->inq_reference_list_value("Palettes");
    std::unique_ptr<KRVFileReferenceList> syspals =
        file->inq_reference_list_value("SystemPalettes");
    std::unique_ptr<DrawingChoiceArray> choices;
    const bool ok =
        setup_everything(file, drawings.get(), palettes.get(), syspals.get(), list, pals, map,
                         choices, true, DrawingProvider::inq_change_mngr(), nullptr,
                         DPEditableFlags(true, true, true, true), nullptr, nullptr, true, message);
    // The choices end with this call, so the drawings they hold must be released first. After a
    // failure choices is still null and nothing is done.
    release_drawings(choices.get());
    return ok;
}

// Writes a minimal working model: a template with one ink, a grid that places it, a palette that
// colours it and a system palette, then the model's own description naming the two palettes.
bool DrawPalListUtils::create_default_model_files(KRVFile* model, ChangeMngr* /*undo*/,
                                                  KRVString* message) {
    if (!model || model->inq_null()) {
        say(message, "A colour model needs a folder.");
        return false;
    }
    const KRVString folder = model->inq_local_path();
    std::error_code ec;
    // A folder that exists already is no error here, so the files go into it.
    fs::create_directories(folder.str(), ec);
    if (ec) {
        say(message, "Could not save " + folder + ": " + ec.message());
        return false;
    }
    auto part = [&](const char* name) {
        return KRVFile(KRVFileUtilities::local_get_subfile(folder, name), false, false);
    };
    // Made without undo: the files are the result, nothing here is edited.
    PalTemplate t(nullptr, nullptr);
    // The number 255 ties the pieces together: the template defines it, the grid places it at 0, 0
    // and the palette gives it its colour. They have to agree.
    t.add_lcol_info_no_undo(PalLColInfo(255, "Default Ink", VisAttAbility(false, true)));
    t.set_file(part("ref_mod.nam"));
    PalArrangeMap grid(5, nullptr);
    grid.place_no_undo(255, 0, 0);
    grid.set_file(part("palmap.arr"));
    // The palette points at grid and t, so it is declared after them and is destroyed before them.
    PalPalette painters(&grid, &t, nullptr, nullptr);
    painters.set_mapping_no_undo(255,
                                 VisualAttribute(VisualAttribute::constant, KRVColour(0, 0, 0)));
    painters.set_name_no_undo_redo("Painters'");
    painters.set_file(part("painters.pal"));
    std::unique_ptr<PalPalette> sys = SysPalPalette::make_system_palette(nullptr, false);
    sys->set_file(part("syspal.pal"));
    // Stops at the first file that cannot be saved, with message from that save. Files written
    // before it stay on disk.
    if (!t.save(message) || !grid.save(message) || !painters.save(message) || !sys->save(message)) {
        return false;
    }
    model->set_reference_list_value("Drawings", KRVFileReferenceList());
    KRVFileReferenceList pal_refs;
    pal_refs.add(KRVFileReference(*model, part("painters.pal"), "Palettes"));
    model->set_reference_list_value("Palettes", pal_refs);
    KRVFileReferenceList sys_refs;
    sys_refs.add(KRVFileReference(*model, part("syspal.pal"), "SystemPalettes"));
    model->set_reference_list_value("SystemPalettes", sys_refs);
    model->set_string_value("Format", "1");
    KRVString reason;
    // Written last, so the description names the palettes only once their files have been saved.
    if (!krv_write_file_atomically(model->inq_kvd_path(), model->inq_kvd_text(), &reason)) {
        say(message, "Could not save " + model->inq_kvd_path() + ": " + reason);
        return false;
    }
    return true;
}

void DrawPalListUtils::release_drawings(DrawingChoiceArray* choices) {
    if (!choices) {
        return;
    }
    for (int id : choices->all_ids()) {
        DrawingProvider::release_drawing_id(id);
    }
    // Clearing after the release means a second call finds no ids and gives nothing back twice.
    choices->clear();
}

PalTemplateCallback* DrawPalListUtils::inq_global_ptcback() {
    // Made on the first call and kept until the program ends, so callers may hold the pointer but
    // must not delete it. The palette callback below works the same way.
    static QuietTemplateCallback callback;
    return &callback;
}

PalPaletteCallback* DrawPalListUtils::inq_global_palcback() {
    static QuietPaletteCallback callback;
    return &callback;
}
