#pragma once
// BatchRenderSubmitDescriptor: the class record of a batch-render submitter,
// with the factory that makes one. A plug-in makes one for its submitter
// class when it loads. A descriptor read from a stream has no factory until
// the providing plug-in is loaded.

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVPersistence.h"

class BatchRenderSubmit;

class BatchRenderSubmitDescriptor : public ClassDescriptor {
  public:
    using Factory = BatchRenderSubmit* (*)();

    BatchRenderSubmitDescriptor(const char* class_name, const char* base_name, KRVReader reader,
                                int version, ClassManager* manager, Factory factory);
    explicit BatchRenderSubmitDescriptor(KRVIStream& is);
    ~BatchRenderSubmitDescriptor() override;

    KRV_DECLARE_PERSISTENT(BatchRenderSubmitDescriptor)
    void storer(KRVOStream& os) override;

    // The base's, then the factory of other (a descriptor of the same class).
    void setup_func_refs_from(const ClassDescriptor* other) override;

    // A new submitter, loading the providing plug-in first when the factory
    // is missing. Null, with an error line, when it is still missing.
    BatchRenderSubmit* new_batchrendersubmit();

    Factory inq_factory() const { return m_factory; }

  private:
    Factory m_factory = nullptr;
};
