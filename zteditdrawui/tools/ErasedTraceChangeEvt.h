#pragma once
// ErasedTraceChangeEvt: a GreyscaleChangeEvt over a drawing's erased-trace
// record (ErasedTraceStore) instead of its greyscale: undo and redo write
// the saved cells into the record (made when missing), or white when the
// event was built without a copy (the drawing had no record then), and
// count a change so the Erased layer is filled again.
#include "zteditdrawui/tools/GreyscaleChangeEvt.h"

class ErasedTraceChangeEvt : public GreyscaleChangeEvt {
  public:
    using GreyscaleChangeEvt::GreyscaleChangeEvt;
    ~ErasedTraceChangeEvt() override;

  protected:
    void do_action() override;
};
