#pragma once
// CurrModeMngr: the process-wide painting mode the painting tools set and
// the palette window follows.

// Painting modes: ink on the line layer, ink on a reg layer, paint, none.
using zt_mode = int;
constexpr zt_mode ZT_MODE_INK_LINE = 0;
constexpr zt_mode ZT_MODE_INK_REG = 1;
constexpr zt_mode ZT_MODE_PAINT = 2;
constexpr zt_mode ZT_MODE_NONE = 3;

class CurrModeMngr {
  public:
    // The process's manager, made on first use; its mode starts as none.
    static CurrModeMngr* inq_sysmngr();

    zt_mode inq_curr_mode() const { return m_mode; }
    // Modes outside 0-3 are ignored.
    void set_curr_mode(zt_mode mode);

  private:
    zt_mode m_mode = ZT_MODE_NONE;
};
