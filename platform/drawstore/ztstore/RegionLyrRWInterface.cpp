/*
 * Recolours one region layer by passing the map on to the drawing with the layer's number; a null
 * drawing answers false.
 */
#include "platform/drawstore/ztstore/RegionLyrRWInterface.h"

#include "platform/drawstore/ztstore/Drawing.h"

RegionLyrRWInterface::RegionLyrRWInterface(Drawing* drawing, int layer)
    : RegionLyrROInterface(drawing ? drawing->inq_layers() : nullptr, layer), m_drawing(drawing) {}

RegionLyrRWInterface::~RegionLyrRWInterface() = default;

bool RegionLyrRWInterface::fill(const DrawRegionLColourMap& map) {
    return m_drawing && m_drawing->fill(inq_layer(), map);
}
