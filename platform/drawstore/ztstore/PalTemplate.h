#pragma once
// PalTemplate: a palette template, the logical colours 0-255 of a colour
// model, each with a name and an ability. Here only the part the region
// engine needs: the colour infos by index and a name.
#include <array>
#include <memory>

#include "platform/drawstore/ztstore/PalLColInfo.h"
#include "platform/krvlib/KRVString.h"

class PalTemplate {
  public:
    PalTemplate() = default;
    explicit PalTemplate(const KRVString& name) : m_name(name) {}
    PalTemplate(const PalTemplate&) = delete;
    PalTemplate& operator=(const PalTemplate&) = delete;
    virtual ~PalTemplate();

    // Adds or replaces the colour info of info's index.
    void add_lcol_info_no_undo(const PalLColInfo& info);
    // The info of an index, null when the template does not define it.
    const PalLColInfo* inq_lcol_info(int index) const;
    // The number of defined indices.
    int inq_num_colours() const;

    const KRVString& inq_name() const { return m_name; }
    void set_name(const KRVString& name) { m_name = name; }

  private:
    KRVString m_name;
    std::array<std::unique_ptr<PalLColInfo>, 256> m_infos;
};
