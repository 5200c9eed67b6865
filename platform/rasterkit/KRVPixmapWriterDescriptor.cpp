/*
 * Pairs a class record with a factory function, so that code knowing just a class name can look up
 * the record with find and get a writer from new_writer.
 */
#include "platform/rasterkit/KRVPixmapWriterDescriptor.h"

#include "platform/krvlib/ClassManager.h"
#include "platform/rasterkit/KRVPixmapWriter.h"

KRVPixmapWriterDescriptor::KRVPixmapWriterDescriptor(const char* class_name, const char* base_name,
                                                     Factory factory, int version,
                                                     ClassManager* manager)
    : ClassDescriptor(class_name, base_name, nullptr, version, manager), m_factory(factory) {}

KRVPixmapWriterDescriptor::~KRVPixmapWriterDescriptor() = default;

KRVPixmapWriter* KRVPixmapWriterDescriptor::new_writer(int variant) const {
    return m_factory != nullptr ? m_factory(variant) : nullptr;
}

const KRVPixmapWriterDescriptor* KRVPixmapWriterDescriptor::find(const char* name) {
    // The cast turns both a missing record and one of another kind into null.
    return dynamic_cast<const KRVPixmapWriterDescriptor*>(
        ClassManager::inq_main()->find_cd_for(name));
}

void KRVPixmapWriterDescriptor::setup_func_refs_from(const ClassDescriptor* other) {
    ClassDescriptor::setup_func_refs_from(other);
    // A record that is not a writer's leaves the present factory alone, while a writer record
    // without a factory clears it.
    if (const auto* w = dynamic_cast<const KRVPixmapWriterDescriptor*>(other)) {
        m_factory = w->m_factory;
    }
}
