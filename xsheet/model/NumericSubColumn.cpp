#include "xsheet/model/NumericSubColumn.h"

#include <algorithm>

#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVDefaultUnitHandler.h"
#include "platform/krvlib/KRVDefaults.h"
#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColPrefs.h"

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
    m_policy.reset(source->m_policy != nullptr ? source->m_policy->duplicate(this)
                                               : new NormalNumericColumnPolicy(this));
    init_unit_handler();
}

NumericSubColumn::NumericSubColumn(KRVIStream& is) : SubColumn(is), m_minimum(is), m_maximum(is) {
    int unit = 1;
    is >> m_order >> m_precision >> unit;
    m_unit_type = unit;
    int version = is.inq_version();
    if (version >= column_ratio_from_version && version <= column_ratio_to_version) {
        int ratio = 0;
        is >> ratio;
        m_column_ratio = ratio != 0;
        // Column ratios are not converted by this program; the data is read
        // to be passed over (an unregistered class fails the stream).
        const ClassDescriptor* cd = ClassManager::inq_main()->find_cd_for("RatioColumnData");
        is.read_object(cd != nullptr ? cd : inq_class_descriptor_s());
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

int NumericSubColumn::inq_header_line() const {
    return 0;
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
    m_unit_handler->set_default_unit(unit);
    set_needs_saving();
}

void NumericSubColumn::set_precision(int precision) {
    m_precision = precision;
    set_needs_saving();
}

void NumericSubColumn::set_policy(NumericColumnPolicy* policy) {
    if (policy == nullptr || policy == m_policy.get()) {
        return;
    }
    m_policy.reset(policy);
}

double NumericSubColumn::inq_a_peg_offset() const {
    // The sheet reaches no cover sheet yet: every track answers the value
    // of a track outside a scene.
    return fallback_peg_offset;
}

double NumericSubColumn::inq_field_chart_aspect_ratio() const {
    return fallback_aspect_ratio;
}

void NumericSubColumn::init_unit_handler() {
    m_unit_handler = std::make_unique<KRVDefaultUnitHandler>();
    m_unit_handler->set_unit_offset(inq_a_peg_offset());
    m_unit_handler->set_default_unit(m_unit_type);
    m_unit_handler->set_aspect_ratio(inq_field_chart_aspect_ratio());
}
