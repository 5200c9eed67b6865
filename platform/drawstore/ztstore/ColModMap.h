#pragma once
// ColModMap: which colour models a drawing's colours come from.
//
// A key is a templates-used index (1-254) of the drawing; its entry names the
// model by its position in the drawing file's "Models" reference list and
// says whether the drawing is that model's reference drawing. Keys never
// move while a region uses them: removing a model takes its entry out, and
// adding the model again gives the same key back (DrawPalListUtils).
#include <cstdint>
#include <map>
#include <vector>

class ColModMap {
  public:
    struct Entry {
        int index = 0;        // position in "Models"
        bool is_ref = false;  // the drawing is the model's reference
        bool operator==(const Entry&) const = default;
    };

    static constexpr int first_key = 1;
    static constexpr int last_key = 254;

    // Sets key's entry, replacing any. False, changing nothing, for a key
    // outside 1-254 or a negative index.
    bool set(int key, int index, bool is_ref);
    // False when key has no entry.
    bool set_is_ref(int key, bool is_ref);
    // False (outputs untouched) when key has no entry.
    bool inq(int key, int& index, bool& is_ref) const;
    bool includes(int key) const { return m_entries.count(key) != 0; }
    // The key whose entry names "Models" position index; -1 when none.
    int key_of_index(int index) const;
    // False when key had no entry.
    bool remove(int key);
    // Entries naming a "Models" position above index move down one, as when
    // that position is taken out of the list.
    void index_removed(int index);
    int size() const { return static_cast<int>(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    const std::map<int, Entry>& inq_entries() const { return m_entries; }
    bool operator==(const ColModMap&) const = default;

    // From and to the stored form: records with a key, an index and a
    // reference flag (the drawing file's map chunk). Records with a key or
    // index out of range are left out.
    template <class Record>
    static ColModMap from_entries(const std::vector<Record>& records) {
        ColModMap map;
        for (const Record& r : records) {
            map.set(static_cast<int>(r.key), static_cast<int>(r.index), r.reference);
        }
        return map;
    }
    template <class Record>
    std::vector<Record> to_entries() const {
        std::vector<Record> records;
        for (const auto& [key, e] : m_entries) {
            Record r{};
            r.key = static_cast<std::uint8_t>(key);
            r.index = static_cast<std::uint16_t>(e.index);
            r.reference = e.is_ref;
            records.push_back(r);
        }
        return records;
    }

  private:
    std::map<int, Entry> m_entries;  // ordered by key
};
