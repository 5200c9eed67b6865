/*
 * Keeps two separate lists of name and maker pairs, one for each kind of service, and builds a
 * fresh service on request by running the maker stored under the given name. Adding refuses a name
 * that its own list already holds, so a lookup can stop at the first match.
 */
#include "platform/naming/ServiceRegistry.h"

#include <algorithm>

#include "platform/naming/BrowserNamingService.h"
#include "platform/naming/ImageCreationService.h"

ServiceRegistry::ServiceRegistry() {
    // Runs while the static registry is being built, so this entry is in place before
    // inq_registry() first returns and stands first among the naming services.
    add_naming_service(KRVString(k_browser_naming_service_name),
                       [] { return std::make_unique<BrowserNamingService>(); });
}

ServiceRegistry& ServiceRegistry::inq_registry() {
    static ServiceRegistry registry;
    return registry;
}

bool ServiceRegistry::add_image_creation_service(const KRVString& name, ImageServiceMaker maker) {
    // Only this kind's list is searched, so an image service and a naming service may share a
    // name.
    if (name.is_null() || !maker ||
        std::any_of(m_image_services.begin(), m_image_services.end(),
                    [&](const ImageEntry& e) { return e.name == name; })) {
        return false;
    }
    m_image_services.push_back({name, std::move(maker)});
    return true;
}

bool ServiceRegistry::add_naming_service(const KRVString& name, NamingServiceMaker maker) {
    // The name test comes first and the search last, so a null name or an empty maker is refused
    // without looking through the list.
    if (name.is_null() || !maker ||
        std::any_of(m_naming_services.begin(), m_naming_services.end(),
                    [&](const NamingEntry& e) { return e.name == name; })) {
        return false;
    }
    m_naming_services.push_back({name, std::move(maker)});
    return true;
}

std::vector<KRVString> ServiceRegistry::inq_image_creation_service_names() const {
    std::vector<KRVString> names;
    for (const ImageEntry& e : m_image_services) {
        names.push_back(e.name);
    }
    return names;
}

std::vector<KRVString> ServiceRegistry::inq_naming_service_names() const {
    std::vector<KRVString> names;
    for (const NamingEntry& e : m_naming_services) {
        names.push_back(e.name);
    }
    return names;
}

std::unique_ptr<ImageCreationService> ServiceRegistry::new_image_creation_service(
    const KRVString& name) const {
    for (const ImageEntry& e : m_image_services) {
        if (e.name == name) {
            return e.maker();
        }
    }
    return nullptr;
}

std::unique_ptr<BrowserNamingService> ServiceRegistry::new_naming_service(
    const KRVString& name) const {
    for (const NamingEntry& e : m_naming_services) {
        if (e.name == name) {
            return e.maker();
        }
    }
    return nullptr;
}
