/*
 * Loads, saves and gives back a document's palettes, with the grouped list holding one reference
 * for each palette that loading put in it. get_palettes takes the references, save_palettes_etc
 * writes palettes and then the parts they share, and the two release functions return the
 * references and empty the list.
 */
#include "platform/drawstore/ztstore/PaletteListUtils.h"

#include <algorithm>
#include <vector>

#include "platform/drawstore/ztstore/GroupedPaletteList.h"
#include "platform/drawstore/ztstore/PalArrangeMap.h"
#include "platform/drawstore/ztstore/PalPalette.h"
#include "platform/drawstore/ztstore/PalTemplate.h"
#include "platform/krvlib/KRVFileReferenceList.h"

std::unique_ptr<GroupedPaletteList> PaletteListUtils::get_palettes(
    const KRVFileReferenceList* refs, bool editable, const KRVString& name, ChangeMngr* undo,
    DirtyableOb* parent, PalTemplateCallback* tcallback, PalPaletteCallback* pcallback, int,
    KRVString* message) {
    auto list = std::make_unique<GroupedPaletteList>();
    if (refs == nullptr) {
        return list;
    }
    std::vector<PalPalette*> taken;
    for (const KRVFileReference& ref : *refs) {
        PalPalette* p =
            PalPalette::get_palette(ref.inq_target(), undo, parent, tcallback, pcallback, message);
        if (p == nullptr) {
            // The parent is detached while the reference is still held, since q must not be
            // touched once it is released.
            for (PalPalette* q : taken) {
                q->remove_parent(parent);
                PalPalette::release_palette(q);
            }
            return nullptr;
        }
        p->set_is_editable(editable);
        if (list->add(p, name)) {
            taken.push_back(p);
        } else {
            // Named twice: the list holds it once, so it keeps one reference.
            PalPalette::release_palette(p);
        }
    }
    return list;
}

bool PaletteListUtils::save_palettes_etc(GroupedPaletteList* list, KRVString* message) {
    if (list == nullptr) {
        return true;
    }
    bool ok = true;
    // Keeps the message of the first failure and lets the later saves go ahead.
    auto note = [&](bool saved, const KRVString& why) {
        if (!saved && ok) {
            ok = false;
            if (message) {
                *message = why;
            }
        }
    };
    // Several palettes can share a template or arrangement, so these are collected without repeats
    // and saved after the loop, once each. They are collected from unchanged palettes too, since a
    // shared part can be dirty on its own.
    std::vector<PalTemplate*> templates;
    std::vector<PalArrangeMap*> maps;
    for (PalPalette* p : list->all_palettes()) {
        KRVString why;
        if (p->inq_location() && p->inq_dirty()) {
            note(p->save(&why), why);
        }
        PalTemplate* t = p->inq_template4readwrite();
        if (t && std::find(templates.begin(), templates.end(), t) == templates.end()) {
            templates.push_back(t);
        }
        PalArrangeMap* m = p->get_arrange4readwrite();
        if (m && std::find(maps.begin(), maps.end(), m) == maps.end()) {
            maps.push_back(m);
        }
    }
    for (PalTemplate* t : templates) {
        KRVString why;
        if (t->inq_file() && t->inq_dirty()) {
            note(t->save(&why), why);
        }
    }
    for (PalArrangeMap* m : maps) {
        KRVString why;
        if (m->inq_file() && m->inq_dirty()) {
            note(m->save(&why), why);
        }
    }
    return ok;
}

void PaletteListUtils::release_palettes(GroupedPaletteList* list) {
    if (list == nullptr) {
        return;
    }
    for (PalPalette* p : list->all_palettes()) {
        PalPalette::release_palette(p);
    }
    list->clear();
}

void PaletteListUtils::release_and_delete_palettes(GroupedPaletteList* list) {
    if (list == nullptr) {
        return;
    }
    // Ownership is asked before release_palettes, which empties the list and may end the life of
    // shared palettes; the pointers kept here are the ones still to delete.
    std::vector<PalPalette*> own;
    for (PalPalette* p : list->all_palettes()) {
        if (!PalPalette::inq_is_shared(p)) {
            own.push_back(p);
        }
    }
    release_palettes(list);
    for (PalPalette* p : own) {
        delete p;
    }
}
