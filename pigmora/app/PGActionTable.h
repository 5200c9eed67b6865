#pragma once
// PGActionTable: the entries of a browser window's action menu, in menu
// order: a title and what choosing it does. A table is made for each new
// browser window (PaletteFns, ModelFns) and owned by it. An entry whose
// work has not been given does nothing and answers false.

#include <functional>
#include <string>
#include <vector>

class KRVEvent;
class PGBrowserWindow_PBC;

class PGActionTable {
  public:
    using Action = std::function<bool(PGBrowserWindow_PBC*, const KRVEvent*)>;
    // Whether an entry may be chosen now; none: always.
    using Enable = std::function<bool(PGBrowserWindow_PBC*)>;

    void add(const std::string& title, Action action = {}, Enable enable = {});
    // The first count entries go to the first menu (titled title), the
    // rest to the second; all in the first by default.
    void set_first_menu(int count, const std::string& title);
    int inq_first_menu_count() const { return m_first_count < 0 ? inq_size() : m_first_count; }
    const std::string& inq_first_menu_title() const { return m_first_title; }
    // Runs or asks the entry at index; false outside the table (and, for
    // perform_at, for an entry that does nothing or is disabled).
    bool perform_at(int index, PGBrowserWindow_PBC* window, const KRVEvent* event) const;
    bool enabled_at(int index, PGBrowserWindow_PBC* window) const;
    int inq_size() const { return static_cast<int>(m_entries.size()); }
    const std::string& inq_title(int i) const { return m_entries.at(i).title; }
    std::vector<std::string> inq_titles() const;
    bool includes(const std::string& title) const;
    // Runs the entry with that title; false when there is none or it does
    // nothing.
    bool perform(const std::string& title, PGBrowserWindow_PBC* window,
                 const KRVEvent* event) const;

  private:
    struct Entry {
        std::string title;
        Action action;
        Enable enable;
    };
    std::vector<Entry> m_entries;
    int m_first_count = -1;
    std::string m_first_title = "Actions";
};
