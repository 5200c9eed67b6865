#pragma once
// XSheetFinder: the exposure sheet's finder, one for the whole run, which
// keeps the search text and flags and owns the find dialog. The dialog and
// the search come later; showing the dialog does nothing yet.

class XSheetFinder {
  public:
    // The process's finder, made on first use; never null.
    static XSheetFinder* inq_finder();

    void show_find_dialog();
    void find_next(bool forwards);

  private:
    XSheetFinder() = default;
};
