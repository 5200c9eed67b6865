/*
 * Supplies a card whose colour is the constant white_colour at any frame; reading and storing go
 * straight to the base class, so the colour itself is not streamed.
 */
#include "compositor/imagenodes/CNodeWhiteScreen.h"
#include "compositor/imagenodes/ColourConstants.h"

CNODE_DEFINE_CLASS_RECORD(CNodeWhiteScreen)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeWhiteScreen)

CNodeWhiteScreen::CNodeWhiteScreen() {}

CNodeWhiteScreen::CNodeWhiteScreen(const CNodeWhiteScreen& other) = default;

CNodeWhiteScreen::CNodeWhiteScreen(KRVIStream& is) : CNodeScreenBase(is) {}

CNodeWhiteScreen::~CNodeWhiteScreen() = default;

void CNodeWhiteScreen::storer(KRVOStream& os) {
    CNodeScreenBase::storer(os);
}

KRVColour CNodeWhiteScreen::inq_colour(int) {
    return white_colour;
}
