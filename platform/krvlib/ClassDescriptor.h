#pragma once
// ClassDescriptor: the run-time record of a persistent class.
//
// Holds the class name, the registered base class name, the reader that
// makes an object of the class from a stream, the class version (-1 when
// unversioned) and the plug-in library that provides the class (empty for
// the suite's own libraries). Descriptors are themselves persistent: one read
// from a stream carries names and version but no reader until load_dll()
// finds the live registration of the same name.

#include <string>

#include "platform/krvlib/KRVObject.h"

class ClassManager;

using KRVReader = KRVObject* (*)(KRVIStream&);

class ClassDescriptor : public KRVObject {
  public:
    // Registers itself with manager when one is given. A second descriptor
    // under a registered name is not registered (the first one stays); the
    // manager keeps it aside so load_dll() can still copy its functions.
    ClassDescriptor(const char* class_name, const char* base_name, KRVReader reader, int version,
                    ClassManager* manager);
    explicit ClassDescriptor(KRVIStream& is);
    ClassDescriptor(const ClassDescriptor&) = delete;
    ClassDescriptor& operator=(const ClassDescriptor&) = delete;
    ~ClassDescriptor() override;

    void storer(KRVOStream& os) override;
    const ClassDescriptor* inq_class_descriptor() const override;
    static const ClassDescriptor* inq_class_descriptor_s();
    static KRVObject* reader(KRVIStream& is);

    const char* inq_class_name() const { return m_class_name.c_str(); }
    const char* inq_base_name() const { return m_base_name.c_str(); }
    KRVReader inq_reader() const { return m_reader; }
    // The plug-in file name that provides the class; empty for built-in classes.
    const std::string& inq_library() const { return m_library; }
    ClassManager* inq_manager() const { return m_manager; }

    // The registered version; -1 for unversioned classes.
    virtual int inq_version() const;
    // True when this class is name, or its base chain reaches name. The chain
    // is followed through the registry as far as it goes, so a base name that
    // no class registers still counts.
    bool is_subclass_of(const char* name) const;
    // Gives this descriptor its functions from the live registration of the
    // same class name, loading the providing plug-in first when no live one
    // is registered. False when none can be found.
    bool load_dll();
    // Copies the functions (reader, and in subclasses their factories) of a
    // live descriptor of the same class. Called by the registry and load_dll().
    virtual void setup_func_refs_from(const ClassDescriptor* other);
    // Called by the registry when this descriptor becomes the registered one
    // for its name through ClassManager::register_descriptor().
    virtual void did_load();

    // Used by the registry.
    void set_manager(ClassManager* manager) { m_manager = manager; }

  private:
    std::string m_class_name;
    std::string m_base_name;
    KRVReader m_reader = nullptr;
    int m_version = -1;
    std::string m_library;
    ClassManager* m_manager = nullptr;
};
