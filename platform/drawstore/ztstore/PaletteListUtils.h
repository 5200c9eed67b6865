#pragma once
// PaletteListUtils: loading, saving and giving back the palettes of a
// document.
#include <memory>

#include "platform/krvlib/KRVString.h"

class ChangeMngr;
class DirtyableOb;
class GroupedPaletteList;
class KRVFileReferenceList;
class PalPaletteCallback;
class PalTemplateCallback;

class PaletteListUtils {
  public:
    // Loads (or shares) every palette refs names, with its template and
    // arrangement, grouped by template; new groups are named name. editable
    // is given to every palette (set_is_editable); type is kept for callers
    // (0 for a document's palettes). All or nothing: when one palette, its
    // template or its arrangement cannot be read, every reference taken so
    // far is given back and the answer is null with *message naming the
    // file. Null refs give an empty list.
    static std::unique_ptr<GroupedPaletteList> get_palettes(const KRVFileReferenceList* refs,
                                                            bool editable, const KRVString& name,
                                                            ChangeMngr* undo, DirtyableOb* parent,
                                                            PalTemplateCallback* tcallback,
                                                            PalPaletteCallback* pcallback, int type,
                                                            KRVString* message = nullptr);
    // Saves the dirty palettes that have a file, then the dirty templates
    // and arrangements (with a file) they use, each atomically. Every part
    // is tried; false with the first failure's message when any failed
    // (those stay dirty).
    static bool save_palettes_etc(GroupedPaletteList* list, KRVString* message = nullptr);
    // Gives back one reference of every shared palette of list and empties
    // it. Palettes that are not shared (a file-less system copy) are left
    // to their owner.
    static void release_palettes(GroupedPaletteList* list);
    // As release_palettes, for the owner of list's palettes that are not
    // shared (the system palette made for a document that names none): they
    // are deleted too.
    static void release_and_delete_palettes(GroupedPaletteList* list);
};
