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

    void add(const std::string& title, Action action = {});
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
    };
    std::vector<Entry> m_entries;
};
