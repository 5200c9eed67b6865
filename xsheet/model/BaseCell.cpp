/*
 * Implements what the cells of the sheet share: owning their data, storing it and tracking
 * changes. Data is attached through set_data, except while reading from a stream, where it is
 * linked directly. An edit raises the cell's flags and passes the mark on to a track, and
 * set_just_saved lowers them after the save, not storer. Questions about keys and neighbours get
 * neutral answers here, which derived cells override.
 */
#include "xsheet/model/BaseCell.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheetFinderFlags.h"
#include "xsheet/store_control/XSheetStoreController.h"

KRV_DEFINE_PERSISTENT(BaseCell, "KRVObject", -1)

BaseCell::BaseCell(int number, unsigned long label) : m_number(number), m_label(label) {}

BaseCell::BaseCell(const BaseCell* source) : m_number(source->m_number), m_label(source->m_label) {
    if (source->m_data != nullptr) {
        // Going through set_data links the duplicate to this cell. During construction the virtual
        // data_created resolves to the empty one of BaseCell, so a derived class's hook does not
        // run for copies.
        set_data(source->m_data->duplicate());
    }
}

BaseCell::BaseCell(KRVIStream& is) : KRVObject(is) {
    long label = 0;
    int separate = 0;
    is >> label >> m_number >> separate;
    m_label = static_cast<unsigned long>(label);
    // A flag other than 0 means that no data follows in the stream, and the cell is left without
    // any.
    if (separate == 0) {
        // Linked without set_data: the hook is for data made in this
        // program, and a cell being read is not complete yet.
        m_data = CellData::read_owned_from(is);
        if (m_data != nullptr) {
            m_data->set_cell(this);
        }
    }
}

BaseCell::~BaseCell() {
    delete m_data;
}

void BaseCell::storer(KRVOStream& os) {
    KRVObject::storer(os);
    // Asked once, so that the flag written and the choice to write the data cannot disagree; the
    // reader relies on the flag to know what follows.
    bool separate = inq_save_separate_data();
    os << static_cast<long>(m_label) << m_number << (separate ? 1 : 0);
    if (!separate) {
        os.insert_with_class_hdr(m_data);
    }
    // The changed mark stays until the whole save has succeeded: the scene
    // clears it then (set_just_saved), so a failed save loses no edit.
}

const KRVString& BaseCell::inq_save_directory() const {
    static const KRVString directory;
    return directory;
}

BaseCell* BaseCell::duplicate() const {
    return new BaseCell(this);
}

CellData* BaseCell::inq_data() {
    return m_data;
}

void BaseCell::data_created() {}

CellData* BaseCell::create_data() {
    return new CellData(this);
}

void BaseCell::set_number(int number) {
    m_number = number;
}

unsigned long BaseCell::inq_type() const {
    return 1;
}

KeyCell* BaseCell::inq_next_key() const {
    return nullptr;
}

KeyCell* BaseCell::inq_prev_key() const {
    return nullptr;
}

bool BaseCell::is_a_key() const {
    return false;
}

bool BaseCell::is_an_inbetween() const {
    return false;
}

void BaseCell::set_needs_saving() {
    if (!inq_xs_store_control()->update_dirty_flags()) {
        return;
    }
    m_needs_saving |= XSheetStoreController::DirtyChanged;
    // The track is reached through a neighbouring key, the next one first and then the previous.
    // When neither exists, only the cell itself is marked.
    KeyCell* key = inq_next_key();
    if (key == nullptr) {
        key = inq_prev_key();
    }
    if (key != nullptr && key->inq_sub_column() != nullptr) {
        key->inq_sub_column()->set_needs_saving();
    }
}

void BaseCell::set_just_saved() {
    m_needs_saving = inq_xs_store_control()->clear_flags_after_save(m_needs_saving);
}

bool BaseCell::inq_should_save_data() const {
    return true;
}

bool BaseCell::inq_save_separate_data() const {
    return false;
}

// A cell without data has nothing to complete and lets the load go on.
bool BaseCell::load_finished_with_abort() {
    return m_data != nullptr && m_data->load_finished_with_abort();
}

bool BaseCell::inq_can_compress_keys() const {
    return false;
}

// For a cell numbered 12 with the text "Walk", searching "walk" without flags gives 12, with the
// case flag 0, and "Wal" with the exact flag 0.
int BaseCell::find(const KRVString& text, int, int flags) {
    CellData* data = inq_data();
    if (data == nullptr) {
        return 0;
    }
    const KRVString* s = data->inq_string();
    if (s == nullptr) {
        return 0;
    }
    bool exact = (flags & XSheetFinderFlags::FlagExactMatch) != 0;
    bool with_case = (flags & XSheetFinderFlags::FlagCaseSensitive) != 0;
    bool match;
    if (exact) {
        match = with_case ? *s == text : s->is_equal_no_case(text);
    } else {
        match = with_case ? s->contains(text) : s->contains_no_case(text);
    }
    if (!match) {
        return 0;
    }
    // Since 0 means no match, a match in cell 0 has to be reported as -1.
    return m_number != 0 ? m_number : -1;
}

void BaseCell::ring_unring() {
    if (m_data != nullptr) {
        m_data->set_cell_ringed(!m_data->inq_cell_ringed());
    }
}

void BaseCell::set_data(CellData* data) {
    // Without this check, setting the data the cell already holds would delete it and keep a
    // dangling pointer.
    if (data == m_data) {
        return;
    }
    delete m_data;
    m_data = data;
    if (m_data != nullptr) {
        // Linked before the hook runs, so that data_created can already rely on the connection.
        m_data->set_cell(this);
        data_created();
    }
}

bool BaseCell::inq_needs_saving() const {
    return inq_xs_store_control()->check_needs_saving_flags(m_needs_saving);
}

KRVString BaseCell::inq_data_file() const {
    return KRVString("Key_") + KRVString(std::to_string(m_label)) + ".celldata";
}

KRVString BaseCell::inq_full_path_data_file() const {
    return inq_save_directory() + "/" + inq_data_file();
}

// Only unchanged data may be dropped, as an edit would exist nowhere but in memory. A plain
// BaseCell never saves separately and so answers false.
bool BaseCell::compress_cell() {
    if (inq_save_separate_data() && !inq_needs_saving()) {
        set_data(nullptr);
        return true;
    }
    return false;
}
