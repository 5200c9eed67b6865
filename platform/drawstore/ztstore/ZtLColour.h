#pragma once
// Region ids and logical colours shared by every region layer.
//
// A region id is 16 bits wide; ZT_NO_REGION (65535) stands for "no region",
// so a layer holds at most 65535 regions (ids 0 ... 65534).
//
// A zt_lcolour packs (templates-used index << 8) | colour index, relative to
// the drawing's PalTemplatesUsed. Index 0 is always the system template, so
// system colour n is logical colour n; 511 is colour 255 ("Default Ink") of
// templates-used index 1. 65535 stands for "no colour".
#include <cstdint>

using zt_lcolour = uint16_t;
using zt_region = uint16_t;

constexpr uint16_t ZT_NO_REGION = 65535;
constexpr zt_lcolour ZT_NO_LCOLOUR = 65535;
// The colours processing gives new regions.
constexpr zt_lcolour ZT_LCOLOUR_UNPAINTED = 0;
constexpr zt_lcolour ZT_LCOLOUR_CLEAR = 1;
constexpr zt_lcolour ZT_LCOLOUR_REG_OVER = 5;
constexpr zt_lcolour ZT_LCOLOUR_DEFAULT_INK = 511;
