#pragma once
// ColourSubColPrefs: the stored preferences of a colour track: its colour
// interpolation space.
//
// Stream form: the SubColPrefs part, then the interpolation space (int).

#include "xsheet/model/SubColPrefs.h"

class ColourSubColumn;

class ColourSubColPrefs : public SubColPrefs {
  public:
    explicit ColourSubColPrefs(ColourSubColumn* sub);
    explicit ColourSubColPrefs(KRVIStream& is);
    ~ColourSubColPrefs() override;

    KRV_DECLARE_PERSISTENT(ColourSubColPrefs)
    void storer(KRVOStream& os) override;

    int inq_mode() const { return m_mode; }

  private:
    int m_mode = 2;
};
