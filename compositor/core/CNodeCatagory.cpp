/*
 * Keeps one process-wide table of node categories and answers look-ups by type number. init()
 * fills the table through add(), which makes the list on first use, and records one entry as the
 * fallback. The colour and name look-ups both go through find_catagory(), so a type without an
 * entry gets the fallback's values. init() has to run before any other add(), because it takes an
 * existing list as the sign that the table is built.
 */
#include "compositor/core/CNodeCatagory.h"

#include "platform/krvlib/KRVLinkedList.h"

namespace {

// Both live to the end of the process.
KRVLinkedList*& catagory_list() {
    static KRVLinkedList* list = nullptr;
    return list;
}

const CNodeCatagory*& default_catagory() {
    static const CNodeCatagory* catagory = nullptr;
    return catagory;
}

}  // namespace

CNodeCatagory::CNodeCatagory(int type, const KRVString& name, int colour_type)
    : m_type(type), m_name(name), m_colour_type(colour_type) {}

CNodeCatagory::~CNodeCatagory() = default;

void CNodeCatagory::init() {
    if (catagory_list() != nullptr) {
        return;
    }
    auto* misc = new CNodeCatagory(0, "Misc.", 7);
    // The default pointer and the list share this one object. The list owns it, so it must not be
    // deleted through the pointer.
    default_catagory() = misc;
    add(new CNodeCatagory(1, "", 6));
    add(new CNodeCatagory(10, "Position", 0));
    add(new CNodeCatagory(11, "Position", 2));
    add(new CNodeCatagory(20, "Filters", 3));
    add(new CNodeCatagory(21, "Filters", 1));
    add(new CNodeCatagory(30, "Image", 4));
    add(new CNodeCatagory(40, "Pigmora", 5));
    add(new CNodeCatagory(41, "Pigmora", 7));
    add(misc);
}

void CNodeCatagory::add(CNodeCatagory* catagory) {
    if (catagory_list() == nullptr) {
        catagory_list() = new KRVLinkedList(true);
    }
    catagory_list()->add(catagory);
}

const KRVLinkedList* CNodeCatagory::inq_node_catagories() {
    return catagory_list();
}

const CNodeCatagory* CNodeCatagory::find_catagory(int type) {
    if (catagory_list() != nullptr) {
        for (KRVObject* obj : *catagory_list()) {
            auto* catagory = static_cast<CNodeCatagory*>(obj);
            if (catagory->m_type == type) {
                return catagory;
            }
        }
    }
    // After init(), type 12 for example matches no entry and ends here, giving "Misc." and colour
    // type 7.
    return default_catagory();
}

int CNodeCatagory::find_colour_type(int type) {
    const CNodeCatagory* catagory = find_catagory(type);
    return catagory ? catagory->m_colour_type : 0;
}

KRVString CNodeCatagory::find_name(int type) {
    const CNodeCatagory* catagory = find_catagory(type);
    return catagory ? catagory->m_name : KRVString();
}
