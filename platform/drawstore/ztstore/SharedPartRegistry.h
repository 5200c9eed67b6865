#pragma once
// SharedPartRegistry: the parts of colour models loaded in the process
// (arrangements, palettes), one object per file whatever the spelling of its
// path, each with a count of the references handed out. A part leaves the
// registry, and is deleted, when its last reference is given back.
#include <map>
#include <string>

template <class T>
class SharedPartRegistry {
  public:
    // The part shared under key, null when none.
    T* find(const std::string& key) const {
        auto it = m_parts.find(key);
        return it == m_parts.end() ? nullptr : it->second.part;
    }
    bool contains(const T* part) const { return locate(part) != m_parts.end(); }
    // Shares part under key with count references; false when the key or the
    // part is taken already.
    bool add(const std::string& key, T* part, int count) {
        if (part == nullptr || contains(part)) {
            return false;
        }
        return m_parts.emplace(key, Entry{part, count}).second;
    }
    // One more reference; false for a part that is not shared.
    bool retain(const T* part) {
        auto it = locate(part);
        if (it == m_parts.end()) {
            return false;
        }
        ++it->second.count;
        return true;
    }
    // One reference less; with the last, the part leaves and is answered so
    // the caller deletes it. Null otherwise.
    T* release(const T* part) {
        auto it = locate(part);
        if (it == m_parts.end() || --it->second.count > 0) {
            return nullptr;
        }
        T* gone = it->second.part;
        m_parts.erase(it);
        return gone;
    }
    // Forgets part without deleting it (it is being deleted by its owner).
    void forget(const T* part) {
        auto it = locate(part);
        if (it != m_parts.end()) {
            m_parts.erase(it);
        }
    }
    int count_of(const std::string& key) const {
        auto it = m_parts.find(key);
        return it == m_parts.end() ? -1 : it->second.count;
    }
    int size() const { return static_cast<int>(m_parts.size()); }

  private:
    struct Entry {
        T* part;
        int count;
    };
    typename std::map<std::string, Entry>::const_iterator locate(const T* part) const {
        for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
            if (it->second.part == part) {
                return it;
            }
        }
        return m_parts.end();
    }
    typename std::map<std::string, Entry>::iterator locate(const T* part) {
        for (auto it = m_parts.begin(); it != m_parts.end(); ++it) {
            if (it->second.part == part) {
                return it;
            }
        }
        return m_parts.end();
    }

    std::map<std::string, Entry> m_parts;
};
