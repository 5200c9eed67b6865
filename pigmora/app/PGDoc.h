#pragma once
// PGDoc: an open colour model or level: its key-value file, the references
// to the drawings and palettes it opened, the loaded drawing and palette
// lists, the templates its palettes use and the reference drawings of its
// colour models. The document owns everything it is given.
//
// Three change recorders watch the undo manager: one for the document, one
// for its drawing list and one for its palette list. Every change of the
// document's dirty state is recorded as an undoable event, so undo and redo
// bring the state back with the edit (and mark it dirty when it was saved
// in between, see PGDocDirtyEvt). The two list flags say that the
// stored "Drawings" or "Palettes" reference list must be written again at
// the next save.
//
// save writes the drawings, the palettes (with their templates and
// arrangements), then the key-value file once; only after that file is on
// disk are the palette files the document dropped deleted (compared as
// files on disk), and only ".pal" files or folders inside the model's
// folder. It then marks the document clean without recording an event.
// Any failure answers false, leaves the document dirty and both flags as
// they were, deletes nothing, and puts the reason in *message (empty when
// the key-value file could not be written: it tells the user itself).
// The save removes what programs that ended before a drawing's first save
// left in the folder (DocumentFolder::write_kvd); the folders it keeps
// unlisted are named in the alert "Unlisted Drawings" only when asked (a
// save the user chose; opening named them already).

#include <memory>

#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/KRVString.h"

class ChangeEvt;
class ChangeMngr;
class ChangeRecorder;
class DrawingChoiceArray;
class DrawingList;
class GroupedPaletteList;
class KRVFile;
class KRVFileReferenceList;
class PalTemplatesUsed;
class Timestamp;

class PGDoc : public DirtyableOb {
  public:
    // Null lists are replaced by empty ones; a null file is kept null (such
    // a document cannot be saved).
    PGDoc(ChangeMngr* undo, KRVFile* file, KRVFileReferenceList* opened_drawings,
          KRVFileReferenceList* opened_palettes, DrawingList* drawings,
          GroupedPaletteList* palettes, PalTemplatesUsed* templates_used,
          DrawingChoiceArray* reference_drawings);
    ~PGDoc() override;
    // A document owns its parts: it is never copied.
    PGDoc(const PGDoc&) = delete;
    PGDoc& operator=(const PGDoc&) = delete;

    bool save(KRVString* message = nullptr, bool tell_unlisted = false);

    // A new document made over an existing one at its path: the old one
    // stays on disk until the first save, which moves it aside, writes the
    // new one and then deletes the old; a failed save removes what it wrote
    // and puts the old one back.
    void set_replace_on_save(bool replace) { m_replace_on_save = replace; }
    bool inq_replace_on_save() const { return m_replace_on_save; }
    // How many saves succeeded (undo uses it to tell memory from disk).
    int inq_save_count() const { return m_saves; }

    // Setting a flag to true marks the document dirty (once); clearing it
    // leaves the document's state alone.
    void set_drawings_reflist_dirty(bool dirty);
    void set_palettes_reflist_dirty(bool dirty);
    void set_drawings_reflist_dirty_no_inform(bool dirty) { m_drawings_dirty = dirty; }
    void set_palettes_reflist_dirty_no_inform(bool dirty) { m_palettes_dirty = dirty; }
    bool inq_drawings_reflist_dirty() const { return m_drawings_dirty; }
    bool inq_palettes_reflist_dirty() const { return m_palettes_dirty; }

    KRVFile* inq_file() const { return m_file.get(); }
    KRVFileReferenceList* inq_opened_drawings_reflist() const { return m_opened_drawings.get(); }
    KRVFileReferenceList* inq_opened_palettes_reflist() const { return m_opened_palettes.get(); }
    DrawingList* inq_drawing_list() const { return m_drawings.get(); }
    GroupedPaletteList* inq_palette_list() const { return m_palettes.get(); }
    PalTemplatesUsed* inq_paltemplates_used() const { return m_templates_used.get(); }
    DrawingChoiceArray* inq_reference_drawings() { return m_reference_drawings.get(); }
    const DrawingChoiceArray* inq_reference_drawings() const { return m_reference_drawings.get(); }
    ChangeMngr* inq_change_mngr() const { return m_undo; }
    ChangeMngr* inq_changemngr() const { return m_undo; }
    // Edits of the drawing or palette list already made, handed to the
    // list's recorder (owned from here on).
    void add_drawing_list_evt(ChangeEvt* evt);
    void add_palette_list_evt(ChangeEvt* evt);
    // Whether the list's recorder holds a change made after from; *now
    // receives the present time.
    bool drawing_list_changed_to_present_from(const Timestamp& from, Timestamp* now) const;
    bool palette_list_changed_to_present_from(const Timestamp& from, Timestamp* now) const;
    ChangeRecorder* inq_change_recorder() const { return m_recorder.get(); }
    ChangeRecorder* inq_drawings_recorder() const { return m_drawings_recorder.get(); }
    ChangeRecorder* inq_palettes_recorder() const { return m_palettes_recorder.get(); }

  protected:
    void dirty_changed_to(bool dirty) override;

  private:
    bool save_in_place(KRVString* message, bool tell_unlisted);
    void delete_dropped_palettes(const KRVFileReferenceList* stored);

    ChangeMngr* m_undo;
    std::unique_ptr<ChangeRecorder> m_recorder;
    std::unique_ptr<KRVFile> m_file;
    std::unique_ptr<KRVFileReferenceList> m_opened_drawings;
    std::unique_ptr<KRVFileReferenceList> m_opened_palettes;
    std::unique_ptr<DrawingList> m_drawings;
    std::unique_ptr<GroupedPaletteList> m_palettes;
    std::unique_ptr<PalTemplatesUsed> m_templates_used;
    std::unique_ptr<DrawingChoiceArray> m_reference_drawings;
    std::unique_ptr<ChangeRecorder> m_drawings_recorder;
    std::unique_ptr<ChangeRecorder> m_palettes_recorder;
    // The drawings this document listed when it was read or last saved: a
    // drawing the kvd on disk lists beyond these was added elsewhere.
    std::unique_ptr<KRVFileReferenceList> m_drawings_known;
    // The key-values as read or last saved, with this document's own lists:
    // a value still equal to it at a save was not changed here, and the
    // save takes whatever another program wrote for it meanwhile.
    std::unique_ptr<KRVFile> m_file_known;
    bool m_drawings_dirty = false;
    bool m_palettes_dirty = false;
    bool m_replace_on_save = false;
    int m_saves = 0;
};
