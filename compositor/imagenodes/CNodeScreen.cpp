/*
 * Holds a card's colour in a keyed track in its column and looks the track up at each request
 * instead of keeping a pointer.
 */
#include "compositor/imagenodes/CNodeScreen.h"

#include "xsheet/model/ColourSubColumn.h"

CNODE_DEFINE_CLASS_RECORD(CNodeScreen)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeScreen)

CNodeScreen::CNodeScreen() {
    add_subcolumn(1, new ColourSubColumn(), KRVString("Color"));
}

CNodeScreen::CNodeScreen(const CNodeScreen& other) = default;

// No track is added here, since a loaded column brings its own.
CNodeScreen::CNodeScreen(KRVIStream& is) : CNodeScreenBase(is) {}

CNodeScreen::~CNodeScreen() = default;

void CNodeScreen::storer(KRVOStream& os) {
    CNodeScreenBase::storer(os);
}

KRVColour CNodeScreen::inq_colour(int frame) {
    auto* colour = dynamic_cast<ColourSubColumn*>(inq_subcolumn());
    return colour != nullptr ? colour->inq_colour(frame) : KRVColour(0.5);
}

ColourSubColumn* CNodeScreen::inq_colour_subcolumn() const {
    return dynamic_cast<ColourSubColumn*>(inq_subcolumn());
}
