#pragma once
// PalPalette: a palette of a colour model: a name, the template whose
// colours it maps, the arrangement it is shown in, and per colour index the
// visual attribute that colour shows as.
//
// Palettes of files are shared per file (as templates are): get_palette
// loads a palette with its template and arrangement and counts references;
// release_palette gives one back and deletes the palette with the last,
// giving back its template and arrangement too. A palette made in memory
// joins the shared set with add_palette (one reference, the caller's).
// A copy is file-less and editable, so its edits never reach a file.
//
// File form (class "PalPalette", version 1): the name, the template file and
// the arrangement file relative to the palette's folder ("<system>" for the
// built-in system ones), the mapping count, then per mapping its index and
// its VisualAttribute embedded (docs/drawing-formats.md).
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/drawstore/ztstore/PalLColSet.h"
#include "platform/drawstore/ztstore/VisualAttribute.h"
#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class ChangeEvt;
class ChangeMngr;
class ChangeRecorder;
class PalArrangeMap;
class PalPaletteCallback;
class PalTemplate;
class PalTemplateCallback;

class PalPalette : public DirtyableOb {
  public:
    // The name a stored palette gives a built-in template or arrangement.
    static constexpr const char* system_part_name = "<system>";

    // An empty, editable, file-less palette over arrangement and t (neither
    // owned), on undo (may be null), telling callback of changes.
    PalPalette(PalArrangeMap* arrangement, PalTemplate* t, ChangeMngr* undo,
               PalPaletteCallback* callback);
    // A copy of other's name, template, arrangement and mappings, on the
    // same undo manager: file-less, editable, not shared, clean.
    PalPalette(const PalPalette& other);
    PalPalette& operator=(const PalPalette&) = delete;
    explicit PalPalette(KRVIStream& is);
    ~PalPalette() override;

    KRV_DECLARE_PERSISTENT(PalPalette)
    void storer(KRVOStream& os) override;

    // Maps index to att (replacing any mapping), without undo; the callback
    // is told. Indices outside 0-255 are ignored.
    void set_mapping_no_undo(int index, const VisualAttribute& att);
    void remove_mapping_no_undo(int index);
    // The same as one undoable change that marks the palette dirty; false,
    // changing nothing, when the palette is not editable or index is
    // outside 0-255.
    bool set_mapping(int index, const VisualAttribute& att);
    bool remove_mapping(int index);
    // index's attribute; null when the palette does not map it.
    const VisualAttribute* inq_mapping(int index) const;
    // The mapped indices, over the palette's template.
    PalLColSet inq_pallcolset() const;
    int get_number_of_palette_logical_colour_mappings_in_map() const;

    const KRVString& get_name() const { return m_name; }
    void set_name_no_undo_redo(const KRVString& name);
    // The palette's file; null when it has none.
    const KRVFile* inq_location() const { return m_file.inq_null() ? nullptr : &m_file; }
    void set_file(const KRVFile& file) { m_file = file; }
    bool inq_is_editable() const { return m_editable; }
    void set_is_editable(bool editable) { m_editable = editable; }
    const PalArrangeMap* get_arrange4read() const { return m_arrangement; }
    PalArrangeMap* get_arrange4readwrite() { return m_arrangement; }
    const PalTemplate* inq_template() const { return m_template; }
    PalTemplate* inq_template4readwrite() { return m_template; }
    ChangeMngr* inq_changemngr() const;
    void set_callback(PalPaletteCallback* callback) { m_callback = callback; }

    // Writes the palette to its file atomically and marks it clean; false
    // with *message naming the file when it has none or the write failed.
    bool save(KRVString* message);
    // Empty for a consistent stream, else what was wrong with it.
    const KRVString& inq_read_problem() const { return m_read_problem; }
    // The template and arrangement names as read from a stream.
    const std::string& inq_stored_template() const { return m_stored_template; }
    const std::string& inq_stored_arrangement() const { return m_stored_arrangement; }

    // The shared palette of file, loaded with its template and arrangement
    // on first use; one reference. Null, with *message naming the file,
    // when it, its template or its arrangement cannot be read or it maps
    // a colour to an unknown kind; nothing stays loaded then.
    static PalPalette* get_palette(const KRVFile& file, ChangeMngr* undo, DirtyableOb* owner,
                                   PalTemplateCallback* tcallback, PalPaletteCallback* pcallback,
                                   KRVString* message = nullptr);
    // A new shared palette copied from from (its name, template, arrangement
    // and mappings), with a new file "palette<n>.pal" (the lowest n free on
    // disk and among loaded palettes) in the folder of from's file, else of
    // its template's file; dirty, editable; one reference, the caller's.
    static PalPalette* new_palette(const PalPalette& from);
    // Shares p (one reference, the caller's); p then holds references on
    // its template and arrangement when they are shared. False when p is
    // already shared or has no file.
    static bool add_palette(PalPalette* p);
    // Gives back one reference of the palette of file (or p); the last
    // deletes it. Nothing for a palette that is not shared.
    static void release_palette(const KRVFile& file);
    static void release_palette(PalPalette* p);
    static bool inq_is_shared(const PalPalette* p);
    static int inq_reference_count(const KRVFile& file);
    static int inq_num_shared();

  private:
    void record(ChangeEvt* evt);

    KRVString m_name;
    PalTemplate* m_template = nullptr;
    PalArrangeMap* m_arrangement = nullptr;
    std::array<std::optional<VisualAttribute>, 256> m_map;
    KRVFile m_file;
    std::unique_ptr<ChangeRecorder> m_recorder;
    PalPaletteCallback* m_callback = nullptr;
    bool m_editable = true;
    bool m_holds_parts = false;
    std::string m_stored_template;
    std::string m_stored_arrangement;
    KRVString m_read_problem;
};
