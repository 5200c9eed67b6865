#pragma once
// PathBeadChangeEvt: a path key tied to a bead of its motion path, or
// untied, with undo. Doing and undoing are the same swap of the key's bead
// label with the one the event holds (0: tied to no bead).

#include "platform/krvlib/ChangeEvt.h"

class PathKeyCell;
class PathSubColumn;

class PathBeadChangeEvt : public ChangeEvt {
  public:
    // Adding ties key to bead_label on the first toggle; removing unties it.
    PathBeadChangeEvt(PathSubColumn* column, PathKeyCell* key, unsigned long bead_label,
                      bool adding);
    PathBeadChangeEvt(const PathBeadChangeEvt&) = delete;
    PathBeadChangeEvt& operator=(const PathBeadChangeEvt&) = delete;

  protected:
    void do_opp_action() override;
    void do_action() override;

  private:
    void swap();

    PathSubColumn* m_column;
    PathKeyCell* m_key;
    unsigned long m_label;
};
