#pragma once
// PalTemplate: a palette template, the logical colours 0-255 of a colour
// model, each with a name and an ability (what it may colour).
//
// Templates loaded from files are shared: get_template loads a model's
// "ref_mod.nam" once per file, whatever the spelling of its path (links and
// ".." resolved), and counts every reference; release_template gives one
// back and deletes the template with the last. Palettes over a shared
// template hold a reference of their own. A template made in memory joins
// the shared set with add_template (with no reference yet), so a later
// get_template of its file finds it instead of reading the disk.
//
// File form (class "PalTemplate", version 1): the colour count, then per
// colour its index, name, paint flag and ink flag (docs/drawing-formats.md).
#include <array>
#include <memory>

#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/krvlib/DirtyableOb.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class ChangeRecorder;
class PalTemplateCallback;

class PalTemplate : public DirtyableOb {
  public:
    // An empty, editable template on undo (may be null: edits are then not
    // undoable), telling callback (may be null) of changes.
    PalTemplate(ChangeMngr* undo, PalTemplateCallback* callback);
    // A named template without undo (the built-in templates, tests).
    explicit PalTemplate(const KRVString& name);
    explicit PalTemplate(KRVIStream& is);
    PalTemplate(const PalTemplate&) = delete;
    PalTemplate& operator=(const PalTemplate&) = delete;
    ~PalTemplate() override;

    KRV_DECLARE_PERSISTENT(PalTemplate)
    void storer(KRVOStream& os) override;

    // Adds or replaces the colour info of info's index, without undo (the
    // callback is told).
    void add_lcol_info_no_undo(const PalLColInfo& info);
    // Removes an index's info, without undo; nothing when it is undefined.
    void remove_lcol_info_no_undo(int index);
    // Adds or replaces info's colour as one undoable change (recorded on the
    // template's manager when it has one) and marks the template dirty.
    // False, changing nothing, when the template is not editable.
    bool add_lcol_info(const PalLColInfo& info);
    // Creates a colour at the lowest undefined index (undoable, as
    // add_lcol_info). Answers the index, or -1 when inq_can_create is false.
    int create_colour(const KRVString& name, const VisAttAbility& ability);
    // Editable and fewer than 255 colours defined.
    bool inq_can_create() const;

    // The info of an index, null when the template does not define it.
    const PalLColInfo* inq_lcol_info(int index) const;
    // The number of defined indices.
    int inq_num_colours() const;
    // The lowest index whose colour has exactly this name, -1 when none.
    int find_colour_named(const KRVString& name) const;

    const KRVString& inq_name() const { return m_name; }
    void set_name(const KRVString& name) { m_name = name; }
    bool inq_is_editable() const { return m_editable; }
    void set_is_editable(bool editable) { m_editable = editable; }
    ChangeMngr* inq_changemngr() const;
    PalTemplateCallback* inq_callback() const { return m_callback; }
    void set_callback(PalTemplateCallback* callback) { m_callback = callback; }

    // The template's file; null when it has none (the built-in templates).
    const KRVFile* inq_file() const { return m_file.inq_null() ? nullptr : &m_file; }
    void set_file(const KRVFile& file) { m_file = file; }
    // Writes the template to its file (atomically) and marks it clean.
    // False with *message naming the file when it has no file or the write
    // failed; it then stays dirty.
    bool save(KRVString* message);

    // Empty when the stream held a consistent template, else what was
    // wrong with it (an index out of range or listed twice).
    const KRVString& inq_read_problem() const { return m_read_problem; }

    // The shared template of a model: model may name the model folder (its
    // "ref_mod.nam" is used) or the template file itself. Loads it on first
    // use with undo, callback and owner as its dirty parent; counts one
    // reference. Null with *message naming the file when it cannot be read.
    static PalTemplate* get_template(const KRVFile& model, ChangeMngr* undo, DirtyableOb* owner,
                                     PalTemplateCallback* callback, KRVString* message = nullptr);
    // Gives back one reference of the template of model (as get_template
    // finds it); the last one deletes the template. Nothing when not loaded.
    static void release_template(const KRVFile& model);
    // The same by pointer; nothing for a template that is not shared.
    static void release_template(PalTemplate* t);
    // Takes one more reference of a shared template; nothing for others.
    static void retain_template(PalTemplate* t);
    // Makes t, which must have a file, the shared template of that file with
    // no reference yet. False when it has no file or another template is
    // already shared under it.
    static bool add_template(PalTemplate* t);
    // References held on the shared template of model; -1 when not loaded.
    static int inq_reference_count(const KRVFile& model);
    // The number of shared templates alive (tests check nothing leaks).
    static int inq_num_shared();

  private:
    KRVString m_name;
    std::array<std::unique_ptr<PalLColInfo>, 256> m_infos;
    KRVFile m_file;
    std::unique_ptr<ChangeRecorder> m_recorder;
    PalTemplateCallback* m_callback = nullptr;
    bool m_editable = true;
    KRVString m_read_problem;
};
