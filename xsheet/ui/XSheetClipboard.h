#pragma once
// XSheetClipboard: the key clipboard of the exposure sheet. So far it only
// offers deleting the selection, which does nothing yet: the delete keys
// and the Edit menu already reach it, and cutting, copying, pasting and
// deleting keys come with the clipboard itself.

class DisplayXSheet;

class XSheetClipboard {
  public:
    // Deletes the selected keys of sheet (null is ignored). Nothing yet.
    static void delete_selection(DisplayXSheet* sheet);
};
