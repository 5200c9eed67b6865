#include "xsheet/ui/columns/RatioValuesEvt.h"

#include "xsheet/model/RatioKeyCellData.h"

namespace {

// A copy that follows nothing on its own: without a key its watcher changes
// nothing.
std::unique_ptr<RatioKeyCellData> detached_copy(const RatioKeyCellData* values) {
    if (!values) {
        return nullptr;
    }
    auto copy = std::make_unique<RatioKeyCellData>(*values);
    copy->set_key(nullptr);
    return copy;
}

}  // namespace

RatioValuesEvt::RatioValuesEvt(const RatioKeyCellData* before, RatioKeyCellData* target,
                               bool starts_undone)
    : ChangeEvt(nullptr, starts_undone),
      m_target(target),
      m_before(detached_copy(before)),
      m_after(detached_copy(target)) {}

RatioValuesEvt::~RatioValuesEvt() = default;

void RatioValuesEvt::do_action() {
    if (m_after) {
        assign(*m_after);
    }
}

void RatioValuesEvt::do_opp_action() {
    if (m_before) {
        assign(*m_before);
    }
}

void RatioValuesEvt::assign(const RatioKeyCellData& values) {
    if (!m_target) {
        return;
    }
    // The copies hold no key; the target keeps its own.
    NumericKeyCell* key = m_target->inq_keycell();
    *m_target = values;
    m_target->set_key(key);
    m_target->update_keycell();
}
