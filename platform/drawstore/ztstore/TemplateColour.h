#pragma once
// TemplateColour: a colour independent of any drawing, a palette template
// and an index in it. A null template means "no colour".
#include <cstdint>

#include "platform/drawstore/ztstore/VisAttAbility.h"
#include "platform/krvlib/KRVString.h"

class PalTemplate;

class TemplateColour {
  public:
    TemplateColour() = default;
    TemplateColour(const PalTemplate* t, uint8_t index) : m_template(t), m_index(index) {}

    const PalTemplate* inq_template() const { return m_template; }
    uint8_t inq_index() const { return m_index; }
    // True when the template defines the index.
    bool is_legitimate() const;
    // The index's ability; (false, false) when not legitimate.
    VisAttAbility inq_ability() const;
    // The index's name; empty when not legitimate.
    KRVString inq_name() const;

    bool operator==(const TemplateColour& o) const {
        return m_template == o.m_template && (m_template == nullptr || m_index == o.m_index);
    }
    bool operator!=(const TemplateColour& o) const { return !(*this == o); }

  private:
    const PalTemplate* m_template = nullptr;
    uint8_t m_index = 0;
};
