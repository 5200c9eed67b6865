/*
 * Maps colour indices to visual attributes for one palette, with undo, storage and sharing by
 * file. set_mapping and remove_mapping build an event that edits through the no-undo methods, and
 * those notify the callback. A palette depends on a template and an arrangement, which its file
 * names by relative path or by the system name; get_palette loads the palette first, then these
 * parts, and registers the result. m_holds_parts records whether the palette owns a reference to
 * each part, which the destructor then gives back.
 */
#include "platform/drawstore/ztstore/PalPalette.h"

#include <filesystem>

#include "platform/drawstore/ztstore/IndexedEntryEvt.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPaletteCallback.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/drawstore/ztstore/PaletteFileIO.h"
#include "platform/drawstore/ztstore/SharedPartRegistry.h"
#include "platform/drawstore/ztstore/SysPalPalette.h"
#include "platform/drawstore/ztstore/SysPalTemplate.h"
#include "platform/krvlib/ChangeEvt.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVOStream.h"

PalPaletteCallback::~PalPaletteCallback() = default;

KRV_DEFINE_PERSISTENT(PalPalette, "DirtyableOb", 1)

namespace {

// Never destroyed, so a palette deleted during exit can still leave it.
SharedPartRegistry<PalPalette>& shared_palettes() {
    static auto* const the_registry = new SharedPartRegistry<PalPalette>;
    return *the_registry;
}

// One mapping of a palette before and after an edit.
struct PalMappingEntry {
    // Going through the no-undo calls means the callback hears of a change made by an event as it
    // does of a direct one.
    static void set(PalPalette* p, int index, const VisualAttribute& att) {
        p->set_mapping_no_undo(index, att);
    }
    static void remove(PalPalette* p, int index) { p->remove_mapping_no_undo(index); }
};
using PalMappingEvt = IndexedEntryEvt<PalPalette, VisualAttribute, PalMappingEntry>;

bool is_system_arrangement(const PalArrangeMap* map) {
    return map == SysPalPalette::inq_syspal_arrangement() ||
           map == SysPalPalette::inq_syspalreg_arrangement();
}

// Gives the system name for a part without a file, and also when the palette itself has no folder
// to be relative to. get_palette turns the relative form back into a path with resolve.
std::string stored_name_of(const KRVFile* part, const KRVString& folder) {
    if (part == nullptr || folder.is_null()) {
        return PalPalette::system_part_name;
    }
    return PaletteFileIO::relative_to(folder, part->inq_local_path()).str();
}

void fail(KRVString* message, const std::string& text) {
    if (message) {
        *message = KRVString(text);
    }
}

}  // namespace

// The template and arrangement are borrowed here: no reference is taken until add_palette.
PalPalette::PalPalette(PalArrangeMap* arrangement, PalTemplate* t, ChangeMngr* undo,
                       PalPaletteCallback* callback)
    : m_template(t),
      m_arrangement(arrangement),
      m_recorder(undo ? std::make_unique<ChangeRecorder>(undo) : nullptr),
      m_callback(callback) {}

// The file and m_holds_parts are not carried over: the copy uses the same parts without references
// of its own until add_palette retains them. It gets its own recorder on the same change manager.
PalPalette::PalPalette(const PalPalette& other)
    : DirtyableOb(),
      m_name(other.m_name),
      m_template(other.m_template),
      m_arrangement(other.m_arrangement),
      m_map(other.m_map),
      m_recorder(other.inq_changemngr() ? std::make_unique<ChangeRecorder>(other.inq_changemngr())
                                        : nullptr),
      m_callback(other.m_callback) {}

// Only the names of the template and arrangement are read here, since the stream does not know the
// palette's folder. Both pointers are filled in by get_palette.
PalPalette::PalPalette(KRVIStream& is) {
    is.register_object(this);
    std::string name;
    is >> name >> m_stored_template >> m_stored_arrangement;
    m_name = KRVString(name);
    // Per mapping at least an int (5 bytes), a kind (5) and four doubles (36).
    int n = is.read_count(46);
    for (int k = 0; k < n && is.inq_error_state() == 0; ++k) {
        int index = 0;
        is >> index;
        // The attribute is read before the index is judged, so the stream stands at the next
        // mapping even when this one is rejected.
        VisualAttribute att(is);
        if (is.inq_error_state() != 0) {
            break;
        }
        // The range test must come first, because the tests after it use the index as a subscript.
        if (index < 0 || index > 255) {
            m_read_problem = "a colour index " + std::to_string(index) + " is out of range.";
        } else if (m_map[static_cast<size_t>(index)]) {
            m_read_problem = "colour " + std::to_string(index) + " is mapped twice.";
        } else if (!att.inq_is_valid()) {
            m_read_problem = "colour " + std::to_string(index) + " has an unknown kind " +
                             std::to_string(att.inq_kind()) + " or a colour outside [0, 1].";
        } else {
            m_map[static_cast<size_t>(index)] = att;
        }
    }
}

PalPalette::~PalPalette() {
    shared_palettes().forget(this);
    // A palette that only borrowed its parts must not release them, or it would give back
    // references that belong to others.
    if (m_holds_parts) {
        PalTemplate::release_template(m_template);
        PalArrangeMap::release_arrangement(m_arrangement);
    }
}

void PalPalette::storer(KRVOStream& os) {
    DirtyableOb::storer(os);
    // Part names are written relative to this folder, so m_file must be set before storing if the
    // palette is to name its own parts.
    KRVString folder =
        m_file.inq_null() ? KRVString() : PaletteFileIO::folder_of(m_file.inq_local_path());
    const KRVFile* tfile = m_template && m_template != SysPalTemplate::inq_syspal_template()
                               ? m_template->inq_file()
                               : nullptr;
    const KRVFile* afile = m_arrangement && !is_system_arrangement(m_arrangement)
                               ? m_arrangement->inq_file()
                               : nullptr;
    os << m_name.str() << stored_name_of(tfile, folder) << stored_name_of(afile, folder);
    // The reader takes this count as the number of index and attribute pairs that follow, so it
    // has to match the entries the loop writes.
    os << get_number_of_palette_logical_colour_mappings_in_map();
    for (size_t i = 0; i < m_map.size(); ++i) {
        if (m_map[i]) {
            os << static_cast<int>(i);
            VisualAttribute att = *m_map[i];
            // No class header is written, which matches the constructor building each
            // VisualAttribute straight from the stream.
            os.insert_without_class_hdr(&att);
        }
    }
}

void PalPalette::set_mapping_no_undo(int index, const VisualAttribute& att) {
    if (index < 0 || index > 255) {
        return;
    }
    m_map[static_cast<size_t>(index)] = att;
    if (m_callback) {
        m_callback->palette_changed(this);
    }
}

void PalPalette::remove_mapping_no_undo(int index) {
    if (index < 0 || index > 255) {
        return;
    }
    m_map[static_cast<size_t>(index)].reset();
    if (m_callback) {
        m_callback->palette_changed(this);
    }
}

bool PalPalette::set_mapping(int index, const VisualAttribute& att) {
    if (!m_editable || index < 0 || index > 255) {
        return false;
    }
    // The present entry is handed over as the old value before toggle changes it; an empty
    // optional stands for an index that had no mapping.
    auto* evt = new PalMappingEvt(this, index, m_map[static_cast<size_t>(index)], att);
    evt->toggle();
    record(evt);
    return true;
}

bool PalPalette::remove_mapping(int index) {
    if (!m_editable || index < 0 || index > 255) {
        return false;
    }
    // The empty new value makes this event a removal, and undo sets the old attribute again.
    auto* evt = new PalMappingEvt(this, index, m_map[static_cast<size_t>(index)], std::nullopt);
    evt->toggle();
    record(evt);
    return true;
}

const VisualAttribute* PalPalette::inq_mapping(int index) const {
    if (index < 0 || index > 255 || !m_map[static_cast<size_t>(index)]) {
        return nullptr;
    }
    // Points into the palette's own table, so a caller must not keep it past a removal of this
    // mapping or the end of the palette.
    return &*m_map[static_cast<size_t>(index)];
}

PalLColSet PalPalette::inq_pallcolset() const {
    // The set carries the template because comparing two sets compares their templates as well as
    // their indices.
    PalLColSet set(m_template);
    for (int i = 0; i < 256; ++i) {
        if (m_map[static_cast<size_t>(i)]) {
            set.add(i);
        }
    }
    return set;
}

int PalPalette::get_number_of_palette_logical_colour_mappings_in_map() const {
    int n = 0;
    for (const auto& m : m_map) {
        n += m ? 1 : 0;
    }
    return n;
}

void PalPalette::set_name_no_undo_redo(const KRVString& name) {
    m_name = name;
    if (m_callback) {
        m_callback->palette_changed(this);
    }
}

ChangeMngr* PalPalette::inq_changemngr() const {
    return m_recorder ? m_recorder->inq_change_mngr() : nullptr;
}

// Owns evt from here on: the recorder takes it, or it is deleted when there is no change manager,
// leaving the edit in place without undo.
void PalPalette::record(ChangeEvt* evt) {
    if (m_recorder && m_recorder->inq_change_mngr()) {
        m_recorder->add(evt);
    } else {
        delete evt;
    }
}

bool PalPalette::save(KRVString* message) {
    if (m_file.inq_null()) {
        fail(message, "Could not save the palette \"" + m_name.str() + "\": it has no file.");
        return false;
    }
    if (!PaletteFileIO::write_object_file(m_file.inq_local_path(), this, message)) {
        return false;
    }
    // A failed write returns before this, so the palette's dirty state is kept.
    set_dirty_no_inform(false);
    return true;
}

PalPalette* PalPalette::get_palette(const KRVFile& file, ChangeMngr* undo, DirtyableOb* owner,
                                    PalTemplateCallback* tcallback, PalPaletteCallback* pcallback,
                                    KRVString* message) {
    const KRVString& path = file.inq_local_path();
    std::string key = PaletteFileIO::canonical_key(path);
    // For a palette already shared, the caller gets one more reference and becomes a parent, but
    // undo and both callbacks are not applied.
    if (PalPalette* p = shared_palettes().find(key)) {
        shared_palettes().retain(p);
        p->add_parent(owner);
        return p;
    }
    std::unique_ptr<KRVObject> obj =
        PaletteFileIO::read_object_file(path, inq_class_descriptor_s(), message);
    auto* p = dynamic_cast<PalPalette*>(obj.get());
    if (p == nullptr) {
        return nullptr;
    }
    // Ownership moves to a pointer of the exact type, so the early returns below still delete the
    // palette. Its parts are not yet marked as held, so those returns must release them by hand.
    std::unique_ptr<PalPalette> palette(static_cast<PalPalette*>(obj.release()));
    if (!palette->m_read_problem.is_null()) {
        fail(message, "Could not read " + path.str() + ": " + palette->m_read_problem.str());
        return nullptr;
    }
    KRVString folder = PaletteFileIO::folder_of(path);
    KRVString inner;
    PalTemplate* t = nullptr;
    if (palette->m_stored_template == system_part_name) {
        t = SysPalTemplate::inq_syspal_template();
    } else {
        KRVString tpath = PaletteFileIO::resolve(folder, palette->m_stored_template);
        // An empty name is not looked up; it leaves t null and is refused below like a template
        // that fails to load.
        t = palette->m_stored_template.empty()
                ? nullptr
                : PalTemplate::get_template(KRVFile(tpath, false, false), undo, owner, tcallback,
                                            &inner);
        if (t == nullptr) {
            fail(message, "Could not read " + path.str() + ": its palette template \"" +
                              palette->m_stored_template + "\" cannot be read. " + inner.str());
            return nullptr;
        }
    }
    PalArrangeMap* map = nullptr;
    if (palette->m_stored_arrangement == system_part_name) {
        // The system arrangement is accepted only together with the system template. With a
        // template from a file, map stays null and the palette is refused.
        map = t == SysPalTemplate::inq_syspal_template() ? SysPalPalette::inq_syspal_arrangement()
                                                         : nullptr;
    } else if (!palette->m_stored_arrangement.empty()) {
        KRVString apath = PaletteFileIO::resolve(folder, palette->m_stored_arrangement);
        map = PalArrangeMap::get_arrangement(KRVFile(apath, false, false), undo, owner, &inner);
    }
    if (map == nullptr) {
        // The palette does not hold t yet, so its destructor would not give this reference back.
        PalTemplate::release_template(t);
        fail(message, "Could not read " + path.str() + ": its arrangement \"" +
                          palette->m_stored_arrangement + "\" cannot be read. " + inner.str());
        return nullptr;
    }
    palette->m_template = t;
    palette->m_arrangement = map;
    // Set only once both parts are in place; from here the destructor releases them.
    palette->m_holds_parts = true;
    if (undo) {
        palette->m_recorder = std::make_unique<ChangeRecorder>(undo);
    }
    palette->m_callback = pcallback;
    palette->m_file = KRVFile(path, false, false);
    palette->add_parent(owner);
    // The count of 1 is the caller's reference, to be given back with release_palette.
    shared_palettes().add(key, palette.get(), 1);
    return palette.release();
}

// Copies from and picks an unused file name beside its file, or beside its template's file when it
// has none. Nothing is written to disk, so the copy is marked dirty. Without a folder the copy has
// no file and is not shared.
PalPalette* PalPalette::new_palette(const PalPalette& from) {
    auto p = std::make_unique<PalPalette>(from);
    KRVString folder;
    if (from.inq_location()) {
        folder = PaletteFileIO::folder_of(from.inq_location()->inq_local_path());
    } else if (from.m_template && from.m_template->inq_file()) {
        folder = PaletteFileIO::folder_of(from.m_template->inq_file()->inq_local_path());
    }
    if (!folder.is_null()) {
        for (int n = 1;; ++n) {
            KRVString path(
                (std::filesystem::path(folder.str()) / ("palette" + std::to_string(n) + ".pal"))
                    .string());
            // A name may be taken by a shared palette that was not saved yet, so the disk alone is
            // not enough. With palette1.pal on disk and palette2.pal only in the registry, the
            // copy gets palette3.pal.
            if (!inq_file_exists(path) &&
                shared_palettes().find(PaletteFileIO::canonical_key(path)) == nullptr) {
                p->m_file = KRVFile(path, false, false);
                break;
            }
        }
        // Must follow the choice of m_file, which supplies the registry key. It also makes the
        // copy hold its parts.
        add_palette(p.get());
    }
    p->set_dirty_no_inform(true);
    return p.release();
}

bool PalPalette::add_palette(PalPalette* p) {
    if (p == nullptr || p->m_file.inq_null() || shared_palettes().contains(p)) {
        return false;
    }
    // Registering comes before retaining, so a refused palette leaves the counts of its parts
    // untouched.
    if (!shared_palettes().add(PaletteFileIO::canonical_key(p->m_file.inq_local_path()), p, 1)) {
        return false;
    }
    // A palette that already holds its parts must not retain them twice, since the destructor
    // releases each just once.
    if (!p->m_holds_parts) {
        PalTemplate::retain_template(p->m_template);
        PalArrangeMap::retain_arrangement(p->m_arrangement);
        p->m_holds_parts = true;
    }
    return true;
}

void PalPalette::release_palette(const KRVFile& file) {
    release_palette(shared_palettes().find(PaletteFileIO::canonical_key(file.inq_local_path())));
}

void PalPalette::release_palette(PalPalette* p) {
    // Only the last reference yields a palette to delete; its destructor then leaves the registry
    // and releases the parts it holds.
    delete shared_palettes().release(p);
}

bool PalPalette::inq_is_shared(const PalPalette* p) {
    return shared_palettes().contains(p);
}

int PalPalette::inq_reference_count(const KRVFile& file) {
    return shared_palettes().count_of(PaletteFileIO::canonical_key(file.inq_local_path()));
}

int PalPalette::inq_num_shared() {
    return shared_palettes().size();
}
