/*
 * Carries out a model browser's actions on its drawings by keeping three things in step: the
 * document's drawing list, its reference drawings and the store's load references. An action
 * begins by finding the window's document, and the three that open a level then hold the model's
 * template, let the user pick level files and borrow the level's drawings for as long as the
 * action runs. The document's list and its reference drawings each need a load reference of their
 * own, taken with get_drawing on joining and given back with release_drawing on leaving. Drawings
 * that fail along the way are gathered and told in one alert, after the views have been refreshed
 * or the saving is over.
 */
#include "pigmora/app/ModelDrawingFns.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pigmora/app/PGBrowserWindow_PBC.h"
#include "pigmora/app/PGDoc.h"
#include "platform/drawstore/pgstore/CurrDrawMngr.h"
#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawNameEvt.h"
#include "platform/drawstore/ztstore/DrawPalListUtils.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingFunc.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/DrawingProvider.h"
#include "platform/drawstore/ztstore/DrawingUtils.h"
#include "platform/drawstore/ztstore/PGUpdater.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/krvlib/ChangeMngr.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVStringArray.h"
#include "platform/krvlib/KRVUIServices.h"
#include "platform/panelkit/GetStringPanel.h"
#include "platform/pgfvui/DrawingBrowserPanel.h"

namespace {

// Marks a drawing's file handle as one that a document listed itself.
constexpr unsigned int k_listed_by_document = 1u;

// Names refused this often in a row end the asking.
constexpr int k_most_name_asks = 100;

// The template of a document's model, held for one action and given back
// on every way out of it. None without a document or a model file.
class HeldTemplate {
  public:
    // m_template is made from m_model, so m_model must stay declared first: members are
    // initialised in the order of their declaration, not in the order written here.
    explicit HeldTemplate(const PGDoc* doc)
        : m_model(doc != nullptr ? doc->inq_file() : nullptr),
          m_template(m_model != nullptr
                         ? PalTemplate::get_template(*m_model, nullptr, nullptr, nullptr)
                         : nullptr) {}
    // Only a template that was really got is released. The release goes by the model file, which
    // this class points to but does not own, so the file must outlive the holder.
    ~HeldTemplate() {
        if (m_template != nullptr) {
            PalTemplate::release_template(*m_model);
        }
    }
    // A copied holder would release the same template a second time.
    HeldTemplate(const HeldTemplate&) = delete;
    HeldTemplate& operator=(const HeldTemplate&) = delete;
    PalTemplate* get() const { return m_template; }

  private:
    const KRVFile* m_model;
    PalTemplate* m_template;
};

// The drawings of a level, given back to the store when done.
struct LevelDrawings {
    // The destructor body runs before the members go, so the list is still whole while its
    // drawings are released; then list and file are destroyed. A drawing that must outlive this
    // struct needs a load reference of its own first.
    std::unique_ptr<KRVFile> file;
    std::unique_ptr<DrawingList> list;
    ~LevelDrawings() {
        // The list stays null when the level was refused or had no drawings to give, and then
        // there is nothing to release.
        if (list) {
            DrawingListUtils::release_drawings(list.get());
        }
    }
};

// Opens the level at path; false (the updater has told the user) when it
// is refused.
bool open_level(const KRVString& path, LevelDrawings* level) {
    level->file = std::make_unique<KRVFile>(path, false, true);
    // A true answer means the level must not be used, so it ends the opening before any drawing is
    // loaded.
    if (PGUpdater::update_if_required(level->file.get(), false, false)) {
        return false;
    }
    std::unique_ptr<KRVFileReferenceList> refs = level->file->inq_reference_list_value("Drawings");
    level->list = DrawingListUtils::get_drawings(refs.get(), false);
    return level->list != nullptr;
}

// Answers true only when at least one path was picked, so callers may use paths->front() without a
// further test. Having no user interface services counts as a cancelled panel.
bool choose_levels(const char* title, bool several, std::vector<KRVString>* paths) {
    KRVUIServices* ui = KRVUIServices::inq_ui_services();
    if (ui == nullptr) {
        return false;
    }
    KRVUIServices::FilePanel panel;
    panel.title = title;
    panel.extensions.push_back("lvl");
    panel.several = several;
    return ui->run_file_open_panel(panel, *paths) && !paths->empty();
}

// The key under which drawing d uses template t, and whether the drawing
// is marked as that model's reference.
int key_of(const Drawing* d, const PalTemplate* t, bool* is_ref) {
    *is_ref = false;
    // A negative key means the drawing does not use the template. is_ref has been set to false by
    // then, so callers can read it whatever the key is.
    const int key = d->inq_templates_used()->inq_index(t);
    if (key < 0) {
        return key;
    }
    int index = 0;
    d->inq_colmod_map()->inq(key, index, *is_ref);
    return key;
}

// Edits a copy of the drawing's map and puts it back only when set_is_ref answers true; otherwise
// the drawing is not touched. Saving is left to the caller.
void set_reference_flag(Drawing* d, int key, bool is_ref) {
    ColModMap map = *d->inq_colmod_map();
    if (map.set_is_ref(key, is_ref)) {
        d->set_colmod_map(map);
    }
}

// The window's document when it is a model on file, else null.
PGDoc* model_doc(PGBrowserWindow_PBC* window) {
    // One null stands for all three cases: no window, no document, or a document without a file.
    // Callers can therefore use inq_file() of the result without testing it.
    PGDoc* doc = window != nullptr ? window->inq_doc() : nullptr;
    return doc != nullptr && doc->inq_file() != nullptr ? doc : nullptr;
}

// Shows the document's drawing list again after it or its reference
// drawings changed.
void refresh_drawing_views(PGBrowserWindow_PBC* window) {
    // A window without a canvas or document skips the list, but its reference window is reset in
    // either case. The window itself must not be null.
    if (window->inq_browser_canvas() != nullptr && window->inq_doc() != nullptr) {
        window->show_list(window->inq_doc()->inq_drawing_list());
    }
    window->reset_reference_window();
}

// The id is -1 when there is no current drawing, which callers test before borrowing it.
int current_drawing() {
    return CurrDrawMngr::inq_sysmngr()->inq_curr();
}

// Joins the messages with line breaks into a single alert, so a level with many failing drawings
// asks for one click only. An empty list shows nothing.
void tell_failures(const std::vector<KRVString>& failures) {
    if (failures.empty()) {
        return;
    }
    KRVString message = failures.front();
    for (std::size_t i = 1; i < failures.size(); ++i) {
        message += "\n";
        message += failures[i];
    }
    run_alert_panel(message.c_str());
}

}  // namespace

KRVStringArray ModelDrawingFns::inq_drawing_names(const KRVFile& model) {
    // An open browser is asked first because its list may hold drawings added or renamed since the
    // model's file was last written.
    if (const PGBrowserWindow_PBC* open = PGBrowserWindow_PBC::inq_window(model);
        open != nullptr && open->inq_doc() != nullptr) {
        return DrawingListUtils::names(open->inq_doc()->inq_drawing_list());
    }
    KRVStringArray names;
    const std::unique_ptr<KRVFileReferenceList> refs = model.inq_reference_list_value("Drawings");
    for (std::size_t i = 0; refs != nullptr && i < refs->inq_size(); ++i) {
        const KRVFile& target = refs->inq_at(i).inq_target();
        // A negative id means the store does not hold the drawing, and its name is then read from
        // the drawing's own file. A held drawing answers with its name in memory, which may be
        // newer than the one on disk.
        const int id = DrawingProvider::inq_id_for(target);
        if (const Drawing* held = id >= 0 ? DrawingProvider::inq_header(id) : nullptr) {
            names.add(held->inq_name());
        } else {
            names.add(KRVFile(target.inq_local_path(), false, true).inq_string_value("Name"));
        }
    }
    return names;
}

KRVString ModelDrawingFns::repeated_name_refusal(const KRVStringArray& names,
                                                 const KRVString& name) {
    // Names are compared whole. The caller must leave a drawing's own name out of names when it
    // may keep it, as rename_drawing does.
    for (int i = 0; i < names.count(); ++i) {
        if (names.inq_string(i).str() == name.str()) {
            return KRVString("Drawing " + name.str() +
                             " is already in this color model: each drawing of a color model "
                             "needs a name of its own.");
        }
    }
    return KRVString();
}

bool ModelDrawingFns::model_owns(const KRVFile& model, const KRVString& location) {
    // A null location lies inside no model, so such a drawing counts as shared rather than owned.
    return !location.is_null() && KRVFileUtilities::is_inside(location, model.inq_local_path());
}

namespace {

// The current drawing when it can be lent, and whether the model owns it.
bool current_owned(PGBrowserWindow_PBC* window, bool* owned) {
    // False means there is no model or no drawing to judge, and owned is then left as the caller
    // set it. That is why the result and the flag have to be read together.
    PGDoc* doc = model_doc(window);
    const int id = current_drawing();
    if (doc == nullptr || id == -1) {
        return false;
    }
    DrawingBorrow d(id);
    if (d.get() == nullptr) {
        return false;
    }
    *owned = ModelDrawingFns::model_owns(*doc->inq_file(), d->inq_location());
    return true;
}

}  // namespace

bool ModelDrawingFns::drawing_shared(PGBrowserWindow_PBC* window) {
    bool owned = false;
    // Both parts are needed: without a current drawing the flag is false too, and testing the flag
    // alone would call a missing drawing shared.
    return current_owned(window, &owned) && !owned;
}

bool ModelDrawingFns::drawing_owned(PGBrowserWindow_PBC* window) {
    bool owned = false;
    return current_owned(window, &owned) && owned;
}

KRVString ModelDrawingFns::add_drawings_message(int n, int k) {
    // n sets the plural of the drawings and k that of the models, independently. With n 1 and k 1
    // the text begins "Because the drawing uses attributes from another model, it cannot be
    // shared"; with n 3 and k 2, "Because the drawings use attributes from 2 other models, they
    // cannot be shared".
    const bool several = n > 1;
    std::string text;
    if (k > 0) {
        text = "Because the drawing";
        text += several ? "s use attributes from " : " uses attributes from ";
        text += k > 1 ? std::to_string(k) + " other models, " : std::string("another model, ");
        text += several ? "they" : "it";
        text +=
            " cannot be shared with this model. This model will take a copy, with the other "
            "attributes removed.";
    } else {
        text = "Do you want this model to share the drawing";
        text += several ? "s" : "";
        text += " with the level, or take ";
        text += several ? "copies of them?" : "a copy of it?";
    }
    return KRVString(text.c_str());
}

int ModelDrawingFns::copy_into_model(int source_id, DrawingList* list, const KRVFile& model) {
    const DrawingFunc* funcs = DrawingProvider::inq_drawing_funcs();
    // Name, file and colour models are the header's: the source's pixels
    // are not read for a copy, which reads its own from the folder.
    const Drawing* source = DrawingProvider::inq_header(source_id);
    // Everything the copy needs is checked before anything is made, so a refusal here leaves the
    // list as it was.
    if (source == nullptr || list == nullptr || funcs == nullptr || funcs[2] == nullptr ||
        source->inq_file() == nullptr) {
        return -1;
    }
    // The new drawing gets its own copy of the source's file handle, so the source's handle is not
    // shared between the two.
    Drawing* copy = funcs[2](new KRVFile(*source->inq_file()), DrawingProvider::inq_change_mngr());
    if (copy == nullptr) {
        return -1;
    }
    // Inserting at list->size() appends the copy, so the positions of the drawings already listed
    // do not change.
    const int id =
        DrawingListUtils::insert_drawing(list, list->size(), source->inq_name(), copy, model);
    if (id < 0) {
        return -1;
    }
    {
        // The colour models must be in place before the stripping below, which goes by them to
        // tell the model's attributes from those of others. The inner block ends the borrow before
        // the next calls work on the same id.
        DrawingBorrow made(id);
        made->copy_colour_models_from(source);
    }
    DrawingUtils::strip_attributes_except(id, model);
    // Lines of a copy that did not use the model are the default ink,
    // which the model's ink takes over.
    DrawPalListUtils::add_colour_model(id, model);
    return id;
}

bool ModelDrawingFns::edit_level_reference(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PGDoc* doc = model_doc(window);
    HeldTemplate t(doc);
    std::vector<KRVString> paths;
    // The template is tested before the panel is shown, so the user is not asked for a level when
    // there is no model to mark. A failed test leaves through HeldTemplate's destructor, as every
    // later return does.
    if (t.get() == nullptr || !choose_levels("Edit Level Reference", false, &paths)) {
        return false;
    }
    const KRVFile& model = *doc->inq_file();
    LevelDrawings level;
    if (!open_level(paths.front(), &level)) {
        return false;
    }
    DrawingList* drawings = level.list.get();
    int reference = -1;
    std::vector<KRVString> failures;
    for (int i = 0; i < drawings->size(); ++i) {
        const int id = drawings->inq_id(i);
        DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
        const int added = DrawPalListUtils::add_colour_model(id, model);
        DrawingBorrow d(id);
        // A placeholder is passed over without saving and without a failure message, and it cannot
        // become the reference here.
        if (d.get() == nullptr || DrawingProvider::inq_is_placeholder(*d.get())) {
            continue;
        }
        // Only a result of 255 lets the drawing go on to the search for the reference mark. Any
        // other result ends its turn: a negative one is noted as a failure, the rest are saved.
        if (added != 255) {
            KRVString why;
            if (added < 0) {
                failures.push_back("The model could not be added to the drawing " + d->inq_name() +
                                   ".");
            } else if (!d->save(&why)) {
                failures.push_back(why);
            }
            continue;
        }
        bool is_ref = false;
        // The first marked drawing wins, since the test on reference stops the search once one is
        // found.
        if (reference < 0 && key_of(d.get(), t.get(), &is_ref) >= 0 && is_ref) {
            reference = id;
        }
    }
    // Every drawing that could be saved is; the others are named at once.
    tell_failures(failures);
    if (reference < 0) {
        // One tick for each drawing, in list order, so a tick's position is also the drawing's
        // position. Ticks of false, false, true give position 2, and inq_id(2) is the drawing
        // picked.
        std::vector<bool> ticks(drawings->size(), false);
        if (!DrawingBrowserPanel::select(&ticks, *drawings, "Level Reference", false, false, true,
                                         true, 2)) {
            return false;
        }
        const auto picked = std::find(ticks.begin(), ticks.end(), true);
        if (picked == ticks.end()) {
            return false;
        }
        reference = drawings->inq_id(static_cast<int>(picked - ticks.begin()));
        DrawingBorrow d(reference);
        if (d.get() == nullptr) {
            return false;
        }
        bool is_ref = false;
        // The drawing may still not use the model, for instance when adding it failed in the loop
        // above, so adding is tried once more before giving up. Without a key there is no map
        // entry to mark.
        int key = key_of(d.get(), t.get(), &is_ref);
        if (key < 0) {
            key = DrawPalListUtils::add_colour_model(reference, model);
        }
        if (key < 0) {
            return false;
        }
        set_reference_flag(d.get(), key, true);
    }
    DrawingList* list = doc->inq_drawing_list();
    // A reference that the model lists already is not added again, which would take load
    // references that a single removal does not give back.
    if (DrawingListUtils::find_id(list, reference) < 0) {
        DrawingBorrow d(reference);
        if (d.get() == nullptr) {
            return false;
        }
        KRVFile* file = d->inq_file4readwrite();
        file->set_flags(file->inq_flags() | k_listed_by_document);
        d->add_parent(doc);
        if (d->inq_dirty()) {
            doc->set_dirty(true);
        }
        const KRVFile held(*file);
        // This load reference belongs to the document's list. The one the level took is given back
        // when level goes out of scope, and the list would then hold a drawing nobody keeps
        // loaded.
        DrawingProvider::get_drawing(held, true);
        list->insert(reference, list->size());
        if (DrawingChoiceArray* choices = doc->inq_reference_drawings()) {
            choices->add(t.get(), reference, window->inq_lcol2visatt(), true);
            // A second load reference, for the reference drawings. clear_level_reference and
            // remove_drawing give back the two separately.
            DrawingProvider::get_drawing(held, true);
        }
        refresh_drawing_views(window);
    }
    return true;
}

bool ModelDrawingFns::clear_level_reference(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PGDoc* doc = model_doc(window);
    HeldTemplate t(doc);
    std::vector<KRVString> paths;
    if (t.get() == nullptr || !choose_levels("Clear Level Reference", true, &paths)) {
        return false;
    }
    bool cleared = false;
    std::vector<KRVString> failures;
    for (const KRVString& path : paths) {
        LevelDrawings level;
        if (!open_level(path, &level)) {
            // A refused level is skipped and the other picked levels are still worked through.
            continue;
        }
        for (int i = 0; i < level.list->size(); ++i) {
            const int id = level.list->inq_id(i);
            DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
            DrawingBorrow d(id);
            bool is_ref = false;
            const int key = d.get() != nullptr ? key_of(d.get(), t.get(), &is_ref) : -1;
            // Drawings without the model, and those that use it but are not marked, are left
            // unchanged and unsaved.
            if (key < 0 || !is_ref) {
                continue;
            }
            set_reference_flag(d.get(), key, false);
            KRVString why;
            if (!d->save(&why)) {
                failures.push_back(why);
            }
            // Set even when the save failed: the mark is gone in memory, so the lists and views
            // have to follow.
            cleared = true;
            const int pos = DrawingListUtils::find_id(doc->inq_drawing_list(), id);
            if (pos >= 0) {
                // The handle is copied while the drawing is still listed, because both releases
                // below go by it after the drawing has left the lists.
                const KRVFile held(*d->inq_file());
                doc->inq_drawing_list()->remove_at(pos);
                d->remove_parent(doc);
                // The second release is made only if the drawing really was among the reference
                // drawings, as only then was a second load reference taken.
                if (DrawingChoiceArray* choices = doc->inq_reference_drawings();
                    choices != nullptr && choices->remove(t.get(), id)) {
                    DrawingProvider::release_drawing(held);
                }
                DrawingProvider::release_drawing(held);
            }
        }
    }
    tell_failures(failures);
    if (cleared) {
        refresh_drawing_views(window);
    } else {
        run_alert_panel("No level reference drawings for this model were found.");
    }
    return cleared;
}

bool ModelDrawingFns::add_drawings(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PGDoc* doc = model_doc(window);
    HeldTemplate t(doc);
    if (t.get() == nullptr) {
        return false;
    }
    const KRVFile& model = *doc->inq_file();
    // Copies are written into the model's folder: a model not on disk yet
    // (or replacing another at the first save) is saved whole first, so
    // that nothing half-made is written over the model there.
    if (doc->inq_replace_on_save() || !inq_is_directory(model.inq_local_path())) {
        if (!window->save()) {
            return false;
        }
    } else {
        // Written as a document save writes it: under the folder's lock,
        // never over a damaged kvd, keeping drawings another program listed.
        KRVFolderLock lock;
        KRVString why;
        // Either step can fail, and both put their reason in why, so one alert serves both. The
        // write is not tried when the lock was not got.
        if (!lock.lock(model.inq_local_path(), true, &why) ||
            !DocumentFolder::write_kvd(doc->inq_file(), nullptr, &why)) {
            run_alert_panel(why.c_str(), "Add Drawings");
            return false;
        }
    }
    std::vector<KRVString> paths;
    LevelDrawings level;
    if (!choose_levels("Add Drawings", false, &paths) || !open_level(paths.front(), &level)) {
        return false;
    }
    DrawingList* drawings = level.list.get();
    std::vector<bool> ticks(drawings->size(), false);
    // The panel's answer is not used: if no tick is set, every drawing is dropped in the loop
    // below and the action ends where n is 0.
    DrawingBrowserPanel::select(&ticks, *drawings, "Open Selection", true, false, true, true, 2);
    // The names the model will hold, the picked drawings' added as each is
    // taken.
    KRVStringArray taken = DrawingListUtils::names(doc->inq_drawing_list());
    // Runs backwards because remove_at moves later drawings down while ticks keeps its places.
    // With A, B, C and ticks on A and C, dropping B at 1 moves C to 1, but C was already handled
    // and A is still at 0. Of two picked drawings with one name, the later in the list is
    // therefore kept.
    for (int i = drawings->size() - 1; i >= 0; --i) {
        const int id = drawings->inq_id(i);
        bool drop = !ticks[static_cast<std::size_t>(i)];
        if (!drop) {
            DrawingBorrow d(id);
            KRVString refusal;
            // Tested before the names, since a drawing already listed would also meet its own name
            // in taken and get the less exact message.
            if (DrawingListUtils::find_id(doc->inq_drawing_list(), id) >= 0) {
                run_alert_panel(
                    ("Drawing " + d->inq_name() + " is already shared with this color model.")
                        .c_str());
                drop = true;
            } else if (DrawingProvider::inq_is_placeholder(*d.get())) {
                run_alert_panel(("Drawing " + d->inq_name() +
                                 " could not be read, so it was not added to this color model.")
                                    .c_str());
                drop = true;
            } else if (refusal = repeated_name_refusal(taken, d->inq_name());
                       !refusal.str().empty()) {
                run_alert_panel(refusal.c_str(), "Add Drawings");
                drop = true;
            } else {
                taken.add(d->inq_name());
            }
        }
        if (drop) {
            DrawingBorrow d(id);
            // A dropped drawing is taken out of the level's list and released here by hand. Left
            // in the list, it would be released a second time by the destructor of level.
            const KRVFile held(*d->inq_file());
            drawings->remove_at(i);
            DrawingProvider::release_drawing(held);
        }
    }
    const int n = drawings->size();
    if (n == 0) {
        return false;
    }
    int k = 0;
    for (int i = 0; i < n; ++i) {
        // The largest count, not the sum: drawings using 1, 3 and 0 other models give 3. One
        // drawing with foreign colours is enough to rule out sharing for all the picked ones.
        k = std::max(k, DrawingUtils::inq_num_other_models(drawings->inq_id(i), model));
    }
    bool copy = true;
    const KRVString message = add_drawings_message(n, k);
    if (k > 0) {
        if (run_alert_panel(message.c_str(), "Add Drawings", "Copy", "Cancel") != 1) {
            return false;
        }
    } else {
        // The buttons answer 1 for Share, 0 for Copy and -1 for Cancel. Cancelling here leaves the
        // model's drawing list as it was.
        const int answer =
            run_alert_panel(message.c_str(), "Add Drawings", "Share", "Copy", "Cancel");
        if (answer == -1) {
            return false;
        }
        copy = answer == 0;
    }
    DrawingList* list = doc->inq_drawing_list();
    std::vector<KRVString> failures;
    for (int i = 0; i < n; ++i) {
        const int source = drawings->inq_id(i);
        int id = source;
        if (copy) {
            // copy_into_model has already put the copy in the list with its load reference, so
            // only the sharing branch takes one and inserts. A drawing that cannot be copied is
            // noted and the rest go on.
            id = copy_into_model(source, list, model);
            if (id < 0) {
                DrawingBorrow d(source);
                failures.push_back("The drawing " + d->inq_name() + " could not be copied.");
                continue;
            }
        } else {
            DrawingBorrow d(source);
            DrawingProvider::get_drawing(*d->inq_file(), true);
            list->insert(id, list->size());
        }
        DrawingBorrow d(id);
        d->add_parent(doc);
        KRVFile* file = d->inq_file4readwrite();
        file->set_flags(file->inq_flags() | k_listed_by_document);
        // Records the drawing among the references of the opened document, after the flag is set
        // so that the entry is made from the marked handle.
        if (KRVFileReferenceList* refs = doc->inq_opened_drawings_reflist()) {
            refs->add(KRVFileReference(model, *file, "Drawings"), -1);
        }
        DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
        DrawPalListUtils::add_colour_model(id, model);
        DrawPalListUtils::setup_paltemplates_used(id, nullptr, nullptr, nullptr, false);
        if (DrawingChoiceArray* choices = doc->inq_reference_drawings()) {
            choices->add(t.get(), id, window->inq_lcol2visatt(), false);
            // The reference drawings need a load reference besides the list's, for copies and
            // shared drawings alike.
            DrawingProvider::get_drawing(*file, true);
        }
        KRVString why;
        if (copy && !d->save_all(&why)) {
            failures.push_back(why);
        }
    }
    doc->set_drawings_reflist_dirty(true);
    refresh_drawing_views(window);
    tell_failures(failures);
    return true;
}

bool ModelDrawingFns::remove_drawing(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PGDoc* doc = model_doc(window);
    // Only a drawing the model does not own can be removed, so a drawing stored inside the model's
    // folder never loses its place in the list this way.
    if (doc == nullptr || !drawing_shared(window)) {
        return false;
    }
    const int id = current_drawing();
    const int pos = DrawingListUtils::find_id(doc->inq_drawing_list(), id);
    // The current drawing may be one that this model does not list, as the ownership test looks
    // only at where it is stored.
    if (pos < 0) {
        return false;
    }
    HeldTemplate t(doc);
    DrawingBorrow d(id);
    if (d->inq_dirty()) {
        // The answers are 1 for Save, 0 for Don't Save and -1 for Cancel. Cancelling or a failed
        // save returns before any list is changed, so the drawing stays with the model and keeps
        // its changes.
        const int answer = run_alert_panel(
            ("Save changes to the drawing " + d->inq_name() + " before removing it?").c_str(),
            "Remove Drawing", "Save", "Don't Save", "Cancel");
        if (answer == -1) {
            return false;
        }
        KRVString why;
        if (answer == 1 && !d->save(&why)) {
            run_alert_panel(why.c_str(), "Remove Drawing");
            return false;
        }
    }
    // Copied before the drawing leaves the lists, since the steps below still need a handle to
    // remove and release it by.
    const KRVFile held(*d->inq_file());
    doc->inq_drawing_list()->remove_at(pos);
    d->remove_parent(doc);
    if (KRVFileReferenceList* refs = doc->inq_opened_drawings_reflist()) {
        refs->remove(held);
    }
    DrawingProvider::release_drawing(held);
    // Without a template the reference drawings are not touched; the removal from the document's
    // list stands all the same.
    if (DrawingChoiceArray* choices = doc->inq_reference_drawings();
        choices != nullptr && t.get() != nullptr && choices->remove(t.get(), id)) {
        DrawingProvider::release_drawing(held);
    }
    doc->set_drawings_reflist_dirty(true);
    refresh_drawing_views(window);
    return true;
}

bool ModelDrawingFns::rename_drawing(PGBrowserWindow_PBC* window, const KRVEvent*) {
    PGDoc* doc = window != nullptr ? window->inq_doc() : nullptr;
    // drawing_owned also makes sure that the document has a file and that the current drawing can
    // be borrowed, so d can be used below without a test.
    if (doc == nullptr || !drawing_owned(window)) {
        return false;
    }
    const int id = current_drawing();
    DrawingBorrow d(id);
    const KRVString old_name = d->inq_name();
    // The drawing may keep its own name, never take another's.
    KRVStringArray others;
    const DrawingList* list = doc->inq_drawing_list();
    for (int pos = 0; list != nullptr && pos < list->size(); ++pos) {
        const Drawing* other = DrawingProvider::inq_header(list->inq_id(pos));
        if (list->inq_id(pos) != id && other != nullptr) {
            others.add(other->inq_name());
        }
    }
    std::optional<KRVString> name;
    KRVString preset = old_name;
    // Names are asked until one is accepted or the user cancels. The counter goes from 0, so the
    // limit of 100 allows 100 questions and stops before the next.
    for (int asked = 0;; ++asked) {
        // Bounded, so services that give one answer whatever is asked
        // cannot keep the program asking forever.
        if (asked == k_most_name_asks) {
            return false;
        }
        name = GetStringPanel::ask("Rename drawing", "Drawing name:", preset);
        if (!name) {
            return false;
        }
        const KRVString refusal = repeated_name_refusal(others, *name);
        if (refusal.str().empty()) {
            break;
        }
        run_alert_panel(refusal.c_str(), "Rename Drawing");
        // The refused name is offered again, so the user can correct it instead of starting from
        // the old one.
        preset = *name;
    }
    // The new name is set in memory and the drawing marked as changed; nothing is written to disk
    // here. Keeping the old name passes the check too and still makes an undo step.
    d->set_name(*name);
    d->set_dirty(true);
    refresh_drawing_views(window);
    // The event carries both names so the step can go either way. It is added before end_update,
    // which closes the step under its title.
    doc->add_drawing_list_evt(new DrawNameEvt(d.get(), old_name, *name, nullptr));
    if (ChangeMngr* undo = doc->inq_changemngr()) {
        undo->end_update("Rename Drawing");
    }
    return true;
}
