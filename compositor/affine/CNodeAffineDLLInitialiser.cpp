/*
 * Builds a node type descriptor for each affine node class from one table and gives the class the
 * record it will answer with. Both constructors run init first, so the descriptors have been added
 * before static_link_setup or setup is called. A further affine type needs a row in the table and
 * a class with a static reader, factory and record setter.
 */
#include "compositor/affine/CNodeAffineDLLInitialiser.h"

#include "compositor/affine/CNodeCamera.h"
#include "compositor/affine/CNodeEWTranslate.h"
#include "compositor/affine/CNodeHorFlip.h"
#include "compositor/affine/CNodeNSTranslate.h"
#include "compositor/affine/CNodeRotate.h"
#include "compositor/affine/CNodeScale.h"
#include "compositor/affine/CNodeShearTransform.h"
#include "compositor/affine/CNodeTransform.h"
#include "compositor/affine/CNodeTranslate.h"
#include "compositor/affine/CNodeVerFlip.h"
#include "compositor/affine/CNodeXScale.h"
#include "compositor/affine/CNodeXYScale.h"
#include "compositor/affine/CNodeYScale.h"
#include "compositor/core/CNodeDescriptor.h"
#include "platform/krvlib/ClassManager.h"

namespace {

// Category "Position"; data type 2: whatever the connected input carries.
constexpr int position_category = 10;
constexpr int follows_input = 2;

// One table row: the values that go into a descriptor, and static functions of the node class.
// Through set_record the loop in init can hand over a record without knowing the class.
struct AffineType {
    const char* class_name;
    const char* base_name;
    KRVReader reader;
    int version;
    const char* user_name;
    CNodeFactory factory;
    void (*set_record)(const ClassDescriptor*);
};

// The functions come from C, but the names are plain strings the compiler cannot check against it:
// a row naming one class and instantiated with another would still compile and mix up their
// records.
template <class C>
AffineType row(const char* class_name, const char* base_name, int version, const char* user) {
    return {class_name,
            base_name,
            &C::reader,
            version,
            user,
            &C::new_node_s,
            &C::set_class_descriptor_s};
}

}  // namespace

CNodeAffineDLLInitialiser::CNodeAffineDLLInitialiser() {
    init();
    static_link_setup();
}

CNodeAffineDLLInitialiser::CNodeAffineDLLInitialiser(ClassManager* manager) {
    init();
    setup(manager);
}

CNodeAffineDLLInitialiser::~CNodeAffineDLLInitialiser() = default;

void CNodeAffineDLLInitialiser::init() {
    const AffineType table[] = {
        row<CNodeTransform>("CNodeTransform", "CNodeAffineTransform", -1, "Transform"),
        row<CNodeCamera>("CNodeCamera", "CNodeAffineTransform", 95, "Camera"),
        row<CNodeTranslate>("CNodeTranslate", "CNodeAffineTransform", 95, "Move"),
        row<CNodeNSTranslate>("CNodeNSTranslate", "CNodeTranslate", -1, "N/S Move"),
        row<CNodeEWTranslate>("CNodeEWTranslate", "CNodeTranslate", -1, "E/W Move"),
        row<CNodeRotate>("CNodeRotate", "CNodeAffineTransform", 95, "Rotate"),
        row<CNodeScale>("CNodeScale", "CNodeAffineTransform", 95, "Scale"),
        row<CNodeXScale>("CNodeXScale", "CNodeAffineTransform", -1, "XScale"),
        row<CNodeYScale>("CNodeYScale", "CNodeAffineTransform", -1, "YScale"),
        row<CNodeXYScale>("CNodeXYScale", "CNodeAffineTransform", -1, "XYScale"),
        row<CNodeHorFlip>("CNodeHorFlip", "CNodeAffineTransform", -1, "E/W Flip"),
        row<CNodeVerFlip>("CNodeVerFlip", "CNodeAffineTransform", -1, "N/S Flip"),
        row<CNodeShearTransform>("CNodeShearTransform", "CNodeAffineTransform", -1,
                                 "Shear Transform"),
    };
    for (const AffineType& t : table) {
        auto* desc = new CNodeDescriptor(t.class_name, t.base_name, t.reader, t.version, nullptr,
                                         t.user_name, position_category, false, 1, 1, follows_input,
                                         t.factory);
        add(desc);
        // The lookup decides which record the class gets: if the main registry already has
        // CNodeRotate, found is that earlier record and CNodeRotate takes it; if it has none,
        // found is null and desc is used.
        const ClassDescriptor* found = ClassManager::inq_main()->find_cd_for(t.class_name);
        t.set_record(found != nullptr ? found : desc);
    }
}
