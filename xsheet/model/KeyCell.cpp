/*
 * Decides what a key shows at a frame and maintains the span it governs. inq_cell combines the
 * effective mode with m_interp_len and answers with the key, null or a cell from m_inbetweens,
 * which fills on demand. Such a cell keeps the factor it took when made, so fairing_changed,
 * set_sample_rate and set_target_interp_len drop the cells through clear_inbetweens.
 * reset_interp_len recomputes the span, and report_range passes affected frames to the track.
 * Clearing goes before a reset, because it reports the span still held in m_interp_len.
 */
#include "xsheet/model/KeyCell.h"

#include <cmath>

#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/BaseCellList.h"
#include "xsheet/model/CellData.h"
#include "xsheet/model/InbetweenCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheetFinderFlags.h"

KRV_DEFINE_PERSISTENT(KeyCell, "BaseCell", -1)

namespace {

bool is_mode(int m) {
    return m == interp_inbetween || m == interp_hold || m == interp_single_frame;
}

}  // namespace

KeyCell::KeyCell(SubColumn* sub, int frame, unsigned long label)
    : BaseCell(frame, label), m_sub_column(sub) {}

// Inbetweens point back to their parent key, so they are not copied; the new key makes its own on
// demand.
KeyCell::KeyCell(const KeyCell* source)
    : BaseCell(source),
      m_interp_len(source->m_interp_len),
      m_target_interp_len(source->m_target_interp_len),
      m_mode(source->m_mode),
      m_sample_rate(source->m_sample_rate) {
    if (source->m_fairing) {
        m_fairing = std::make_unique<Fairing>(source->m_fairing->inq_number_between());
        source->m_fairing->copy_into(m_fairing.get());
    }
}

// The fields are read in the order in which storer writes them.
KeyCell::KeyCell(KRVIStream& is) : BaseCell(is) {
    int mode = interp_hold;
    is >> m_interp_len >> m_target_interp_len >> mode >> m_sample_rate;
    // A mode this program does not know reads as hold, the mode of a new key.
    m_mode = is_mode(mode) ? static_cast<InterpMode>(mode) : interp_hold;
    m_fairing.reset(Fairing::read_owned_from(is));
    if (m_sample_rate > 0 && m_fairing) {
        m_fairing->set_sample_rate(m_sample_rate);
    }
}

KeyCell::~KeyCell() {
    // Quietly: the track may be gone already (a removed key kept by an undo
    // step outlives its scene).
    delete_inbetweens();
}

void KeyCell::storer(KRVOStream& os) {
    BaseCell::storer(os);
    os << m_interp_len << m_target_interp_len << static_cast<int>(m_mode) << m_sample_rate;
    os.insert_with_class_hdr(m_fairing.get());
}

BaseCell* KeyCell::duplicate() const {
    return new KeyCell(this);
}

CellData* KeyCell::create_data() {
    return new CellData(this);
}

// The cast relies on is_a_key being true just for KeyCell and its subclasses.
KeyCell* KeyCell::inq_next_key() const {
    BaseCell* next = inq_next();
    return next != nullptr && next->is_a_key() ? static_cast<KeyCell*>(next) : nullptr;
}

KeyCell* KeyCell::inq_prev_key() const {
    BaseCell* prev = inq_prev();
    return prev != nullptr && prev->is_a_key() ? static_cast<KeyCell*>(prev) : nullptr;
}

bool KeyCell::is_a_key() const {
    return true;
}

void KeyCell::set_needs_saving() {
    BaseCell::set_needs_saving();
    if (m_sub_column != nullptr) {
        m_sub_column->set_needs_saving();
    }
}

int KeyCell::find(const KRVString& text, int frame, int flags) {
    if ((flags & XSheetFinderFlags::FlagForwards) != 0 && inq_number() < frame) {
        return 0;
    }
    return BaseCell::find(text, frame, flags);
}

void KeyCell::set_sub_column(SubColumn* sub) {
    m_sub_column = sub;
}

// For a key at 10 with a length of 4, frame 9 gives null, 10 the key, and 15 null. Frame 12 gives
// the key in hold mode, null in single-frame mode and the inbetween at offset 2 in inbetween mode.
// k is a long long so that adding the length cannot overflow.
BaseCell* KeyCell::inq_cell(int frame) {
    long long k = inq_number();
    InterpMode mode = inq_mode();
    if (frame < k) {
        return nullptr;
    }
    // With half frames on, a key in inbetween mode shows an inbetween at offset 0 even on its own
    // frame.
    if (frame == k && !(Fairing::inq_half_frame() && mode == interp_inbetween)) {
        return this;
    }
    if (frame > k + m_interp_len) {
        return nullptr;
    }
    if (mode == interp_hold) {
        return this;
    }
    if (mode == interp_single_frame) {
        return nullptr;
    }
    int offset = static_cast<int>(frame - k);
    InbetweenCell* b = find_inbetween(offset);
    return b != nullptr ? b : create_and_add_inbetween(offset);
}

InbetweenCell* KeyCell::create_inbetween(int offset) {
    return new InbetweenCell(this, offset);
}

bool KeyCell::is_increasing() const {
    return true;
}

// The stored mode is compared, not the effective one, so a last key can be put in inbetween mode
// while it still holds.
bool KeyCell::set_mode(InterpMode mode) {
    if (!is_mode(mode) || !can_set_mode(mode)) {
        return false;
    }
    if (mode == m_mode) {
        set_needs_saving();
        return true;
    }
    if (m_mode == interp_inbetween) {
        clear_inbetweens();
    }
    m_mode = mode;
    // The curve may start with an outdated length, such as 0 after single-frame mode;
    // reset_interp_len below resizes it when the length changes.
    if (mode == interp_inbetween && !m_fairing) {
        m_fairing = std::make_unique<Fairing>(m_interp_len);
    }
    // A key not yet placed on a frame has no span to measure or report.
    int k = inq_number();
    if (k < 1) {
        return true;
    }
    reset_interp_len();
    KeyCell* next = inq_next_key();
    // A key at 10 with the next at 15 reports 11 to 14, as those frames can look different even if
    // the length stays the same.
    if (next != nullptr && next->inq_number() > k + 1) {
        report_range(k + 1, next->inq_number() - 1);
    }
    set_needs_saving();
    return true;
}

bool KeyCell::can_set_mode(InterpMode) const {
    return true;
}

void KeyCell::inq_cargo_dependent_slots(SlotList&) {}

void KeyCell::copy_extra_key_data_from(KeyCell*) {}

void KeyCell::key_changed() {
    if (m_sub_column != nullptr) {
        m_sub_column->tell_watchers_frame_changed(inq_number());
    }
    clear_inbetweens();
    if (m_sub_column != nullptr) {
        m_sub_column->set_needs_saving();
    }
}

void KeyCell::added_to_subcolumn(SubColumn*) {}

void KeyCell::removed_from_subcolumn(SubColumn*) {}

// The comparison matters: resetting the pointer to the curve it already owns would destroy that
// curve and keep a dangling pointer.
void KeyCell::set_fairing(Fairing* fairing) {
    if (fairing != m_fairing.get()) {
        m_fairing.reset(fairing);
    }
    set_needs_saving();
}

// For a key at 10 with the next at 15 the natural length is 4, so 4 stores -1 and 2 stores 2. A
// last key that holds counts up to the scene length instead.
void KeyCell::set_target_interp_len(int t) {
    long long k = inq_number();
    long long natural = 0;
    if (KeyCell* next = inq_next_key()) {
        natural = next->inq_number() - k - 1;
    } else if (inq_mode() == interp_hold && m_sub_column != nullptr) {
        natural = m_sub_column->inq_scene_length() - k;
    }
    if (t == 0) {
        m_target_interp_len = -1;
        if (m_mode == interp_inbetween) {
            clear_inbetweens();
        }
        m_mode = interp_single_frame;
    } else if (t == natural) {
        m_target_interp_len = -1;
    } else {
        m_target_interp_len = t;
    }
    set_needs_saving();
    // Must precede the reset, so that the frames of the old span are reported.
    clear_inbetweens();
    reset_interp_len();
}

void KeyCell::set_sample_rate(int rate) {
    if (rate == m_sample_rate || rate < 1) {
        return;
    }
    m_sample_rate = rate;
    clear_inbetweens();
    if (KeyCell* prev = inq_prev_key()) {
        prev->clear_inbetweens();
    }
    if (m_fairing) {
        m_fairing->set_sample_rate(rate);
    }
    set_needs_saving();
}

InterpMode KeyCell::inq_mode() const {
    if (m_mode == interp_inbetween && inq_next_key() == nullptr) {
        return interp_hold;
    }
    return m_mode;
}

// A key at 10 with the next at 15 governs 4 frames; a last key at 10 in a scene of 24 holds for
// 14. If nothing changes, it returns without marking or reporting.
void KeyCell::reset_interp_len() {
    long long k = inq_number();
    int old = m_interp_len;
    InterpMode mode = inq_mode();
    long long len = 0;
    KeyCell* next = inq_next_key();
    if (mode == interp_single_frame) {
        len = 0;
    } else if (next != nullptr) {
        len = next->inq_number() - k - 1;
    } else if (mode == interp_hold) {
        len = m_sub_column != nullptr ? m_sub_column->inq_scene_length() - k : 0;
    }
    // A target can only shorten a hold. -1 means automatic, and a target beyond the available
    // length has no effect.
    if (mode == interp_hold && m_target_interp_len >= 0 && m_target_interp_len < len) {
        len = m_target_interp_len;
    }
    // Lengths beyond the int range come only from nonsense frames.
    if (len > 2147483647LL) {
        len = 2147483647LL;
    } else if (len < -2147483647LL) {
        len = -2147483647LL;
    }
    if (len == old) {
        return;
    }
    m_interp_len = static_cast<int>(len);
    set_needs_saving();
    if (m_fairing) {
        m_fairing->set_number_between(m_interp_len);
    }
    if (m_sub_column == nullptr) {
        return;
    }
    // Only the gained frames are reported: a key at 10 growing from 2 to 4 reports 13 and 14.
    if (len > old) {
        report_range(static_cast<int>(k + old + 1), static_cast<int>(k + len));
    } else if (old - len >= 2) {
        report_range(static_cast<int>(k + len + 1), static_cast<int>(k + old));
    }
}

void KeyCell::clear_inbetweens() {
    delete_inbetweens();
    if (m_interp_len > 0 && m_sub_column != nullptr) {
        long long k = inq_number();
        report_range(static_cast<int>(k + 1), static_cast<int>(k + m_interp_len));
    }
}

// Empties the list but keeps it for reuse, and tells no watchers, which lets the destructor call
// it.
void KeyCell::delete_inbetweens() {
    if (m_inbetweens) {
        m_inbetweens->delete_all_cells();
    }
}

// Ownership of the new cell passes to m_inbetweens. A subclass may return null from
// create_inbetween, and the frame then shows nothing.
InbetweenCell* KeyCell::create_and_add_inbetween(int offset) {
    InbetweenCell* b = create_inbetween(offset);
    if (b == nullptr) {
        return nullptr;
    }
    if (!m_inbetweens) {
        m_inbetweens = std::make_unique<BaseCellList>();
    }
    m_inbetweens->add_cell(b);
    return b;
}

// Cells in this list are numbered by offset, not by frame, and create_and_add_inbetween puts only
// inbetweens there, which makes the cast valid.
InbetweenCell* KeyCell::find_inbetween(int offset) const {
    if (!m_inbetweens) {
        return nullptr;
    }
    return static_cast<InbetweenCell*>(m_inbetweens->find_cell(offset));
}

double KeyCell::inq_ifactor(int offset) const {
    return m_fairing ? m_fairing->get_height(offset) : 0.0;
}

bool KeyCell::is_middle_inbetween(int d) const {
    int r = m_sample_rate;
    int len = m_interp_len;
    // The rate is tested first, so a rate of 0 never reaches the modulo.
    if (r < 1 || d % r != 0 || d < 1 || d > len) {
        return false;
    }
    double f = inq_ifactor(d);
    // Beyond either end, -1.0 and 2.0 stand in, each 1.5 away from the half-way point, so factors
    // between 0 and 1 always beat them.
    double fp = d - r >= 1 ? inq_ifactor(d - r) : -1.0;
    double fn = d + r <= len ? inq_ifactor(d + r) : 2.0;
    double here = std::fabs(f - 0.5);
    return here < std::fabs(fp - 0.5) && here <= std::fabs(fn - 0.5);
}

void KeyCell::fairing_changed() {
    clear_inbetweens();
    set_needs_saving();
}

bool KeyCell::copy_interp_data_from(KeyCell* source) {
    if (source == nullptr || source == this) {
        return false;
    }
    bool changed = false;
    // The mode goes first because set_mode may create a curve, which the steps below then compare
    // with the source's.
    if (source->m_mode != m_mode && can_set_mode(source->m_mode)) {
        changed = set_mode(source->m_mode) || changed;
    }
    if (source->m_sample_rate != m_sample_rate) {
        set_sample_rate(source->m_sample_rate);
        changed = true;
    }
    if (m_fairing && !source->m_fairing) {
        // The inbetweens took their factors from the curve that goes.
        m_fairing.reset();
        fairing_changed();
        changed = true;
    } else if (!m_fairing && source->m_fairing) {
        m_fairing = std::make_unique<Fairing>(m_interp_len);
        changed = true;
    }
    // A curve here means the source has one too: the branch above has dropped this key's curve if
    // the source had none.
    if (m_fairing && !m_fairing->is_same_shape(source->m_fairing.get())) {
        source->m_fairing->copy_into(m_fairing.get());
        fairing_changed();
        changed = true;
    }
    return changed;
}

void KeyCell::cargo_created() {}

void KeyCell::compress_keys(SlotList&, SlotList&) {}

void KeyCell::report_range(int first, int last) const {
    if (m_sub_column != nullptr) {
        m_sub_column->tell_watchers_frame_range_changed(first, last);
    }
}
