/*
 * Keeps menus as trees of items in a process-wide map keyed by resource name. The static makers on
 * Item build a tree from the leaves up, add_resource copies it into the map, and the searches walk
 * it depth first, which gives menu order. Lookups answer pointers into the stored data, not
 * copies.
 */
#include "platform/panelkit/KRVMenuResource.h"

#include <map>
#include <utility>

namespace {

std::map<std::string, KRVMenuResource>& registry() {
    // Built on the first call, so a menu can be registered even while other static objects are
    // being initialised.
    static std::map<std::string, KRVMenuResource> resources;
    return resources;
}

void collect(const std::vector<KRVMenuResource::Item>& items, std::vector<int>& ids) {
    for (const KRVMenuResource::Item& item : items) {
        if (item.kind == KRVMenuResource::Item::Kind::command) {
            ids.push_back(item.id);
        } else if (item.kind == KRVMenuResource::Item::Kind::popup) {
            // Only the popup's items are collected, not its own id; separators match neither test
            // and add nothing.
            collect(item.items, ids);
        }
    }
}

// The first match in menu order wins when an id occurs twice. The pointer leads into items and
// holds only while that vector is unchanged.
const KRVMenuResource::Item* find_in(const std::vector<KRVMenuResource::Item>& items, int id) {
    for (const KRVMenuResource::Item& item : items) {
        if (item.kind == KRVMenuResource::Item::Kind::command && item.id == id) {
            return &item;
        }
        if (item.kind == KRVMenuResource::Item::Kind::popup) {
            if (const KRVMenuResource::Item* found = find_in(item.items, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

KRVMenuResource::Item KRVMenuResource::Item::command(const char* text, int id, const char* prompt) {
    Item item;
    item.kind = Kind::command;
    item.text = KRVString(text);
    item.id = id;
    item.prompt = KRVString(prompt);
    return item;
}

KRVMenuResource::Item KRVMenuResource::Item::greyed(const char* text, int id) {
    Item item = command(text, id);
    item.enabled = false;
    return item;
}

KRVMenuResource::Item KRVMenuResource::Item::separator() {
    Item item;
    item.kind = Kind::separator;
    return item;
}

KRVMenuResource::Item KRVMenuResource::Item::popup(const char* text, std::vector<Item> items) {
    Item item;
    item.kind = Kind::popup;
    item.text = KRVString(text);
    item.items = std::move(items);
    return item;
}

KRVMenuResource::KRVMenuResource(const char* name, std::vector<Item> popups)
    : m_name(name), m_popups(std::move(popups)) {}

std::vector<int> KRVMenuResource::inq_command_ids() const {
    std::vector<int> ids;
    collect(m_popups, ids);
    return ids;
}

const KRVMenuResource::Item* KRVMenuResource::find_item(int id) const {
    return find_in(m_popups, id);
}

void KRVMenuResource::add_resource(const KRVMenuResource& resource) {
    // For a name already present this assigns over the stored menu: pointers from find_resource
    // stay valid and see the new menu, but Item pointers into the old one must no longer be used.
    registry()[resource.m_name.str()] = resource;
}

const KRVMenuResource* KRVMenuResource::find_resource(const char* name) {
    // The map's key is a std::string, which cannot be built from null.
    if (name == nullptr) {
        return nullptr;
    }
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}
