#include "drawwindow/DWUIFactory.h"

#include "drawwindow/DWUINodeEditorCreator.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"

DWUIFactory* DWUIFactory::inq_factory() {
    static DWUIFactory* factory = new DWUIFactory();
    return factory;
}

void DWUIFactory::add_creator(DWUINodeEditorCreator* creator, const KRVString& class_name) {
    if (creator == nullptr) {
        return;
    }
    inq_factory()->m_creators.emplace(class_name.c_str(), creator);
}

DWUINodeEditorCreator* DWUIFactory::find_creator(const KRVString& class_name) {
    DWUIFactory* factory = inq_factory();
    std::string name = class_name.c_str();
    // A class registry can only be walked through as many bases as it holds
    // classes; the bound keeps a malformed registry from looping.
    for (int guard = 0; guard < 1000 && !name.empty(); ++guard) {
        // Equal keys keep their insertion order: the first entry answers.
        auto it = factory->m_creators.lower_bound(name);
        if (it != factory->m_creators.end() && it->first == name && it->second != nullptr) {
            return it->second;
        }
        const ClassDescriptor* cd = ClassManager::inq_main()->find_cd_for(name.c_str());
        if (cd == nullptr) {
            return nullptr;
        }
        name = cd->inq_base_name();
    }
    return nullptr;
}

DWNodeEditor* DWUIFactory::create_node_editor(const KRVString& class_name,
                                              DWFrameEditor* frame_editor, DWNode* node) {
    DWUINodeEditorCreator* creator = find_creator(class_name);
    return creator != nullptr ? creator->create(frame_editor, node) : nullptr;
}

int DWUIFactory::inq_creator_count(const KRVString& class_name) {
    return static_cast<int>(inq_factory()->m_creators.count(class_name.c_str()));
}
