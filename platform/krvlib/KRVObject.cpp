/*
 * Supplies what a persistent class inherits until it overrides it: no stored fields, comparison by
 * identity and no copying. class_name and is_kind_of both ask the virtual inq_class_descriptor, so
 * overriding that one changes their answers too.
 */
#include "platform/krvlib/KRVObject.h"

#include <functional>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/ClassManager.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"

KRVObject::KRVObject(KRVIStream& is) {
    is.register_object(this);
}

KRVObject::~KRVObject() = default;

void KRVObject::storer(KRVOStream&) {}

const ClassDescriptor* KRVObject::inq_class_descriptor_s() {
    // Built on the first call, so other static initialisers may ask for it in any order.
    static ClassDescriptor cd("KRVObject", "", nullptr, -1, ClassManager::inq_main());
    return &cd;
}

const ClassDescriptor* KRVObject::inq_class_descriptor() const {
    return inq_class_descriptor_s();
}

const char* KRVObject::class_name() const {
    return inq_class_descriptor()->inq_class_name();
}

KRVObject* KRVObject::reference_from_stream(KRVIStream&) {
    return this;
}

std::size_t KRVObject::hash() const {
    // Hashing the address agrees with is_same_as below; a class that compares values must override
    // both.
    return std::hash<const void*>()(this);
}

bool KRVObject::is_same_as(const KRVObject* other) const {
    return other == this;
}

void KRVObject::dump_on(KRVOStream& os) const {
    os << class_name();
}

KRVObject* KRVObject::clone() const {
    return nullptr;
}

void KRVObject::update() {}

bool KRVObject::is_kind_of(const char* name) const {
    const ClassDescriptor* cd = inq_class_descriptor();
    return cd != nullptr && cd->is_subclass_of(name);
}
