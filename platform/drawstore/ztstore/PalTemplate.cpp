#include "platform/drawstore/ztstore/PalTemplate.h"

PalTemplate::~PalTemplate() = default;

void PalTemplate::add_lcol_info_no_undo(const PalLColInfo& info) {
    m_infos[info.inq_index()] = std::make_unique<PalLColInfo>(info);
}

const PalLColInfo* PalTemplate::inq_lcol_info(int index) const {
    if (index < 0 || index > 255) {
        return nullptr;
    }
    return m_infos[static_cast<size_t>(index)].get();
}

int PalTemplate::inq_num_colours() const {
    int n = 0;
    for (const auto& info : m_infos) {
        n += info ? 1 : 0;
    }
    return n;
}
