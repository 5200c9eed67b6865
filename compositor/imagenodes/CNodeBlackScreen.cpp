/*
 * Gives the screen base one fixed colour: inq_colour ignores its frame argument, and storing and
 * stream reading go straight to CNodeScreenBase, since there is no state to add.
 */
#include "compositor/imagenodes/CNodeBlackScreen.h"
#include "compositor/imagenodes/ColourConstants.h"

CNODE_DEFINE_CLASS_RECORD(CNodeBlackScreen)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeBlackScreen)

CNodeBlackScreen::CNodeBlackScreen() {}

CNodeBlackScreen::CNodeBlackScreen(const CNodeBlackScreen& other) = default;

CNodeBlackScreen::CNodeBlackScreen(KRVIStream& is) : CNodeScreenBase(is) {}

CNodeBlackScreen::~CNodeBlackScreen() = default;

void CNodeBlackScreen::storer(KRVOStream& os) {
    CNodeScreenBase::storer(os);
}

KRVColour CNodeBlackScreen::inq_colour(int) {
    return black_colour;
}
