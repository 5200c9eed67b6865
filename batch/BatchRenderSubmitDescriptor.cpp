/*
 * Ties a submitter class's record to the function that makes its objects. A descriptor built from
 * a stream starts with a null factory, so new_batchrendersubmit loads the plug-in on demand, and
 * setup_func_refs_from can copy the factory from another descriptor.
 */
#include "batch/BatchRenderSubmitDescriptor.h"

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"

KRV_DEFINE_PERSISTENT(BatchRenderSubmitDescriptor, "ClassDescriptor", -1)

BatchRenderSubmitDescriptor::BatchRenderSubmitDescriptor(const char* class_name,
                                                         const char* base_name, KRVReader reader,
                                                         int version, ClassManager* manager,
                                                         Factory factory)
    : ClassDescriptor(class_name, base_name, reader, version, manager), m_factory(factory) {}

BatchRenderSubmitDescriptor::BatchRenderSubmitDescriptor(KRVIStream& is) : ClassDescriptor(is) {}

BatchRenderSubmitDescriptor::~BatchRenderSubmitDescriptor() = default;

void BatchRenderSubmitDescriptor::storer(KRVOStream& os) {
    ClassDescriptor::storer(os);
}

void BatchRenderSubmitDescriptor::setup_func_refs_from(const ClassDescriptor* other) {
    ClassDescriptor::setup_func_refs_from(other);
    // When other is a plain ClassDescriptor the cast gives null and the present factory stays as
    // it was.
    if (const auto* same = dynamic_cast<const BatchRenderSubmitDescriptor*>(other)) {
        m_factory = same->m_factory;
    }
}

BatchRenderSubmit* BatchRenderSubmitDescriptor::new_batchrendersubmit() {
    if (m_factory == nullptr) {
        load_dll();
    }
    // Tested again because loading may leave the factory null, and calling through a null pointer
    // would crash.
    if (m_factory == nullptr) {
        KRV_REPORT_ERROR() << "Can not make new BatchRenderSubmit (null function): "
                           << inq_class_name() << ".\n";
        return nullptr;
    }
    return m_factory();
}
