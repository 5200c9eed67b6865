/*
 * Registration and lookup meet in three maps held by one instance: add_creator fills a map, and
 * the create and get calls search that same map through find, then let the creator they found
 * supply the object. A creator has to be registered before the lookup that needs it, since a miss
 * simply gives null.
 */
#include "xsheet/ui/XSUIFactory.h"

#include <set>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "xsheet/ui/XSUIBaseDisplayCellCreator.h"
#include "xsheet/ui/XSUISubColumnCreator.h"
#include "xsheet/ui/XSUIXSNodeInspectorCreator.h"

// Made on the first call, so creators can be registered during static initialisation in any order.
XSUIFactory* XSUIFactory::inq_factory() {
    static XSUIFactory* factory = new XSUIFactory();
    return factory;
}

void XSUIFactory::add_creator(XSUISubColumnCreator* creator, const KRVString& class_name) {
    inq_factory()->m_sub_column_creators[class_name.c_str()] = creator;
}

void XSUIFactory::add_creator(XSUIBaseDisplayCellCreator* creator, const KRVString& class_name) {
    inq_factory()->m_cell_creators[class_name.c_str()] = creator;
}

void XSUIFactory::add_creator(XSUIXSNodeInspectorCreator* creator, const KRVString& class_name) {
    inq_factory()->m_inspector_creators[class_name.c_str()] = creator;
}

template <typename Creator>
Creator* XSUIFactory::find(const std::map<std::string, Creator*>& table,
                           const KRVString& class_name) {
    std::string name = class_name.c_str();
    // A registry whose base names loop would otherwise walk for ever.
    std::set<std::string> seen;
    // The insert fails for a name already visited: with bases B, A, B the walk stops at the second
    // B. An empty base name ends it too.
    while (!name.empty() && seen.insert(name).second) {
        auto it = table.find(name);
        // A null creator counts as no entry, so the walk goes on to the base.
        if (it != table.end() && it->second) {
            return it->second;
        }
        const ClassDescriptor* cd = ClassManager::inq_main()->find_cd_for(name.c_str());
        if (!cd) {
            return nullptr;
        }
        name = cd->inq_base_name();
    }
    return nullptr;
}

DisplaySubColumn* XSUIFactory::create_sub_column(const KRVString& class_name, SubColumn* sub_column,
                                                 DisplayColumn* container) {
    XSUISubColumnCreator* creator = find(inq_factory()->m_sub_column_creators, class_name);
    return creator ? creator->create(sub_column, container) : nullptr;
}

BaseDisplayCell* XSUIFactory::create_cell(const KRVString& class_name, BaseCell* cell,
                                          DisplaySubColumn* display, int row) {
    XSUIBaseDisplayCellCreator* creator = find(inq_factory()->m_cell_creators, class_name);
    return creator ? creator->create(cell, display, row) : nullptr;
}

ColumnSubInspector* XSUIFactory::get_inspector(const KRVString& class_name) {
    XSUIXSNodeInspectorCreator* creator = find(inq_factory()->m_inspector_creators, class_name);
    return creator ? creator->create() : nullptr;
}
