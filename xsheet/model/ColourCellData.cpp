/*
 * Stores a colour as three numeric elements and works out the colour of an inbetween. The
 * inbetween constructor first stores the plain element blend, then replaces it when the track asks
 * for another colour space. Colours pass in and out through KRVColour, while storage and streaming
 * stay with Numeric3CellData.
 */
#include "xsheet/model/ColourCellData.h"

#include "xsheet/model/ColourInbetweenCell.h"
#include "xsheet/model/ColourSubColumn.h"
#include "xsheet/model/KeyCell.h"

KRV_DEFINE_PERSISTENT(ColourCellData, "Numeric3CellData", -1)

namespace {

// A missing key, or one without numeric data, counts as a default KRVColour, so the blend needs no
// null checks of its own.
KRVColour colour_of(KeyCell* key) {
    auto* data = key != nullptr ? dynamic_cast<BaseNumericCellData*>(key->inq_data()) : nullptr;
    if (data == nullptr) {
        return KRVColour();
    }
    return KRVColour(data->inq_element(0), data->inq_element(1), data->inq_element(2));
}

}  // namespace

ColourCellData::ColourCellData(NumericKeyCell* key) : Numeric3CellData(key) {}

ColourCellData::ColourCellData(ColourInbetweenCell* cell) : Numeric3CellData(cell) {
    // The element-by-element blend of every numeric inbetween, over all
    // three elements (a colour track counts one element).
    Vector rgb = construct_elements(cell, 3);
    // Stored before the track is looked at, so this blend stands when there is no colour track or
    // its space is RGB.
    set_colour(KRVColour(rgb.inq_element(0), rgb.inq_element(1), rgb.inq_element(2)));
    KeyCell* prev = cell != nullptr ? cell->inq_prev_key() : nullptr;
    auto* sub = prev != nullptr ? dynamic_cast<ColourSubColumn*>(prev->inq_sub_column()) : nullptr;
    if (sub == nullptr || sub->inq_colour_interp_mode() == ColourSubColumn::interp_rgb) {
        return;
    }
    KRVColour from = colour_of(prev);
    // The cell needs no null check here, because a track was found through it above.
    KRVColour to = colour_of(cell->inq_next_key());
    double f = cell->inq_ifactor();
    KRVColour blended = from;
    if (sub->inq_colour_interp_mode() == ColourSubColumn::interp_hsb) {
        blended.interpolate_hsb_to(to, static_cast<float>(f));
    } else {
        double c0 = 0, m0 = 0, y0 = 0, k0 = 0;
        double c1 = 0, m1 = 0, y1 = 0, k1 = 0;
        from.inq_cmyk(c0, m0, y0, k0);
        to.inq_cmyk(c1, m1, y1, k1);
        // f is the weight of the next key: with f 0.25, cyan 0.2 and 0.6 give 0.75 * 0.2 + 0.25 *
        // 0.6 = 0.3.
        blended.set_cmyk((1 - f) * c0 + f * c1, (1 - f) * m0 + f * m1, (1 - f) * y0 + f * y1,
                         (1 - f) * k0 + f * k1);
    }
    set_colour(blended);
}

ColourCellData::ColourCellData(const ColourCellData* source) : Numeric3CellData(source) {}

ColourCellData::ColourCellData(KRVIStream& is) : Numeric3CellData(is) {}

ColourCellData::~ColourCellData() = default;

void ColourCellData::storer(KRVOStream& os) {
    Numeric3CellData::storer(os);
}

CellData* ColourCellData::duplicate() const {
    return new ColourCellData(this);
}

KRVColour ColourCellData::inq_colour() const {
    return KRVColour(inq_element(0), inq_element(1), inq_element(2));
}

void ColourCellData::set_colour(const KRVColour& colour) {
    double r = 0;
    double g = 0;
    double b = 0;
    colour.inq_rgb(r, g, b);
    set_element(0, r);
    set_element(1, g);
    set_element(2, b);
}
