#pragma once
// KRVMenuResource: a program's menu bar written as data, registered under its
// resource name ("IDR_ORVANE_MENU") so that KRVApp::initialize can build it.
//
// An item's text keeps its mnemonic ampersand ("&Open...") and may carry a
// shortcut hint after a tab ("&Open...\tCtrl+O"); the hint is only shown,
// the keys themselves come from an accelerator table (KRVAccelTable). Command
// ids are the program's command ids; the framework turns them into tags
// through the program's command table (KRVApp_PBC::set_tag_cmd_table).

#include <string>
#include <vector>

#include "platform/krvlib/KRVString.h"

class KRVMenuResource {
  public:
    struct Item {
        enum class Kind { command, separator, popup };
        Kind kind = Kind::command;
        KRVString text;
        int id = 0;  // command items only
        // The status-line prompt shown while the item is highlighted; may be empty.
        KRVString prompt;
        bool enabled = true;  // the state the menu starts with
        bool checked = false;
        std::vector<Item> items;  // popups only

        static Item command(const char* text, int id, const char* prompt = nullptr);
        // A command item that starts greyed.
        static Item greyed(const char* text, int id);
        static Item separator();
        static Item popup(const char* text, std::vector<Item> items);
    };

    KRVMenuResource() = default;
    // The top-level popups, left to right.
    KRVMenuResource(const char* name, std::vector<Item> popups);

    const KRVString& inq_name() const { return m_name; }
    const std::vector<Item>& inq_popups() const { return m_popups; }
    // Every command id of the menu, in menu order (an id used twice appears twice).
    std::vector<int> inq_command_ids() const;
    // The item with the command id, or null.
    const Item* find_item(int id) const;

    // Registers the resource under its name, replacing one registered before
    // under the same name. Registration is process-wide.
    static void add_resource(const KRVMenuResource& resource);
    // The resource registered under name, or null.
    static const KRVMenuResource* find_resource(const char* name);

  private:
    KRVString m_name;
    std::vector<Item> m_popups;
};
