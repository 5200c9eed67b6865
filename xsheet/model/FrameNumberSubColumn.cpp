/*
 * Keeps one numbered key on each frame up to a given length and writes the numbers as text.
 * set_length adds and trims keys, while reset_frame_numbers rewrites the text of the keys already
 * there. Both take the number from inq_trimmed_val and the layout from m_format. m_trimming links
 * set_length to can_remove_key, which refuses removal at other times.
 */
#include "xsheet/model/FrameNumberSubColumn.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/Column.h"
#include "xsheet/model/FrameNumSubColPrefs.h"
#include "xsheet/model/FrameNumberCellData.h"
#include "xsheet/model/FrameNumberKeyCell.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetSceneServices.h"

KRV_DEFINE_PERSISTENT(FrameNumberSubColumn, "TextCellSubColumn", -1)

FrameNumberSubColumn::FrameNumberSubColumn() = default;

// m_trimming is not copied, so a copy starts out refusing removal.
FrameNumberSubColumn::FrameNumberSubColumn(const FrameNumberSubColumn* source, bool copy_cells)
    : TextCellSubColumn(source, copy_cells), m_format(source->m_format) {}

FrameNumberSubColumn::FrameNumberSubColumn(KRVIStream& is) : TextCellSubColumn(is) {
    int format = frame_format_frames;
    is >> format;
    m_format = static_cast<FrameNumberFormat>(format);
}

FrameNumberSubColumn::~FrameNumberSubColumn() = default;

// The format follows the base part as an int, and the stream constructor reads it back in that
// order.
void FrameNumberSubColumn::storer(KRVOStream& os) {
    TextCellSubColumn::storer(os);
    os << static_cast<int>(m_format);
}

SubColumn* FrameNumberSubColumn::duplicate() const {
    return new FrameNumberSubColumn(this, true);
}

// Passing m_format to set_format leaves the format as it is; the call is made for the renumbering,
// and it also marks the track changed.
void FrameNumberSubColumn::init_after_construction() {
    TextCellSubColumn::init_after_construction();
    set_format(m_format);
}

// Outside a sheet only the link to the column is set and the base step is skipped. A null column
// still goes to the base.
void FrameNumberSubColumn::added_to_column(Column* column) {
    if (column != nullptr && column->inq_xsheet() == nullptr) {
        set_column(column);
        return;
    }
    TextCellSubColumn::added_to_column(column);
}

unsigned long FrameNumberSubColumn::inq_type() const {
    return 7;
}

KRVString FrameNumberSubColumn::inq_default_header_string() const {
    return KRVString();
}

// Frame -1 means not placed yet; insert_key gives the key its frame.
KeyCell* FrameNumberSubColumn::create_new_key_with_label(unsigned long label) {
    return new FrameNumberKeyCell(this, -1, label);
}

bool FrameNumberSubColumn::can_remove_key(KeyCell*) {
    return m_trimming;
}

bool FrameNumberSubColumn::can_set_length(int length) {
    return length > 0;
}

// With keys on frames 1 to 3, a length of 5 adds keys on 4 and 5, and a length of 2 removes the
// key on 3. Keys already in place keep their text, so a change of trim or format needs
// reset_frame_numbers.
void FrameNumberSubColumn::set_length(int length) {
    for (int f = 1; f <= length; ++f) {
        if (key_at(f) != nullptr) {
            continue;
        }
        KeyCell* key = create_new_key();
        key->set_data(key->create_data());
        // A refused key was not taken by the track, so it is still owned here and must be deleted.
        if (!insert_key(key, f)) {
            delete key;
            continue;
        }
        // Written straight into the data because the key's own set_number would write the
        // untrimmed frame.
        if (auto* data = dynamic_cast<FrameNumberCellData*>(key->inq_data())) {
            data->set_number(inq_trimmed_val(f), m_format);
        }
    }
    m_trimming = true;
    // The last key is asked for again after each removal, because the one just handled is deleted.
    for (KeyCell* last = inq_last_key(); last != nullptr && last->inq_number() > length;
         last = inq_last_key()) {
        KeyCell* removed = remove_key(last);
        // Without this exit a refused removal would return the same last key forever.
        if (removed == nullptr) {
            break;
        }
        delete removed;
    }
    m_trimming = false;
}

bool FrameNumberSubColumn::is_frame_the_same(int, int) {
    return true;
}

void FrameNumberSubColumn::inq_key_range(int*, int*) {}

SubColPrefs* FrameNumberSubColumn::create_preferences_object() {
    return new FrameNumSubColPrefs(this);
}

// Preferences of another type are ignored, and an equal format does not mark the track changed.
// The keys show the new format only after reset_frame_numbers runs.
void FrameNumberSubColumn::apply_preferences_object(SubColPrefs* prefs) {
    auto* numbers = dynamic_cast<FrameNumSubColPrefs*>(prefs);
    if (numbers != nullptr && numbers->inq_format() != m_format) {
        m_format = numbers->inq_format();
        set_needs_saving();
    }
}

int FrameNumberSubColumn::find(const KRVString&, int, int) {
    return 0;
}

void FrameNumberSubColumn::reset_frame_numbers() {
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        if (auto* data = dynamic_cast<FrameNumberCellData*>(k->inq_data())) {
            data->set_number(inq_trimmed_val(k->inq_number()), m_format);
        }
    }
}

// The format must be stored before the renumbering, which reads m_format.
void FrameNumberSubColumn::set_format(FrameNumberFormat format) {
    m_format = format;
    set_needs_saving();
    reset_frame_numbers();
}

// Needs a sheet, its scene and installed services. If one is absent or the lookup fails, the frame
// comes back unchanged, whatever the lookup left in trimmed.
int FrameNumberSubColumn::inq_trimmed_val(int frame) const {
    XSheet* sheet = inq_xsheet();
    KRVScene* scene = sheet != nullptr ? sheet->inq_scene() : nullptr;
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    int trimmed = frame;
    if (scene != nullptr && services != nullptr &&
        services->inq_trimmed_frame_nu(scene, frame, &trimmed)) {
        return trimmed;
    }
    return frame;
}
