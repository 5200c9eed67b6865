#pragma once
// PalLColInfo: one logical colour of a palette template: its index, its name
// and what it may colour.
#include <cstdint>

#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/krvlib/KRVString.h"

class PalLColInfo {
  public:
    PalLColInfo() = default;
    PalLColInfo(uint8_t index, const KRVString& name, const VisAttAbility& ability)
        : m_index(index), m_name(name), m_ability(ability) {}

    uint8_t inq_index() const { return m_index; }
    const KRVString& inq_name() const { return m_name; }
    const VisAttAbility& inq_ability() const { return m_ability; }

  private:
    uint8_t m_index = 0;
    KRVString m_name;
    VisAttAbility m_ability;
};
