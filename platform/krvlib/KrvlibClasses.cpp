// Registers krvlib's persistent classes when the library loads, in a fixed
// order. Each descriptor is a function-local static, so asking for it here is
// safe whatever order the libraries' static initialisers run in.

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVTime.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    KRVObject::inq_class_descriptor_s();
    ClassDescriptor::inq_class_descriptor_s();
    KRVString::inq_class_descriptor_s();
    KRVDate::inq_class_descriptor_s();
    KRVTime::inq_class_descriptor_s();
    KRVDateAndTime::inq_class_descriptor_s();
    KRVError::inq_class_descriptor_s();
    return true;
}();

}  // namespace
