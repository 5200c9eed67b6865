#pragma once
// Writers of numeric tracks in the layout of versions 119 to 126, with
// their column-ratio flag and data, for tests of older streams.

#include <functional>
#include <memory>

#include "platform/krvlib/BinOStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/Vector.h"
#include "xsheet/model/NormalNumericColumnPolicy.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/RatioColumnData.h"
#include "xsheet/model/tests/LegacyWriter.h"

namespace old_tracks {
// The SubColumn part of an empty detached track.
inline void write_track_part(KRVOStream& os, long label) {
    // No key cells, no header cells, no column; label, next key label 1,
    // display flags 0.
    os << 0 << 0;
    os.insert_with_class_hdr(nullptr);
    os << label << 1L << 0;
}

// A one-element numeric track in the layout of versions 119 to 126, with
// its column-ratio flag and data (written by `ratio`, given the track).
inline std::unique_ptr<LegacyWriter> old_numeric(
    long label, int flag, std::function<void(KRVOStream&, LegacyWriter*)> ratio) {
    // The stream knows objects by address: each track's policy lives as long
    // as the track's writer.
    auto policy = std::make_shared<std::unique_ptr<LegacyWriter>>();
    return std::make_unique<LegacyWriter>(
        NumericSubColumn::inq_class_descriptor_s(),
        [label, flag, ratio, policy](KRVOStream& o, LegacyWriter* self) {
            write_track_part(o, label);
            Vector min{-1e10};
            Vector max{1e10};
            Vector def{0.0};
            o.insert_without_class_hdr(&min);
            o.insert_without_class_hdr(&max);
            o << 1 << 2 << 1;
            o << flag;
            if (ratio) {
                ratio(o, self);
            } else {
                o.insert_with_class_hdr(nullptr);
            }
            o.insert_without_class_hdr(&def);
            *policy = std::make_unique<LegacyWriter>(
                NormalNumericColumnPolicy::inq_class_descriptor_s(),
                [self](KRVOStream& p, LegacyWriter*) { p.insert_with_class_hdr(self); });
            o.insert_with_class_hdr(policy->get());
        });
}

// Writes, as version 126 did, a source track (label 7) and a target track
// (label 8) whose column ratio reads add + mult x source. False when the
// stream could not be closed.
inline bool write_ratioed_pair_v126(BinOStream& os, double add, double mult) {
    os.claim_sys_version_for_tests(126);
    std::unique_ptr<LegacyWriter> source_w = old_numeric(7, 0, nullptr);
    LegacyWriter* source_ref = source_w.get();
    std::unique_ptr<LegacyWriter> ratio_data;
    std::unique_ptr<LegacyWriter> target_w =
        old_numeric(8, 1, [&](KRVOStream& o, LegacyWriter* self) {
            ratio_data = std::make_unique<LegacyWriter>(RatioColumnData::inq_class_descriptor_s(),
                                                        [&, self](KRVOStream& d, LegacyWriter*) {
                                                            d << add << mult;
                                                            d.insert_with_class_hdr(self);
                                                            d.insert_with_class_hdr(source_ref);
                                                        });
            o.insert_with_class_hdr(ratio_data.get());
        });
    os.insert_with_class_hdr(source_w.get());
    os.insert_with_class_hdr(target_w.get());
    return os.close_stream();
}

}  // namespace old_tracks
