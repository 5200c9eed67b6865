// Fuzz target: any bytes read as an exposure-sheet part ("XSheet").
// Reading must end in a sheet or an error state, never a fault; a sheet that
// reads completes loading, answers queries over its frames and writes back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVLinkedList.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheet.h"

// Leak checks are off, as for every target (scripts/fuzz.sh): an object that a
// damaged stream places only where nothing owns it (a link that is read and
// not kept) cannot be freed safely, since later items may refer to it. This
// also silences the report at exit, which -detect_leaks=0 leaves on.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KRVIStream is(data, size);
    std::unique_ptr<XSheet> sheet(XSheet::read_owned_from(is));
    if (sheet == nullptr || is.inq_error_state() != 0) {
        return 0;
    }
    sheet->load_finished_with_abort(nullptr);
    sheet->convert_ratioed_columns();
    int first = 0;
    int last = 0;
    sheet->inq_key_range(&first, &last);
    int frames = std::min(sheet->inq_scene_length(), 64);
    std::unique_ptr<KRVLinkedList> tracks(sheet->inq_deep_sub_column_list());
    for (KRVObject* obj : *tracks) {
        auto* sub = static_cast<SubColumn*>(obj);
        for (int f = 1; f <= frames; ++f) {
            sub->inq_cell(f);
            sub->inq_celltype(f);
            if (auto* numeric = dynamic_cast<NumericSubColumn*>(sub)) {
                numeric->inq_value(f);
            }
        }
        sub->inq_header_path();
    }
    BinOStream os;
    os.insert_with_class_hdr(sheet.get());
    os.close_stream();
    return 0;
}
