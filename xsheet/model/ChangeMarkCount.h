#pragma once
// ChangeMarkCount: how many changed marks have reached an exposure sheet or
// a scene since it was made. Every change of a track or cell passes its mark
// up to the sheet, and the scene marks its own changes; each such mark,
// taken while the scene folder store keeps marks, is counted here.
//
// A user interface that sees the count move while its undo history stood
// still knows that the scene changed in a way the history cannot take back.
// The counts are kept by the object's address and dropped (forget) when the
// sheet or scene goes. One thread only (the user-interface thread).

class ChangeMarkCount {
  public:
    // One more mark reached owner.
    static void add(const void* owner);
    // The marks that reached owner; 0 for one never marked.
    static unsigned long inq(const void* owner);
    // Drops owner's count (its destructor calls this).
    static void forget(const void* owner);
};
