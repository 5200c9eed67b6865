/*
 * Answers the base's colour question with one constant and ignores the frame; the stream
 * constructor and storer only forward to CNodeScreenBase, so they stay matched without extra
 * fields.
 */
#include "compositor/imagenodes/CNodeClearScreen.h"
#include "compositor/imagenodes/ColourConstants.h"

CNODE_DEFINE_CLASS_RECORD(CNodeClearScreen)
CNODE_DEFINE_DEFAULT_FACTORY(CNodeClearScreen)

CNodeClearScreen::CNodeClearScreen() {}

CNodeClearScreen::CNodeClearScreen(const CNodeClearScreen& other) = default;

CNodeClearScreen::CNodeClearScreen(KRVIStream& is) : CNodeScreenBase(is) {}

CNodeClearScreen::~CNodeClearScreen() = default;

void CNodeClearScreen::storer(KRVOStream& os) {
    CNodeScreenBase::storer(os);
}

KRVColour CNodeClearScreen::inq_colour(int) {
    return clear_colour;
}
