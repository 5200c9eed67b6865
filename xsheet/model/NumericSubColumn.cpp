/*
 * Keeps the keys of a numeric track together with its order, limits, blank values, units and the
 * policy that computes inbetweens. A value request goes to the cell at the frame and falls back to
 * the blank value. Making a key over a ratioed inbetween first records its ratio, which insert_key
 * then gives to the new key. The column curve is built by walking the keys in order and scaling
 * their values and eases to the scene's length and the value range. Setting units and asking for
 * the summary need the unit handler, so each constructor ends by creating it.
 */
#include "xsheet/model/NumericSubColumn.h"

#include <algorithm>

#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/splinelib/Fairing.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/NumericInbetweenCell.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColPrefs.h"
#include "xsheet/model/RatioColumnData.h"
#include "xsheet/model/RatioKeyCellData.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetSceneServices.h"

KRV_DEFINE_PERSISTENT(NumericSubColumn, "SubColumn", 127)

namespace {

constexpr double default_minimum = -1e10;
constexpr double default_maximum = 1e10;
// The field-chart ratio of a track outside any scene.
constexpr double fallback_aspect_ratio = 1.3714285714285714;
constexpr double fallback_peg_offset = 5000.0;

}  // namespace

NumericSubColumn::NumericSubColumn(int n)
    : m_order(n),
      m_unit_type(KRVDefaults::inq_default("NumericUnitType", 1)),
      m_precision(KRVDefaults::inq_default("NumericPrecision", 2)),
      m_policy(std::make_unique<NormalNumericColumnPolicy>(this)),
      m_minimum(std::max(n, 0), default_minimum),
      m_maximum(std::max(n, 0), default_maximum),
      m_default(std::max(n, 0), 0.0) {
    init_unit_handler();
}

NumericSubColumn::NumericSubColumn(const NumericSubColumn* source, bool copy_cells)
    : SubColumn(source, copy_cells),
      m_order(source->m_order),
      m_unit_type(source->m_unit_type),
      m_precision(source->m_precision),
      m_column_ratio(source->m_column_ratio),
      m_minimum(source->m_minimum),
      m_maximum(source->m_maximum),
      m_default(source->m_default) {
    // The policy is duplicated with this track as its owner, since sharing the source's would
    // leave it linked to the source and give one object two owners.
    m_policy.reset(source->m_policy != nullptr ? source->m_policy->duplicate(this)
                                               : new NormalNumericColumnPolicy(this));
    if (source->m_column_ratio_data) {
        m_column_ratio_data.reset(source->m_column_ratio_data->duplicate(this));
        m_column_ratio_data->setup_watcher();
    }
    init_unit_handler();
}

// Both limits are read while the members initialise, in the order the class declares them, and
// storer writes the minimum first. The later reads follow storer's sequence too, with blocks that
// only certain versions carry in between.
NumericSubColumn::NumericSubColumn(KRVIStream& is) : SubColumn(is), m_minimum(is), m_maximum(is) {
    int unit = 1;
    is >> m_order >> m_precision >> unit;
    m_unit_type = unit;
    int version = is.inq_version();
    // storer does not write this block, but streams of these versions hold it, and it must be
    // consumed to keep the later reads aligned.
    if (version >= column_ratio_from_version && version <= column_ratio_to_version) {
        int ratio = 0;
        is >> ratio;
        m_column_ratio = ratio != 0;
        m_column_ratio_data.reset(RatioColumnData::read_owned_from(is));
        if (m_column_ratio_data) {
            m_column_ratio_data->set_own_sub_column(this);
        }
    }
    if (version >= defaults_since_version) {
        m_default = Vector(is);
    } else {
        m_default = Vector(std::max(m_order, 0), 0.0);
    }
    if (version >= policy_since_version) {
        m_policy.reset(NumericColumnPolicy::read_owned_from(is));
    }
    if (m_policy == nullptr) {
        m_policy = std::make_unique<NormalNumericColumnPolicy>(this);
    }
    // A policy read from a stream has no track yet, as its stream constructor drops the stored
    // link; this must come before anything asks it for values.
    m_policy->set_sub_column(this);
    if (version >= policy_since_version && version <= dropped_column_to_version) {
        int unused = 0;
        is >> unused;
        m_dropped.reset(NumericSubColumn::read_owned_from(is));
    }
    // The element count sizes the data of new keys: no more than the
    // stored vectors justify.
    int stored = std::max(
        {m_minimum.inq_n_elements(), m_maximum.inq_n_elements(), m_default.inq_n_elements(), 4});
    // With vectors of 3 elements, stored is 4, so a read order of 1000000 becomes 4 and -2 becomes
    // 0. The floor of 4 keeps the clamp's bounds in order.
    m_order = std::clamp(m_order, 0, stored);
    init_unit_handler();
}

NumericSubColumn::~NumericSubColumn() = default;

void NumericSubColumn::storer(KRVOStream& os) {
    SubColumn::storer(os);
    os.insert_without_class_hdr(&m_minimum);
    os.insert_without_class_hdr(&m_maximum);
    os << m_order << m_precision << static_cast<int>(m_unit_type);
    os.insert_without_class_hdr(&m_default);
    os.insert_with_class_hdr(m_policy.get());
}

SubColumn* NumericSubColumn::duplicate() const {
    return new NumericSubColumn(this, true);
}

unsigned long NumericSubColumn::inq_type() const {
    return 3;
}

KRVString NumericSubColumn::inq_summary() {
    double v = inq_element(0, 1);
    // A width key shows a size, which has no offset from the centre.
    KeyCell* first = inq_first_key();
    bool position = first == nullptr || first->inq_type() != 13;
    KRVString text = is_y_column(0) ? m_unit_handler->y_to_units(v, position)
                                    : m_unit_handler->x_to_units(v, position);
    return text + SubColumn::inq_summary();
}

int NumericSubColumn::inq_header_line() const {
    return 0;
}

KeyCell* NumericSubColumn::make_key(int frame) {
    if (!can_make_key(frame)) {
        return nullptr;
    }
    // Making the key splits the ease curve of the key before, which changes
    // the inbetween shown at the frame: its ratio is taken first.
    RatioTakeover before = ratio_takeover_at(frame);
    // The record reaches insert_key through a member because SubColumn::make_key takes only the
    // frame. It points to a local, so the member must be put back to its previous value before
    // returning.
    const RatioTakeover* outer = m_pending_takeover;
    m_pending_takeover = &before;
    KeyCell* key = SubColumn::make_key(frame);
    m_pending_takeover = outer;
    return key;
}

bool NumericSubColumn::insert_key(KeyCell* key, int frame) {
    auto* numeric = dynamic_cast<NumericKeyCell*>(key);
    RatioTakeover takeover;
    // A takeover is gathered only if the insertion can go ahead with a numeric key, so
    // takeover.ratioed being true below also proves that numeric is not null.
    if (numeric != nullptr && can_insert_key(key, frame)) {
        takeover = m_pending_takeover != nullptr ? *m_pending_takeover : ratio_takeover_at(frame);
    }
    // Cleared before the base insertion, so an insertion triggered from inside it can't take the
    // same record.
    m_pending_takeover = nullptr;
    if (!SubColumn::insert_key(key, frame)) {
        return false;
    }
    if (!takeover.ratioed) {
        return true;
    }
    // Everything is set before the key reports its change, so nobody sees
    // it half ratioed.
    RatioKeyCellData* data = numeric->inq_ratio_data();
    bool fresh = data == nullptr;
    if (fresh) {
        data = new RatioKeyCellData(numeric);
    }
    data->set_lock_frame(frame);
    data->set_source_column(takeover.source);
    data->set_ratio_value(takeover.ratio);
    data->set_lock_value(takeover.lock);
    // New data still needs its owner and watcher, which add_ratio_data sets up before reporting;
    // data the key already had only needs the report.
    if (fresh) {
        numeric->add_ratio_data(data);
    } else {
        numeric->key_changed();
    }
    return true;
}

KeyCell* NumericSubColumn::create_new_key_with_label(unsigned long label) {
    return new NumericKeyCell(this, -1, label);
}

bool NumericSubColumn::load_finished_with_abort() {
    bool abort = SubColumn::load_finished_with_abort();
    if (!abort && m_policy != nullptr) {
        m_policy->load_finished();
    }
    return abort;
}

SubColPrefs* NumericSubColumn::create_preferences_object() {
    return new NumericSubColPrefs(this);
}

void NumericSubColumn::convert_ratio_column_to_key_based() {
    if (!m_column_ratio) {
        return;
    }
    RatioColumnData* column_ratio = m_column_ratio_data.get();
    if (column_ratio != nullptr) {
        column_ratio->load_finished();
        // The old keys are taken out from the end and deleted here, since remove_key hands them
        // over. A null result ends the loop, which would otherwise ask for the same last key
        // forever.
        while (KeyCell* last = inq_last_key()) {
            KeyCell* removed = remove_key(last);
            if (removed == nullptr) {
                break;
            }
            delete removed;
        }
    }
    NumericSubColumn* source =
        column_ratio != nullptr ? column_ratio->inq_other_sub_column() : nullptr;
    if (source != nullptr) {
        if (auto* key = dynamic_cast<NumericKeyCell*>(make_key(1))) {
            double mult = column_ratio->inq_mult_constant();
            double add = column_ratio->inq_add_constant();
            auto* data = new RatioKeyCellData(key);
            int n = data->inq_order();
            Vector at_first = source->inq_value(1);
            Vector lock(n);
            // The lock value repeats the linear rule at frame 1: with mult 2, add 3 and a source
            // value of 5, it is 2 * 5 + 3 = 13, and the ratio is 2 for each element.
            for (int i = 0; i < n; ++i) {
                lock.set_element(i, mult * at_first.inq_element(i) + add);
            }
            data->set_source_column(source);
            data->set_ratio_value(Vector(n, mult));
            data->set_lock_value(lock);
            data->set_lock_frame(1);
            key->add_ratio_data(data);
            data->update_keycell();
        }
    }
    if (column_ratio != nullptr) {
        // Released only now, since mult, add and the source were read from the data above. With
        // the flag cleared, a second call returns at once.
        m_column_ratio = false;
        m_column_ratio_data.reset();
    }
}

void NumericSubColumn::apply_preferences_object(SubColPrefs* prefs) {
    auto* numeric = dynamic_cast<NumericSubColPrefs*>(prefs);
    if (numeric == nullptr) {
        return;
    }
    set_unit_type(numeric->inq_units());
    set_precision(numeric->inq_precision());
}

bool NumericSubColumn::is_y_column(int element) const {
    return element == 1;
}

bool NumericSubColumn::is_x_column() const {
    return false;
}

bool NumericSubColumn::is_t_column() const {
    return false;
}

bool NumericSubColumn::is_path_column() const {
    return false;
}

KRVUnitType NumericSubColumn::inq_unit_type() const {
    return m_unit_type;
}

int NumericSubColumn::inq_precision() const {
    return m_precision;
}

double NumericSubColumn::inq_element(int element, int frame) {
    BaseCell* cell = inq_cell(frame);
    auto* data = cell != nullptr ? dynamic_cast<BaseNumericCellData*>(cell->inq_data()) : nullptr;
    return data != nullptr ? data->inq_element(element) : inq_blank_value(element);
}

bool NumericSubColumn::is_angle_column() const {
    return false;
}

bool NumericSubColumn::is_percentage_column() const {
    return false;
}

double NumericSubColumn::inq_blank_value(int element) const {
    return m_default.inq_element(element);
}

void NumericSubColumn::calc_min_and_max_values(double* min, double* max) {
    // Start values for the scan: keys of 5 and 8 give 5 and 8, while -7 and -3 give -7 and 0, as
    // hi starts at 0. With no numeric keys, or an order other than 1, 1000000 and 0 are answered.
    double lo = 1000000.0;
    double hi = 0.0;
    if (m_order == 1) {
        for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
            auto* data = dynamic_cast<BaseNumericCellData*>(k->inq_data());
            if (data == nullptr) {
                continue;
            }
            double v = data->inq_element(0);
            if (!(v >= lo)) {
                lo = v;
            }
            if (v > hi) {
                hi = v;
            }
        }
    }
    if (min != nullptr) {
        *min = lo;
    }
    if (max != nullptr) {
        *max = hi;
    }
}

namespace {

// Whether a key contributes an eased run (its own ease curve) to the column
// curve; otherwise it contributes a flat step of two points. A key in
// inbetween mode without a usable ease curve shows its own value up to the
// next key, so it steps too.
bool is_eased(KeyCell* k) {
    return k->inq_mode() == interp_inbetween && k->inq_fairing() != nullptr &&
           k->inq_fairing()->inq_number_of_cps() >= 2;
}

double element0(KeyCell* k) {
    auto* data = k != nullptr ? dynamic_cast<BaseNumericCellData*>(k->inq_data()) : nullptr;
    return data != nullptr ? data->inq_element(0) : 0.0;
}

}  // namespace

Fairing* NumericSubColumn::extract_column_fairing() {
    if (m_order != 1) {
        return nullptr;
    }
    double lo = 0.0;
    double hi = 0.0;
    calc_min_and_max_values(&lo, &hi);
    // A flat track would make the height zero and divide by it in build_column_fairing. Keys all
    // at 5 widen to 4 and 6, then the 10 percent margin gives 3.8 to 6.2.
    if (hi - lo < 1e-6) {
        hi += 1.0;
        lo -= 1.0;
    }
    double r = hi - lo;
    m_last_min = lo - 0.1 * r;
    m_last_max = hi + 0.1 * r;
    return build_column_fairing(m_last_min, m_last_max, element0, is_eased);
}

Fairing* NumericSubColumn::build_column_fairing(double bottom, double top,
                                                double (*value)(KeyCell*),
                                                bool (*eased)(KeyCell*)) {
    int count = 0;
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        // An eased key with 4 control points adds 3, because its last point is the next key's
        // first; a stepping key adds its start and end.
        count += eased(k) ? k->inq_fairing()->inq_number_of_cps() - 1 : 2;
    }
    int length = inq_scene_length();
    // A scene of one frame would make span zero, so no curve is built; the same goes for fewer
    // than two points, such as on an empty track.
    if (count < 2 || length - 1 <= 0) {
        return nullptr;
    }
    double span = length - 1.0;
    double height = top - bottom;
    // Frames and values become fractions: in a scene of 101 frames, frame 51 gives 50 / 100 = 0.5,
    // and with bottom -1 and top 11 a value of 5 gives 6 / 12 = 0.5.
    auto x_of = [span](int frame) { return (frame - 1) / span; };
    auto y_of = [bottom, height](double v) { return (v - bottom) / height; };

    int first = inq_first_key()->inq_number();
    int last = inq_last_key()->inq_number();
    auto* curve = new Fairing(length > 2 ? last - first - 1 : 0);
    curve->create_empty_cps(count - 1);
    int i = 0;
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        KeyCell* next = k->inq_next_key();
        double v = value(k);
        Vector2 here(x_of(k->inq_number()), y_of(v));
        // A step is two points at the same height, from the key to the next key's frame or, for
        // the last key, to the scene's end at 1.0. The handles lie on their points, which keeps
        // the line straight.
        if (!eased(k)) {
            if (FairingCP* p = curve->inq_control_point(i)) {
                p->set_key_cell(k);
                p->set_position(here);
                p->set_second_handle(here);
                if (k->inq_prev_key() == nullptr) {
                    p->set_first_handle(here);
                }
            }
            if (FairingCP* q = curve->inq_control_point(i + 1)) {
                Vector2 end(next != nullptr ? x_of(next->inq_number()) : 1.0, y_of(v));
                q->set_position(end);
                q->set_first_handle(end);
                if (next == nullptr) {
                    q->set_second_handle(end);
                }
            }
            i += 2;
            continue;
        }
        const Fairing* ease = k->inq_fairing();
        // Ease coordinates are scaled by the distance to the next key and shifted to this one.
        // With span 100, bottom -1 and height 12, keys of 0 at frame 1 and 10 at frame 51 send (1,
        // 1) to (0.5, 11/12), the next key's place.
        double sx = (next->inq_number() - k->inq_number()) / span;
        double x0 = x_of(k->inq_number());
        double sy = (value(next) - v) / height;
        double y0 = y_of(v);
        auto map = [=](const Vector2& p) { return Vector2(p.x * sx + x0, p.y * sy + y0); };
        if (FairingCP* p = curve->inq_control_point(i)) {
            p->set_key_cell(k);
        }
        int n = ease->inq_number_of_cps();
        // The ease's last point is left to the next key, which sets its position and second
        // handle; this run supplies only the first handle. An ease of 3 points thus moves i on by
        // 2.
        for (int j = 0; j <= n - 2; ++j) {
            const FairingCP* from = ease->inq_control_point(j);
            const FairingCP* to = ease->inq_control_point(j + 1);
            if (FairingCP* p = curve->inq_control_point(i)) {
                p->set_position(map(from->inq_position()));
                p->set_second_handle(map(from->inq_second_handle()));
                if (j == 0 && k->inq_prev_key() == nullptr) {
                    p->set_first_handle(p->inq_position());
                }
            }
            if (FairingCP* q = curve->inq_control_point(i + 1)) {
                q->set_first_handle(map(to->inq_first_handle()));
            }
            ++i;
        }
    }
    return curve;
}

Vector NumericSubColumn::inq_value(int frame) {
    BaseCell* cell = inq_cell(frame);
    auto* data = cell != nullptr ? dynamic_cast<BaseNumericCellData*>(cell->inq_data()) : nullptr;
    if (data != nullptr) {
        return data->inq_value();
    }
    Vector blank(std::max(m_order, 0));
    for (int i = 0; i < blank.inq_n_elements(); ++i) {
        blank.set_element(i, inq_blank_value(i));
    }
    return blank;
}

void NumericSubColumn::set_unit_type(KRVUnitType unit) {
    m_unit_type = unit;
    // The handler keeps its own default unit, so both must change together or the summary would
    // format in the old one.
    m_unit_handler->set_default_unit(unit);
    set_needs_saving();
}

void NumericSubColumn::set_precision(int precision) {
    m_precision = precision;
    set_needs_saving();
}

void NumericSubColumn::set_policy(NumericColumnPolicy* policy) {
    // Passing the policy already held must not reach reset, which would delete it. Ownership moves
    // to the track, and the policy must already be linked to it, since no link is set here.
    if (policy == nullptr || policy == m_policy.get()) {
        return;
    }
    m_policy.reset(policy);
    // The policy is stored with the track and decides its inbetweens.
    clear_all_inbetweens();
    set_needs_saving();
}

KRVLinkedList* NumericSubColumn::inq_keys_ratioed_to_this() const {
    auto* list = new KRVLinkedList(false);
    XSheet* sheet = inq_xsheet();
    if (sheet == nullptr) {
        return list;
    }
    KRVLinkedList* keys = sheet->key_cells();
    for (KRVObject* obj : *keys) {
        auto* key = dynamic_cast<NumericKeyCell*>(obj);
        if (key == nullptr || !inq_valid_for_ratioing(key->inq_type())) {
            continue;
        }
        RatioKeyCellData* data = key->inq_ratio_data();
        if (data != nullptr && data->inq_source_column() == this) {
            list->add(key);
        }
    }
    // key_cells hands over its list, so it is freed here; the returned list is the caller's, and
    // is empty rather than null without a sheet.
    delete keys;
    return list;
}

bool NumericSubColumn::inq_is_ratio_looped(const NumericSubColumn* other) const {
    std::vector<const NumericSubColumn*> seen;
    return is_ratio_looped(other, seen);
}

bool NumericSubColumn::is_ratio_looped(const NumericSubColumn* other,
                                       std::vector<const NumericSubColumn*>& seen) const {
    // Tracks already walked are not walked again: a loop made regardless of
    // the rule would otherwise never end.
    if (other == nullptr || std::find(seen.begin(), seen.end(), this) != seen.end()) {
        return false;
    }
    seen.push_back(this);
    for (KeyCell* k = inq_first_key(); k != nullptr; k = k->inq_next_key()) {
        auto* key = dynamic_cast<NumericKeyCell*>(k);
        RatioKeyCellData* data = key != nullptr ? key->inq_ratio_data() : nullptr;
        NumericSubColumn* source = data != nullptr ? data->inq_source_column() : nullptr;
        // Follows sources depth first: if a key here is ratioed to B and one in B to C, asking
        // about C answers true through B.
        if (source != nullptr && (source == other || source->is_ratio_looped(other, seen))) {
            return true;
        }
    }
    return false;
}

bool NumericSubColumn::inq_valid_for_ratioing(unsigned long type) {
    switch (type) {
        case 3:
        case 11:
        case 12:
        case 13:
        case 20:
        case 21:
        case 22:
            return true;
        default:
            return false;
    }
}

NumericSubColumn::RatioTakeover NumericSubColumn::ratio_takeover_at(int frame) {
    RatioTakeover takeover;
    // Only an inbetween qualifies: a key at the frame, a blank frame or an unratioed parent gives
    // the empty takeover. Held frames of a ratioed key count too, as NumericKeyCell::inq_cell
    // shows inbetweens there.
    auto* b = dynamic_cast<NumericInbetweenCell*>(inq_cell(frame));
    auto* parent = b != nullptr ? dynamic_cast<NumericKeyCell*>(b->inq_parent_key()) : nullptr;
    RatioKeyCellData* data = parent != nullptr ? parent->inq_ratio_data() : nullptr;
    if (data == nullptr) {
        return takeover;
    }
    takeover.ratioed = true;
    takeover.source = data->inq_source_column();
    takeover.ratio = data->inq_ratio(b);
    takeover.lock = data->inq_value(b);
    return takeover;
}

double NumericSubColumn::inq_a_peg_offset() const {
    // The fallback stands when there is no scene or no installed services.
    double offset = fallback_peg_offset;
    if (KRVScene* scene = holding_scene(); scene != nullptr) {
        if (XSheetSceneServices* services = XSheetSceneServices::inq_installed()) {
            services->inq_unit_offset(scene, &offset);
        }
    }
    return offset;
}

double NumericSubColumn::inq_field_chart_aspect_ratio() const {
    double ratio = fallback_aspect_ratio;
    if (KRVScene* scene = holding_scene(); scene != nullptr) {
        if (XSheetSceneServices* services = XSheetSceneServices::inq_installed()) {
            services->inq_field_chart_ratio(scene, &ratio);
        }
    }
    return ratio;
}

KRVScene* NumericSubColumn::holding_scene() const {
    XSheet* sheet = inq_xsheet();
    return sheet != nullptr ? sheet->inq_scene() : nullptr;
}

void NumericSubColumn::init_unit_handler() {
    // Uses the unit type, so that must be set first; the offset and aspect ratio are taken from
    // the scene as it is at this moment.
    m_unit_handler = std::make_unique<KRVDefaultUnitHandler>();
    m_unit_handler->set_unit_offset(inq_a_peg_offset());
    m_unit_handler->set_default_unit(m_unit_type);
    m_unit_handler->set_aspect_ratio(inq_field_chart_aspect_ratio());
}
