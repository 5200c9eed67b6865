/*
 * Registers the image node types and the generic image operations by turning tables into
 * descriptors. Both constructors clear the delegate, run init() to add the descriptors, and then
 * hand over to the base class's setup step. init() works through two tables of node types with the
 * card base's record requested between them, and ends with init_generic(), which builds its table
 * at compile-time indices. For each entry the class is also told which record to answer with, so a
 * repeated run keeps the records already registered.
 */
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"

#include <array>
#include <cstddef>
#include <utility>

#include "compositor/affine/CNodeCameraRotate.h"
#include "compositor/affine/CNodeCameraSize.h"
#include "compositor/affine/CNodeCameraTranslate.h"
#include "compositor/core/CDataImage.h"
#include "compositor/core/CNodeDescriptor.h"
#include "compositor/core/CNodeGenericOpDescriptor.h"
#include "compositor/imagenodes/CNodeImageAffineOp.h"
#include "compositor/imagenodes/CNodeRasterImage.h"
#include "compositor/imagenodes/CNodeRostrum.h"
#include "compositor/imagenodes/CNodeScreen.h"
#include "compositor/imagenodes/CNodeScreenBase.h"
#include "platform/krvlib/ClassManager.h"

namespace {

constexpr int image_type = 100;
// Categories: the output node's own, "Position" and "Image".
constexpr int output_category = 1;
constexpr int position_category = 10;
constexpr int image_category = 30;

// One node type's registration data. row() fills it by position, so the field order here and the
// braces there must change together.
struct ImageType {
    const char* class_name;
    const char* base_name;
    KRVReader reader;
    int version;
    const char* user_name;
    int category;
    bool hidden;
    int n_inputs;
    CNodeFactory factory;
    void (*set_record)(const ClassDescriptor*);
};

// Takes the three static functions from C. A class without its own version of one would silently
// supply the one it inherits, so each node class must declare all three.
template <class C>
ImageType row(const char* class_name, const char* base_name, int version, const char* user,
              int category, bool hidden, int n_inputs) {
    return {class_name, base_name, &C::reader, version,        user,
            category,   hidden,    n_inputs,   &C::new_node_s, &C::set_class_descriptor_s};
}

struct GenericType {
    const char* class_name;
    const char* node_type;
    KRVReader reader;
    CNodeOpFactory factory;
    void (*set_record)(const ClassDescriptor*);
};

// Expands to one entry per index. Index 0, for example, joins the names in image_affine_ops[0]
// with the functions of the CNodeImageAffineOp instance for enumerator value 0, so that table and
// the enum must keep the same order.
template <std::size_t... I>
std::array<GenericType, sizeof...(I)> generic_types(std::index_sequence<I...>) {
    return {
        GenericType{image_affine_ops[I].class_name, image_affine_ops[I].node_type,
                    &CNodeImageAffineOp<static_cast<ImageAffineOp>(I)>::reader,
                    &CNodeImageAffineOp<static_cast<ImageAffineOp>(I)>::new_nodeop_s,
                    &CNodeImageAffineOp<static_cast<ImageAffineOp>(I)>::set_class_descriptor_s}...};
}

// The record registered under name, or the new one when there is none.
const ClassDescriptor* registered_or(const char* name, const ClassDescriptor* made) {
    const ClassDescriptor* found = ClassManager::inq_main()->find_cd_for(name);
    return found != nullptr ? found : made;
}

}  // namespace

CNodeImageDLLInitialiser::CNodeImageDLLInitialiser() {
    m_delegate = nullptr;
    // The descriptors have to be added before the setup call that follows.
    init();
    static_link_setup();
}

CNodeImageDLLInitialiser::CNodeImageDLLInitialiser(ClassManager* manager) {
    m_delegate = nullptr;
    init();
    setup(manager);
}

CNodeImageDLLInitialiser::~CNodeImageDLLInitialiser() = default;

void CNodeImageDLLInitialiser::init() {
    // Called for its effect alone; the result is dropped. It comes ahead of the descriptors that
    // name the image data type.
    CDataImage::inq_desc_s();
    const ImageType before_cards[] = {
        row<CNodeRostrum>("CNodeRostrum", "DWNode", 94, "Output", output_category, true, 1),
        row<CNodeRasterImage>("CNodeRasterImage", "DWNode", 95, "BG/OL", image_category, false, 0),
    };
    const ImageType after_base[] = {
        row<CNodeScreen>("CNodeScreen", "CNodeScreenBase", -1, "Color Card", image_category, false,
                         0),
        row<CNodeCameraTranslate>("CNodeCameraTranslate", "CNodeTranslate", -1, "Camera Move",
                                  position_category, true, 1),
        row<CNodeCameraRotate>("CNodeCameraRotate", "CNodeAffineTransform", 95, "Camera Rotate",
                               position_category, true, 1),
        row<CNodeCameraSize>("CNodeCameraSize", "CNodeAffineTransform", 95, "Camera Size",
                             position_category, true, 1),
    };
    auto register_rows = [this](const ImageType* rows, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            const ImageType& t = rows[i];
            auto* desc = new CNodeDescriptor(t.class_name, t.base_name, t.reader, t.version,
                                             nullptr, t.user_name, t.category, t.hidden, t.n_inputs,
                                             1, image_type, t.factory);
            add(desc);
            // Runs after add(), so a record already held under this name wins over desc; desc
            // itself is used when the lookup finds nothing.
            t.set_record(registered_or(t.class_name, desc));
        }
    };
    register_rows(before_cards, std::size(before_cards));
    // The card base is no node type: a plain record, never offered.
    CNodeScreenBase::inq_class_descriptor_s();
    // CNodeScreen names CNodeScreenBase as its base, which is why its row waits for this second
    // batch.
    register_rows(after_base, std::size(after_base));
    init_generic();
}

void CNodeImageDLLInitialiser::init_generic() {
    // The length comes from ImageAffineOp::count, so count must stay the last enumerator and
    // image_affine_ops needs a row for each one before it.
    const auto table =
        generic_types(std::make_index_sequence<static_cast<std::size_t>(ImageAffineOp::count)>());
    for (const GenericType& g : table) {
        // A generic descriptor attaches itself to its node type when made, so
        // a second initialiser would attach the pairing twice: keep the first.
        if (const ClassDescriptor* found = ClassManager::inq_main()->find_cd_for(g.class_name)) {
            // The class still needs its record here, even though no new descriptor is made.
            g.set_record(found);
            continue;
        }
        auto* desc =
            new CNodeGenericOpDescriptor(g.class_name, "CNodeGenericOp", g.reader, -1, nullptr,
                                         KRVString(g.node_type), image_type, g.factory);
        add(desc);
        g.set_record(registered_or(g.class_name, desc));
    }
}
