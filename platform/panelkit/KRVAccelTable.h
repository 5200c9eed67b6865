#pragma once
// KRVAccelTable: a program's keyboard accelerators, registered under the
// table's resource name ("IDR_ORVANE_ACCELERATOR") and loaded into the main
// frame by KRVApp::load_accelerators.
//
// Keys are written the portable way: modifiers "Ctrl+", "Shift+", "Alt+"
// followed by a key name ("Ctrl+Z", "Del", "Alt+Enter", "Left", "Ctrl+1").
// "Enter" stands for both the main and the keypad Enter key. A key pressed
// in the main frame sends its command id exactly as choosing the menu item
// would; an id with no menu item still gets its key.

#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVAccelTable {
  public:
    struct Entry {
        KRVString key;
        int id = 0;
    };

    KRVAccelTable() = default;
    KRVAccelTable(const char* name, std::vector<Entry> entries);

    const KRVString& inq_name() const { return m_name; }
    const std::vector<Entry>& inq_entries() const { return m_entries; }
    // The keys of one command id, in table order.
    std::vector<KRVString> inq_keys_for(int id) const;

    // Registers the table under its name, replacing one registered before.
    static void add_table(const KRVAccelTable& table);
    // The table registered under name, or null.
    static const KRVAccelTable* find_table(const char* name);

  private:
    KRVString m_name;
    std::vector<Entry> m_entries;
};
