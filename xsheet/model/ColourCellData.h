#pragma once
// ColourCellData: the value of a cell of a colour track: red, green and blue
// (elements 0, 1 and 2, each 0 to 1 as a KRVColour has them).
//
// A key's data starts at the track's blank values. An inbetween's data is
// blended from the two keys around it in the colour space of the key's track
// (ColourSubColumn): element by element in RGB, through hue, saturation and
// brightness in HSB, through cyan, magenta, yellow and black otherwise.
//
// Stream form: the Numeric3CellData part only.

#include "platform/krvlib/KRVColour.h"
#include "xsheet/model/Numeric3CellData.h"

class ColourInbetweenCell;

class ColourCellData : public Numeric3CellData {
  public:
    explicit ColourCellData(NumericKeyCell* key);
    // The blended colour of an inbetween.
    explicit ColourCellData(ColourInbetweenCell* cell);
    explicit ColourCellData(const ColourCellData* source);
    explicit ColourCellData(KRVIStream& is);
    ~ColourCellData() override;

    KRV_DECLARE_PERSISTENT(ColourCellData)
    void storer(KRVOStream& os) override;

    CellData* duplicate() const override;

    // The opaque colour of elements 0, 1 and 2.
    KRVColour inq_colour() const;
    // Stores the colour's red, green and blue as elements 0, 1 and 2 (alpha
    // is not kept), as set_element does.
    void set_colour(const KRVColour& colour);
};
