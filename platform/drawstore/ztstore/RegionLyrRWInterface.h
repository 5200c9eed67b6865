#pragma once
// RegionLyrRWInterface: a read interface of one of a drawing's region layers
// that can also recolour its regions.
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"

class Drawing;
class DrawRegionLColourMap;

class RegionLyrRWInterface : public RegionLyrROInterface {
  public:
    RegionLyrRWInterface(Drawing* drawing, int layer);
    ~RegionLyrRWInterface() override;

    // Drawing::fill on this interface's layer.
    bool fill(const DrawRegionLColourMap& map);

  private:
    Drawing* m_drawing;
};
