// Registers the cover sheet's persistent classes when orvanestore loads, in
// a fixed order (see scene/SceneClasses.cpp).

#include "coversheet/Approval.h"
#include "coversheet/CoverSheet.h"
#include "coversheet/KRVCamera.h"
#include "coversheet/KRVFieldChart.h"
#include "coversheet/TrimmedXSheetConverter.h"

namespace {

[[maybe_unused]] const bool registered = [] {
    CoverSheet::inq_class_descriptor_s();
    Approval::inq_class_descriptor_s();
    KRVCamera::inq_class_descriptor_s();
    KRVFieldChart::inq_class_descriptor_s();
    TrimmedXSheetConverter::inq_class_descriptor_s();
    return true;
}();

}  // namespace
