/*
 * Supplies the key of a text track: construction, copying and streaming pass to KeyCell, and only
 * the kind number and the class made by duplicate are its own.
 */
#include "xsheet/model/TextKeyCell.h"

KRV_DEFINE_PERSISTENT(TextKeyCell, "KeyCell", -1)

TextKeyCell::TextKeyCell(SubColumn* sub, int frame, unsigned long label)
    : KeyCell(sub, frame, label) {}

TextKeyCell::TextKeyCell(const TextKeyCell* source) : KeyCell(source) {}

TextKeyCell::TextKeyCell(KRVIStream& is) : KeyCell(is) {}

TextKeyCell::~TextKeyCell() = default;

void TextKeyCell::storer(KRVOStream& os) {
    KeyCell::storer(os);
}

BaseCell* TextKeyCell::duplicate() const {
    return new TextKeyCell(this);
}

unsigned long TextKeyCell::inq_type() const {
    return 9;
}
