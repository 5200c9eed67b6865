/*
 * Supplies the text kind of track. Copying, streaming and header set-up go straight to SubColumn;
 * what the class adds is its kind number and the choice of TextKeyCell for new keys.
 */
#include "xsheet/model/TextCellSubColumn.h"

#include "xsheet/model/TextKeyCell.h"

KRV_DEFINE_PERSISTENT(TextCellSubColumn, "SubColumn", -1)

TextCellSubColumn::TextCellSubColumn() = default;

TextCellSubColumn::TextCellSubColumn(const TextCellSubColumn* source, bool copy_cells)
    : SubColumn(source, copy_cells) {}

TextCellSubColumn::TextCellSubColumn(KRVIStream& is) : SubColumn(is) {}

TextCellSubColumn::~TextCellSubColumn() = default;

void TextCellSubColumn::storer(KRVOStream& os) {
    SubColumn::storer(os);
}

SubColumn* TextCellSubColumn::duplicate() const {
    return new TextCellSubColumn(this, true);
}

void TextCellSubColumn::init_after_construction() {
    SubColumn::init_after_construction();
}

unsigned long TextCellSubColumn::inq_type() const {
    return 9;
}

KeyCell* TextCellSubColumn::create_new_key_with_label(unsigned long label) {
    // Frame -1 leaves the key unplaced, as frames count from 1.
    return new TextKeyCell(this, -1, label);
}
