#pragma once
// PGDocDirtyEvt: records a change of a document's dirty state with the edit
// that made it, so undo and redo bring the state back. When the document
// was saved after the event was made, what is on disk is no longer what
// undo or redo leaves in memory: the document is then marked dirty instead,
// so the change is never lost to a quit that asks nothing.

#include "platform/krvlib/ChangeEvt.h"

class PGDoc;

class PGDocDirtyEvt : public ChangeEvt {
  public:
    // doc must outlive the event (its own recorder holds it); dirty: the new
    // state.
    PGDocDirtyEvt(PGDoc* doc, bool dirty);
    ~PGDocDirtyEvt() override;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void restore(bool state);

    PGDoc* m_doc;
    bool m_dirty;
    int m_saves;
};
