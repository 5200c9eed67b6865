// Registers the batch-render interface's persistent classes when the library
// loads.

#include "batch/BatchRenderSubmit.h"
#include "batch/BatchRenderSubmitDescriptor.h"
#include "batch/BatchSceneInfo.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    BatchSceneInfo::inq_class_descriptor_s();
    BatchRenderSubmit::inq_class_descriptor_s();
    BatchRenderSubmitDescriptor::inq_class_descriptor_s();
    return true;
}();

}  // namespace
