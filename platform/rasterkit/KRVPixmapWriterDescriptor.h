#pragma once
// KRVPixmapWriterDescriptor: the class record of an image writer, found in
// the class registry by the writer's class name ("TiffWriter" and so on),
// with the factory that makes a writer for a variant of its format.

#include "platform/krvlib/ClassDescriptor.h"

class KRVPixmapWriter;

class KRVPixmapWriterDescriptor : public ClassDescriptor {
  public:
    using Factory = KRVPixmapWriter* (*)(int variant);

    KRVPixmapWriterDescriptor(const char* class_name, const char* base_name, Factory factory,
                              int version, ClassManager* manager);
    ~KRVPixmapWriterDescriptor() override;

    // A new writer (the caller owns it) for the variant; null only when this
    // record has no factory (the abstract base). A writer made for a variant
    // its format does not know fails every write with failure type 5.
    KRVPixmapWriter* new_writer(int variant) const;
    Factory inq_factory() const { return m_factory; }

    // The writer record registered under name in the main registry; null
    // when there is none or the class of that name is not a writer.
    static const KRVPixmapWriterDescriptor* find(const char* name);

    void setup_func_refs_from(const ClassDescriptor* other) override;

  private:
    Factory m_factory = nullptr;
};
