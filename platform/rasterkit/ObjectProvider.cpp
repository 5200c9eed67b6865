/*
 * Keeps a process-wide list of the live providers, which their constructors and destructors update
 * under one mutex, so that flush_all can reach them.
 */
#include "platform/rasterkit/ObjectProvider.h"

#include <algorithm>

std::mutex& ObjectProvider::registry_mutex() {
    // Made on first use, within a provider's constructor at the latest, so static providers can
    // register in whatever order they are initialised.
    static std::mutex m;
    return m;
}

std::vector<ObjectProvider*>& ObjectProvider::registry() {
    static std::vector<ObjectProvider*> providers;
    return providers;
}

ObjectProvider::ObjectProvider() {
    std::lock_guard<std::mutex> guard(registry_mutex());
    registry().push_back(this);
}

ObjectProvider::~ObjectProvider() {
    std::lock_guard<std::mutex> guard(registry_mutex());
    auto& r = registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

void ObjectProvider::flush_all() {
    // Flushed outside the registry's lock: a provider's flush takes its own.
    std::vector<ObjectProvider*> providers;
    {
        std::lock_guard<std::mutex> guard(registry_mutex());
        providers = registry();
    }
    for (ObjectProvider* p : providers) {
        p->flush();
    }
}
