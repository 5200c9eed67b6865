/*
 * Holds the colours of a template in 256 slots and keeps one process-wide map of shared templates,
 * keyed by canonical file path, with a reference count for each. Undoable edits go through a
 * TemplateColourEvt, whose entry functions call the no-undo methods, and those tell the callback.
 * get_template reads a file through PaletteFileIO on first use and afterwards only counts. The
 * release functions remove the map entry before deleting the template. The map has no locking of
 * its own.
 */
#include "platform/drawstore/ztstore/PalTemplate.h"

#include <map>
#include <optional>
#include <string>

#include "platform/drawstore/ztstore/CurrLColManager.h"
#include "platform/drawstore/ztstore/IndexedEntryEvt.h"
#include "platform/drawstore/ztstore/PalTemplateCallback.h"
#include "platform/drawstore/ztstore/PaletteFileIO.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVOStream.h"

PalTemplateCallback::~PalTemplateCallback() = default;

KRV_DEFINE_PERSISTENT(PalTemplate, "DirtyableOb", 1)

namespace {

// One colour of a template before and after an edit; undo puts back the
// old info (or its absence).
struct TemplateColourEntry {
    // The index argument goes unused because info carries its own index.
    static void set(PalTemplate* t, int, const PalLColInfo& info) {
        t->add_lcol_info_no_undo(info);
    }
    static void remove(PalTemplate* t, int index) { t->remove_lcol_info_no_undo(index); }
};
using TemplateColourEvt = IndexedEntryEvt<PalTemplate, PalLColInfo, TemplateColourEntry>;

// count may be 0: add_template enters a template before anyone holds a reference on it.
struct Shared {
    PalTemplate* t = nullptr;
    int count = 0;
};

// Never destroyed: the built-in templates outlive every other static and
// look themselves up here when they go.
std::map<std::string, Shared>& shared_templates() {
    static auto* const the_map = new std::map<std::string, Shared>;
    return *the_map;
}

// A model folder stands for its template file.
KRVString template_path_of(const KRVFile& model) {
    // A folder, or a path with the crm extension even if no such folder exists, becomes its
    // ref_mod.nam; any other path is taken as the template file itself. The loading, releasing and
    // counting functions all go through here, so folder and file spellings reach the same map key.
    const KRVString& path = model.inq_local_path();
    if (inq_is_directory(path) || path.get_extension() == ".crm" || path.get_extension() == "crm") {
        return KRVFileUtilities::local_get_subfile(path, "ref_mod.nam");
    }
    return path;
}

// Searches by pointer rather than by path, since set_file can give a template another file while
// its map key stays as it was. Built-in and unshared templates simply yield end().
std::map<std::string, Shared>::iterator find_shared(const PalTemplate* t) {
    auto& shared = shared_templates();
    for (auto it = shared.begin(); it != shared.end(); ++it) {
        if (it->second.t == t) {
            return it;
        }
    }
    return shared.end();
}

}  // namespace

// With a null undo there is no recorder, so add_lcol_info applies its edits without recording
// them.
PalTemplate::PalTemplate(ChangeMngr* undo, PalTemplateCallback* callback)
    : m_recorder(undo ? std::make_unique<ChangeRecorder>(undo) : nullptr), m_callback(callback) {}

PalTemplate::PalTemplate(const KRVString& name) : m_name(name) {}

// Reads what storer writes after the base part, in the same field order. A bad entry is noted in
// m_read_problem and skipped, and reading goes on with the next one; with several bad entries the
// last is the one reported. get_template refuses a template that has a problem noted.
PalTemplate::PalTemplate(KRVIStream& is) {
    is.register_object(this);
    int n = is.read_count(20);
    for (int k = 0; k < n && is.inq_error_state() == 0; ++k) {
        int index = 0;
        std::string name;
        bool paint = false;
        bool ink = false;
        is >> index >> name >> paint >> ink;
        if (is.inq_error_state() != 0) {
            break;
        }
        if (index < 0 || index > 255) {
            m_read_problem = "a colour index " + std::to_string(index) + " is out of range.";
            continue;
        }
        // The first entry of a duplicated index is kept; the later one is dropped.
        if (m_infos[static_cast<size_t>(index)]) {
            m_read_problem = "colour " + std::to_string(index) + " is listed twice.";
            continue;
        }
        m_infos[static_cast<size_t>(index)] = std::make_unique<PalLColInfo>(
            static_cast<uint8_t>(index), KRVString(name), VisAttAbility(paint, ink));
    }
}

PalTemplate::~PalTemplate() {
    // A template deleted while shared (by its owner) leaves the shared set.
    auto it = find_shared(this);
    // release_template has already erased the entry when it deletes, so this finds one only when a
    // shared template is deleted directly. Left in the map, the entry would hand a dangling
    // pointer to the next get_template.
    if (it != shared_templates().end()) {
        shared_templates().erase(it);
    }
    // The current colour may be one of this template's (a colour picked in a
    // model that is now closed); the tools read it at every idle pass.
    CurrLColManager::template_deleted_everywhere(this);
}

void PalTemplate::storer(KRVOStream& os) {
    DirtyableOb::storer(os);
    // The count has to equal the entries written below, since the reading constructor relies on
    // it. Undefined slots are left out, which is why each entry carries its index. m_name is not
    // written; get_template sets it from the file name.
    os << inq_num_colours();
    for (const auto& info : m_infos) {
        if (info) {
            os << static_cast<int>(info->inq_index()) << info->inq_name().str()
               << static_cast<int>(info->inq_ability().inq_can_paint())
               << static_cast<int>(info->inq_ability().inq_can_ink());
        }
    }
}

void PalTemplate::add_lcol_info_no_undo(const PalLColInfo& info) {
    // Replacing the slot destroys the former info, so pointers obtained from inq_lcol_info for
    // this index become invalid.
    m_infos[info.inq_index()] = std::make_unique<PalLColInfo>(info);
    if (m_callback) {
        m_callback->template_changed(this);
    }
}

void PalTemplate::remove_lcol_info_no_undo(int index) {
    // An out-of-range or undefined index returns before the callback, so views are not told of a
    // change that did not happen.
    if (index < 0 || index > 255 || !m_infos[static_cast<size_t>(index)]) {
        return;
    }
    m_infos[static_cast<size_t>(index)].reset();
    if (m_callback) {
        m_callback->template_changed(this);
    }
}

bool PalTemplate::add_lcol_info(const PalLColInfo& info) {
    if (!m_editable) {
        return false;
    }
    // A copy is needed because applying the edit destroys the object old points to. It stays empty
    // when the index was undefined, so undo removes the colour again.
    std::optional<PalLColInfo> before;
    if (const PalLColInfo* old = inq_lcol_info(info.inq_index())) {
        before = *old;
    }
    auto* evt = new TemplateColourEvt(this, info.inq_index(), before, info);
    // The edit itself is made by this toggle; nothing else in the method touches the slot. It
    // comes before recording, and an event that no manager takes is deleted below with its edit
    // left in place.
    evt->toggle();
    if (m_recorder && m_recorder->inq_change_mngr()) {
        m_recorder->add(evt);
    } else {
        delete evt;
    }
    return true;
}

int PalTemplate::create_colour(const KRVString& name, const VisAttAbility& ability) {
    if (!inq_can_create()) {
        return -1;
    }
    // Takes the lowest gap: with 0, 1 and 3 defined, the new colour gets index 2.
    for (int i = 0; i < 256; ++i) {
        if (!m_infos[static_cast<size_t>(i)]) {
            add_lcol_info(PalLColInfo(static_cast<uint8_t>(i), name, ability));
            return i;
        }
    }
    return -1;
}

bool PalTemplate::inq_can_create() const {
    // One of the 256 slots always stays free for create_colour: with 254 colours defined one more
    // can be created, with 255 none. add_lcol_info does not apply this limit.
    return m_editable && inq_num_colours() < 255;
}

const PalLColInfo* PalTemplate::inq_lcol_info(int index) const {
    if (index < 0 || index > 255) {
        return nullptr;
    }
    return m_infos[static_cast<size_t>(index)].get();
}

int PalTemplate::inq_num_colours() const {
    int n = 0;
    for (const auto& info : m_infos) {
        n += info ? 1 : 0;
    }
    return n;
}

int PalTemplate::find_colour_named(const KRVString& name) const {
    for (const auto& info : m_infos) {
        if (info && info->inq_name() == name) {
            return info->inq_index();
        }
    }
    return -1;
}

ChangeMngr* PalTemplate::inq_changemngr() const {
    return m_recorder ? m_recorder->inq_change_mngr() : nullptr;
}

bool PalTemplate::save(KRVString* message) {
    if (m_file.inq_null()) {
        if (message) {
            *message =
                "Could not save the palette template \"" + m_name.str() + "\": it has no file.";
        }
        return false;
    }
    if (!PaletteFileIO::write_object_file(m_file.inq_local_path(), this, message)) {
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the template dirty.
    set_dirty_no_inform(false);
    return true;
}

PalTemplate* PalTemplate::get_template(const KRVFile& model, ChangeMngr* undo, DirtyableOb* owner,
                                       PalTemplateCallback* callback, KRVString* message) {
    KRVString path = template_path_of(model);
    std::string key = PaletteFileIO::canonical_key(path);
    auto& shared = shared_templates();
    auto it = shared.find(key);
    // For a template already loaded, undo and callback are ignored and those of the first load
    // stay in force; only owner is added as a further parent.
    if (it != shared.end()) {
        ++it->second.count;
        it->second.t->add_parent(owner);
        return it->second.t;
    }
    std::unique_ptr<KRVObject> obj =
        PaletteFileIO::read_object_file(path, inq_class_descriptor_s(), message);
    if (!obj) {
        return nullptr;
    }
    auto* t = dynamic_cast<PalTemplate*>(obj.get());
    if (t == nullptr) {
        return nullptr;
    }
    // Until release() below, obj owns the template, so each early return deletes it and nothing
    // has entered the map.
    if (!t->m_read_problem.is_null()) {
        if (message) {
            *message = "Could not read " + path.str() + ": " + t->m_read_problem.str();
        }
        return nullptr;
    }
    obj.release();
    if (undo) {
        t->m_recorder = std::make_unique<ChangeRecorder>(undo);
    }
    t->m_callback = callback;
    t->m_file = KRVFile(path, false, false);
    t->m_name = path.get_path().get_file();
    t->add_parent(owner);
    shared[key] = Shared{t, 1};
    return t;
}

void PalTemplate::release_template(const KRVFile& model) {
    auto& shared = shared_templates();
    auto it = shared.find(PaletteFileIO::canonical_key(template_path_of(model)));
    if (it != shared.end()) {
        release_template(it->second.t);
    }
}

// Erasing before deleting means the destructor no longer finds the entry. A template entered by
// add_template starts at 0, so a release without a prior get_template or retain_template takes the
// count to -1 and deletes it too.
void PalTemplate::release_template(PalTemplate* t) {
    auto it = find_shared(t);
    if (it == shared_templates().end()) {
        return;
    }
    if (--it->second.count <= 0) {
        shared_templates().erase(it);
        delete t;
    }
}

void PalTemplate::retain_template(PalTemplate* t) {
    auto it = find_shared(t);
    if (it != shared_templates().end()) {
        ++it->second.count;
    }
}

bool PalTemplate::add_template(PalTemplate* t) {
    if (t == nullptr || t->m_file.inq_null() || find_shared(t) != shared_templates().end()) {
        return false;
    }
    std::string key = PaletteFileIO::canonical_key(t->m_file.inq_local_path());
    // emplace leaves an existing entry for the same key alone and answers false. The count starts
    // at 0, so the caller gets no reference from this call.
    return shared_templates().emplace(key, Shared{t, 0}).second;
}

int PalTemplate::inq_reference_count(const KRVFile& model) {
    auto& shared = shared_templates();
    auto it = shared.find(PaletteFileIO::canonical_key(template_path_of(model)));
    // -1 means not loaded, while 0 is a template that was added but is not yet referenced.
    return it == shared.end() ? -1 : it->second.count;
}

int PalTemplate::inq_num_shared() {
    return static_cast<int>(shared_templates().size());
}
