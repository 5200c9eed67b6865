// Registers krvlib's persistent classes when the library loads, in a fixed
// order. Each descriptor is a function-local static, so asking for it here is
// safe whatever order the libraries' static initialisers run in.

#include "platform/krvlib/BoundingBox.h"
#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/IntBBox.h"
#include "platform/krvlib/IntRect.h"
#include "platform/krvlib/IntVector2.h"
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVDLLUsageList.h"
#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVDateAndTime.h"
#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVRectangle.h"
#include "platform/krvlib/KRVString.h"
#include "platform/krvlib/KRVTime.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/krvlib/Matrix44.h"
#include "platform/krvlib/NameKeyDictionary.h"
#include "platform/krvlib/NumberedList.h"
#include "platform/krvlib/ScaleVector2.h"
#include "platform/krvlib/Vector.h"
#include "platform/krvlib/Vector2.h"
#include "platform/krvlib/Vector3.h"
#include "platform/krvlib/Vector4.h"
#include "platform/krvlib/Zoom2.h"

namespace {

// The lambda runs once, when this constant is initialised as the library loads. The unnamed
// namespace keeps the name private to this source, and maybe_unused silences the warning that
// nothing reads it. A new persistent class of this library needs its header included above and a
// call in this list.
[[maybe_unused]] const bool registered = [] {
    // The descriptors these calls answer are dropped; asking is what counts, because a
    // function-local static is built the first time control reaches it. KRVObject, the base of the
    // matrix classes below, goes first.
    KRVObject::inq_class_descriptor_s();
    ClassDescriptor::inq_class_descriptor_s();
    KRVString::inq_class_descriptor_s();
    Vector2::inq_class_descriptor_s();
    Vector3::inq_class_descriptor_s();
    Vector4::inq_class_descriptor_s();
    Vector::inq_class_descriptor_s();
    IntVector2::inq_class_descriptor_s();
    Matrix33::inq_class_descriptor_s();
    Matrix44::inq_class_descriptor_s();
    KRVRectangle::inq_class_descriptor_s();
    BoundingBox::inq_class_descriptor_s();
    IntRect::inq_class_descriptor_s();
    IntBBox::inq_class_descriptor_s();
    KRVColour::inq_class_descriptor_s();
    ScaleVector2::inq_class_descriptor_s();
    Zoom2::inq_class_descriptor_s();
    KRVLinkedList::inq_class_descriptor_s();
    NumberedList::inq_class_descriptor_s();
    NameKeyDictionary::inq_class_descriptor_s();
    KRVDate::inq_class_descriptor_s();
    KRVTime::inq_class_descriptor_s();
    KRVDateAndTime::inq_class_descriptor_s();
    KRVError::inq_class_descriptor_s();
    KRVDLLUsageList::inq_class_descriptor_s();
    // The value tells nobody anything: it gives the constant an initialiser, and running that
    // initialiser is what makes the calls above happen.
    return true;
}();

}  // namespace
