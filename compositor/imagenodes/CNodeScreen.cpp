#include "compositor/imagenodes/CNodeScreen.h"
#include "platform/krvlib/Vector.h"
#include "xsheet/model/NumericSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeScreen)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeScreen)

CNodeScreen::CNodeScreen() {
    auto* colour = new NumericSubColumn(3);
    colour->set_default_values(Vector{0.5, 0.5, 0.5});
    colour->set_minimum_values(Vector{0.0, 0.0, 0.0});
    colour->set_maximum_values(Vector{1.0, 1.0, 1.0});
    add_subcolumn(1, colour, KRVString("Color"));
}

CNodeScreen::CNodeScreen(const CNodeScreen& other) = default;

CNodeScreen::CNodeScreen(KRVIStream& is) : CNodeScreenBase(is) {}

CNodeScreen::~CNodeScreen() = default;

void CNodeScreen::storer(KRVOStream& os) {
    CNodeScreenBase::storer(os);
}

KRVColour CNodeScreen::inq_colour(int frame) {
    auto* colour = dynamic_cast<NumericSubColumn*>(inq_subcolumn());
    if (colour == nullptr || colour->inq_order() < 3) {
        return KRVColour(0.5);
    }
    return KRVColour(colour->inq_element(0, frame), colour->inq_element(1, frame),
                     colour->inq_element(2, frame));
}
