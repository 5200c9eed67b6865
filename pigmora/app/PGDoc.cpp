#include "pigmora/app/PGDoc.h"

#include "pigmora/app/PGDocDirtyEvt.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/drawstore/ztstore/DocumentFolder.h"
#include "platform/drawstore/ztstore/DrawingChoiceArray.h"
#include "platform/drawstore/ztstore/DrawingList.h"
#include "platform/drawstore/ztstore/DrawingListUtils.h"
#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/PaletteListUtils.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReference.h"
#include "platform/krvlib/KRVFileReferenceList.h"
#include "platform/krvlib/KRVFileSystem.h"
#include "platform/krvlib/KRVFileUtilities.h"
#include "platform/krvlib/KRVFolderLock.h"
#include "platform/krvlib/KRVUIServices.h"

PGDoc::PGDoc(ChangeMngr* undo, KRVFile* file, KRVFileReferenceList* opened_drawings,
             KRVFileReferenceList* opened_palettes, DrawingList* drawings,
             GroupedPaletteList* palettes, PalTemplatesUsed* templates_used,
             DrawingChoiceArray* reference_drawings)
    : m_undo(undo),
      m_recorder(std::make_unique<ChangeRecorder>(undo)),
      m_file(file),
      m_opened_drawings(opened_drawings),
      m_opened_palettes(opened_palettes),
      m_drawings(drawings),
      m_palettes(palettes),
      m_templates_used(templates_used),
      m_reference_drawings(reference_drawings),
      m_drawings_recorder(std::make_unique<ChangeRecorder>(undo)),
      m_palettes_recorder(std::make_unique<ChangeRecorder>(undo)) {
    if (!m_drawings) {
        m_drawings = std::make_unique<DrawingList>(undo);
    }
    if (!m_opened_drawings) {
        m_opened_drawings = std::make_unique<KRVFileReferenceList>();
    }
    if (!m_opened_palettes) {
        m_opened_palettes = std::make_unique<KRVFileReferenceList>();
    }
    if (!m_palettes) {
        m_palettes = std::make_unique<GroupedPaletteList>();
    }
    m_drawings_known = std::make_unique<KRVFileReferenceList>(*m_opened_drawings);
    m_file_known = std::make_unique<KRVFile>(m_file ? *m_file : KRVFile());
}

PGDoc::~PGDoc() = default;

void PGDoc::dirty_changed_to(bool dirty) {
    m_recorder->add(new PGDocDirtyEvt(this, dirty));
}

void PGDoc::set_drawings_reflist_dirty(bool dirty) {
    if (dirty == m_drawings_dirty) {
        return;
    }
    m_drawings_dirty = dirty;
    if (dirty) {
        set_dirty(true);
    }
}

void PGDoc::set_palettes_reflist_dirty(bool dirty) {
    if (dirty == m_palettes_dirty) {
        return;
    }
    m_palettes_dirty = dirty;
    if (dirty) {
        set_dirty(true);
    }
}

void PGDoc::add_drawing_list_evt(ChangeEvt* evt) {
    m_drawings_recorder->add(evt);
}

void PGDoc::add_palette_list_evt(ChangeEvt* evt) {
    m_palettes_recorder->add(evt);
}

bool PGDoc::drawing_list_changed_to_present_from(const Timestamp& from, Timestamp* now) const {
    return m_drawings_recorder->inq_changed_to_present_from(from, now);
}

bool PGDoc::palette_list_changed_to_present_from(const Timestamp& from, Timestamp* now) const {
    return m_palettes_recorder->inq_changed_to_present_from(from, now);
}

bool PGDoc::save(KRVString* message, bool tell_unlisted) {
    if (!m_file || m_file->inq_null()) {
        if (message != nullptr) {
            *message = "The document has no file.";
        }
        return false;
    }
    if (!m_replace_on_save) {
        return save_in_place(message, tell_unlisted);
    }
    namespace fs = std::filesystem;
    const fs::path target(m_file->inq_local_path().c_str());
    std::error_code ec;
    fs::path aside;
    if (fs::exists(fs::symlink_status(target, ec))) {
        aside = target;
        aside += ".replaced-" + std::to_string(::getpid());
        fs::remove_all(aside, ec);
        fs::rename(target, aside, ec);
        if (ec) {
            if (message != nullptr) {
                *message = KRVString("Could not move ") + m_file->inq_local_path() +
                           " aside: " + ec.message().c_str();
            }
            return false;
        }
    }
    if (!save_in_place(message, tell_unlisted)) {
        // Whatever the new document wrote goes; the old one comes back.
        recursive_delete_file_or_directory(m_file->inq_local_path());
        if (!aside.empty()) {
            fs::rename(aside, target, ec);
        }
        return false;
    }
    if (!aside.empty()) {
        recursive_delete_file_or_directory(KRVString(aside.c_str()));
    }
    m_replace_on_save = false;
    return true;
}

bool PGDoc::save_in_place(KRVString* message, bool tell_unlisted) {
    // Parts are written into the document's folder, which a new document
    // does not have yet.
    std::error_code made;
    std::filesystem::create_directories(m_file->inq_local_path().c_str(), made);
    // Another program saving or reading the document waits, as this save
    // waits for it.
    KRVFolderLock lock;
    if (!lock.lock(m_file->inq_local_path(), true, message)) {
        return false;
    }
    if (!DrawingListUtils::save_drawings(m_drawings.get(), message)) {
        return false;
    }
    // A level's palette list holds its models' palettes: a colour added to
    // one in the level's palette window is written with the level, never
    // left for a save that does not come. Only changed parts are written.
    if (!PaletteListUtils::save_palettes_etc(m_palettes.get(), message)) {
        return false;
    }
    // What the file listed before this save, to find the palettes dropped.
    std::unique_ptr<KRVFileReferenceList> stored;
    if (m_palettes_dirty) {
        // What this document knew, not what a merge brought in from
        // another program: only palettes removed here are deleted.
        stored = m_file_known->inq_reference_list_value("Palettes");
        m_file->set_reference_list_value("Palettes", *m_opened_palettes);
    }
    const std::unique_ptr<KRVFileReferenceList> our_palettes =
        m_file->inq_reference_list_value("Palettes");
    if (m_drawings_dirty) {
        m_file->set_reference_list_value("Drawings", *m_opened_drawings);
    }
    std::unique_ptr<KRVFileReferenceList> ours = m_file->inq_reference_list_value("Drawings");
    // Drawings another program added since this document was read are kept
    // (merged into the list written), never dropped by a stale list.
    KRVString unlisted;
    if (!DocumentFolder::write_kvd(m_file.get(), m_drawings_known.get(), message, nullptr,
                                   m_file_known.get(), &unlisted)) {
        // The values held go back to what is on disk, so a later save
        // still sees the old "Palettes" list.
        if (stored) {
            m_file->set_reference_list_value("Palettes", *stored);
        }
        return false;
    }
    if (stored) {
        delete_dropped_palettes(stored.get());
    }
    m_drawings_known = ours ? std::move(ours) : std::make_unique<KRVFileReferenceList>();
    // Palettes another program listed were written too, but this document
    // holds its own: a later save still tells theirs from ones removed here.
    if (our_palettes) {
        m_file->set_reference_list_value("Palettes", *our_palettes);
    }
    *m_file_known = *m_file;
    m_drawings_dirty = false;
    m_palettes_dirty = false;
    set_dirty_no_inform(false);
    ++m_saves;
    // Told once the folder is free again: other programs wait for its lock.
    lock.unlock();
    if (tell_unlisted && !unlisted.str().empty()) {
        run_alert_panel(unlisted.c_str(), "Unlisted Drawings");
    }
    return true;
}

void PGDoc::delete_dropped_palettes(const KRVFileReferenceList* stored) {
    const KRVString folder = m_file->inq_local_path();
    for (const KRVFileReference& ref : *stored) {
        const KRVFile& target = ref.inq_target();
        if (target.inq_null() || m_opened_palettes->includes(target)) {
            continue;
        }
        const std::filesystem::path path(target.inq_local_path().c_str());
        if (path.extension() != ".pal" ||
            !KRVFileUtilities::is_inside(target.inq_local_path(), folder)) {
            continue;
        }
        recursive_delete_file_or_directory(target.inq_local_path());
    }
}
