/*
 * Undoes and redoes changes to a drawing's erased trace, looking the record up by id on each
 * action because the store may have dropped it in between.
 */
#include "zteditdrawui/tools/ErasedTraceChangeEvt.h"

#include "platform/krvlib/IntRectChangeUnion.h"
#include "platform/rasterkit/KRVPixmap.h"
#include "zteditdrawui/tools/ErasedTraceRecord.h"
#include "zteditdrawui/tools/ErasedTraceStore.h"

ErasedTraceChangeEvt::~ErasedTraceChangeEvt() = default;

void ErasedTraceChangeEvt::do_action() {
    ErasedTraceRecord* r = ErasedTraceStore::inq_store()->inq_record(inq_drawing_id(), true);
    // Without a pixmap nothing is written and no change union is set.
    if (!r || !r->inq_pixmap()) {
        return;
    }
    const IntRect written = write_into(*r->inq_pixmap());
    r->count_change();
    set_change_union(new IntRectChangeUnion(written));
}
