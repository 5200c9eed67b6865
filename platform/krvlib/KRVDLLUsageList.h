#pragma once
// KRVDLLUsageList: the libraries that the objects of a document come from.
//
// A scene records, at every save, the class of each node its graph uses and
// the plug-in library that provides it ("DLLUsage" in the scene folder), so
// that a tool can tell which plug-ins a scene needs without reading its
// graph. Each class is listed once, in the order first recorded, with the
// number of objects of it recorded; classes built into the suite have an
// empty library name.
//
// Stream form: the count of entries (int), then for each entry its class name
// (string), its library (string) and its use count (int).

#include <string>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class KRVDLLUsageList : public KRVObject {
  public:
    KRVDLLUsageList() = default;
    explicit KRVDLLUsageList(KRVIStream& is);
    ~KRVDLLUsageList() override;

    KRV_DECLARE_PERSISTENT(KRVDLLUsageList)
    void storer(KRVOStream& os) override;

    // Records the class of obj and the library that provides it. Null, or
    // an object without a class descriptor, is ignored.
    void record_object_usage(KRVObject* obj);

    int inq_count() const { return static_cast<int>(m_entries.size()); }
    // The entry at index; empty texts and 0 when index is out of range.
    std::string inq_class_name(int index) const;
    std::string inq_library(int index) const;
    int inq_uses(int index) const;
    // The distinct non-empty library names, in the order first recorded.
    std::vector<std::string> inq_libraries() const;

  private:
    struct Entry {
        std::string class_name;
        std::string library;
        int uses = 0;
    };
    const Entry* entry_at(int index) const;

    std::vector<Entry> m_entries;
};
