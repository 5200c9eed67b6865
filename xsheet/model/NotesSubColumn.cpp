/*
 * Holds notes as text keys and, beside them, a list of scribble lines that the track owns. New
 * lines enter at the front through add_scribble, while copying and reading append, which keeps the
 * existing order. take_scribble passes ownership back out.
 */
#include "xsheet/model/NotesSubColumn.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/NotesKeyCell.h"
#include "xsheet/model/ScribbleLine.h"

KRV_DEFINE_PERSISTENT(NotesSubColumn, "SubColumn", -1)

namespace {
// The fewest bytes a stored line takes (a back-reference).
constexpr std::size_t min_line_bytes = 5;
}  // namespace

NotesSubColumn::NotesSubColumn() = default;

NotesSubColumn::NotesSubColumn(const NotesSubColumn* source, bool copy_cells)
    : SubColumn(source, copy_cells) {
    for (KRVObject* obj : source->m_scribbles) {
        // Each list deletes its own lines, so the copy needs lines of its own; shared ones would
        // be deleted twice.
        m_scribbles.add(static_cast<ScribbleLine*>(obj)->duplicate());
    }
}

NotesSubColumn::NotesSubColumn(KRVIStream& is) : SubColumn(is) {
    // Read in KRVLinkedList's embedded form, element by element, so that
    // only scribble lines get in; the track always owns them.
    int owns = 0;
    is >> owns;
    int n = is.read_count(min_line_bytes);
    // A stream error ends the loop early, so a count larger than the data does not keep it
    // reading.
    for (int i = 0; i < n && is.inq_error_state() == 0; ++i) {
        if (ScribbleLine* line = ScribbleLine::read_owned_from(is)) {
            m_scribbles.add(line);
        }
    }
}

NotesSubColumn::~NotesSubColumn() = default;

void NotesSubColumn::storer(KRVOStream& os) {
    SubColumn::storer(os);
    os.insert_without_class_hdr(&m_scribbles);
}

SubColumn* NotesSubColumn::duplicate() const {
    return new NotesSubColumn(this, true);
}

unsigned long NotesSubColumn::inq_type() const {
    return 6;
}

KRVString NotesSubColumn::inq_default_header_string() const {
    return KRVString("Notes");
}

KeyCell* NotesSubColumn::make_key(int frame) {
    KeyCell* key = SubColumn::make_key(frame);
    // Both the key and its data may be null here, and the key is then returned as the base gave
    // it.
    if (key != nullptr && key->inq_data() != nullptr) {
        key->inq_data()->set_string(KRVString(""));
    }
    return key;
}

KeyCell* NotesSubColumn::create_new_key_with_label(unsigned long label) {
    return new NotesKeyCell(this, -1, label);
}

void NotesSubColumn::add_scribble(ScribbleLine* line) {
    // A line already in the list stays where it is, since a second entry would make the owning
    // list delete it twice.
    if (line != nullptr && m_scribbles.find(line) == nullptr) {
        m_scribbles.add_to_front(line);
    }
}

ScribbleLine* NotesSubColumn::take_scribble(ScribbleLine* line) {
    return static_cast<ScribbleLine*>(m_scribbles.take(line));
}
