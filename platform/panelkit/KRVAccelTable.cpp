/*
 * Keeps accelerator tables in one process-wide map, where add_table stores a copy and find_table
 * returns a pointer into it.
 */
#include "platform/panelkit/KRVAccelTable.h"

#include <map>
#include <utility>

namespace {

std::map<std::string, KRVAccelTable>& registry() {
    static std::map<std::string, KRVAccelTable> tables;
    return tables;
}

}  // namespace

KRVAccelTable::KRVAccelTable(const char* name, std::vector<Entry> entries)
    : m_name(name), m_entries(std::move(entries)) {}

std::vector<KRVString> KRVAccelTable::inq_keys_for(int id) const {
    std::vector<KRVString> keys;
    for (const Entry& e : m_entries) {
        if (e.id == id) {
            keys.push_back(e.key);
        }
    }
    return keys;
}

void KRVAccelTable::add_table(const KRVAccelTable& table) {
    // Registering a name again overwrites the stored table in place, so pointers from find_table
    // stay valid and show the new entries.
    registry()[table.m_name.str()] = table;
}

const KRVAccelTable* KRVAccelTable::find_table(const char* name) {
    if (name == nullptr) {
        return nullptr;
    }
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}
