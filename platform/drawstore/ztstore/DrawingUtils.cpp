/*
 * Works on the model keys packed into region colours and on a drawing file's "RefImages" entry. A
 * colour's key (colour >> 8) leads through the colour-model map to an index in the file's "Models"
 * list; inq_model_key follows that path backwards, from a model's folder to its key. Counting and
 * stripping other models both start from that key and share other_model as their test. Both borrow
 * the drawing by id for the length of the call, while the reference-image pair works on a KRVFile
 * alone.
 */
#include "platform/drawstore/ztstore/DrawingUtils.h"

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/drawstore/ztstore/ColModMap.h"
#include "platform/drawstore/ztstore/DefPalTemplate.h"
#include "platform/drawstore/ztstore/Drawing.h"
#include "platform/drawstore/ztstore/DrawingBorrow.h"
#include "platform/drawstore/ztstore/PalTemplatesUsed.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLayerSet.h"
#include "platform/krvlib/ChangeRecorder.h"
#include "platform/krvlib/KRVFile.h"
#include "platform/krvlib/KRVFileReferenceList.h"

namespace {

// Whether colour key t belongs to a model other than the kept one.
bool other_model(const Drawing* d, int t, int kept) {
    if (t == 0 || t == kept) {
        return false;
    }
    return d->inq_templates_used()->inq_template(t) != DefPalTemplate::inq_defpal_template();
}

}  // namespace

int DrawingUtils::inq_model_key(const Drawing* d, const KRVFile& model) {
    if (!d || !d->inq_file() || model.inq_null()) {
        return -1;
    }
    std::unique_ptr<KRVFileReferenceList> models =
        d->inq_file()->inq_reference_list_value("Models");
    if (!models) {
        return -1;
    }
    // The map gives positions in the "Models" list, so an index outside the list is skipped
    // instead of read.
    for (const auto& [key, e] : d->inq_colmod_map()->inq_entries()) {
        if (e.index >= 0 && static_cast<size_t>(e.index) < models->inq_size() &&
            models->inq_at(static_cast<size_t>(e.index)).inq_target().is_same_file(model)) {
            return key;
        }
    }
    return -1;
}

int DrawingUtils::inq_num_other_models(int id, const KRVFile& model) {
    DrawingBorrow d(id);
    if (!d || !d->inq_layers()) {
        return 0;
    }
    const int kept = inq_model_key(d.get(), model);
    std::set<int> others;
    const RegionLayerSet* layers = d->inq_layers();
    for (int l = 0; l < layers->inq_num_layers(); ++l) {
        const RegionLayer* layer = layers->inq_layer(l);
        // Colours that differ only in their low byte share a key: with model key 4, colours
        // 0x0305, 0x0307 and 0x0402 give a count of 1, for key 3.
        for (zt_region r : layer->inq_regions()) {
            const int t = layer->inq_entry(r)->colour >> 8;
            if (other_model(d.get(), t, kept)) {
                others.insert(t);
            }
        }
    }
    return static_cast<int>(others.size());
}

bool DrawingUtils::strip_attributes_except(int id, const KRVFile& model) {
    DrawingBorrow d(id);
    if (!d) {
        return false;
    }
    const int kept = inq_model_key(d.get(), model);
    if (kept < 0) {
        // Without the model, line colours fall back on the default ink.
        d->inq_templates_used4readwrite()->set(1, DefPalTemplate::inq_defpal_template());
    }
    // The key sits above the low byte: kept 3 gives 0x3FF (1023). The fallback 0x1FF is entry 255
    // of key 1, which is why key 1 was set to the default template above.
    const zt_lcolour line_colour = static_cast<zt_lcolour>(kept < 0 ? 0x1FF : ((kept << 8) | 0xFF));
    if (const RegionLayerSet* layers = d->inq_layers()) {
        // A recorder with no manager keeps nothing: the copy has no history.
        ChangeRecorder scratch(nullptr);
        for (int l = 0; l < layers->inq_num_layers(); ++l) {
            const RegionLayer* layer = layers->inq_layer(l);
            // Changes are gathered first and applied in one call per layer, so no region is
            // recoloured while the layer's regions are being walked.
            std::vector<std::pair<zt_region, zt_lcolour>> changes;
            for (zt_region r : layer->inq_regions()) {
                const int t = layer->inq_entry(r)->colour >> 8;
                if (!other_model(d.get(), t, kept)) {
                    continue;
                }
                const zt_lcolour to = l == 0 ? 0 : (l == 1 ? line_colour : 5);
                changes.emplace_back(r, to);
            }
            d->recolour_regions(l, changes, &scratch);
        }
    }
    KRVFile* file = d->inq_file4readwrite();
    std::unique_ptr<KRVFileReferenceList> models =
        file ? file->inq_reference_list_value("Models") : nullptr;
    ColModMap map;
    KRVFileReferenceList kept_models;
    int index = 0;
    bool is_ref = false;
    // A negative index becomes a huge size_t and fails the bounds test too, which leaves both the
    // list and the map empty.
    if (kept >= 0 && models && d->inq_colmod_map()->inq(kept, index, is_ref) &&
        static_cast<size_t>(index) < models->inq_size()) {
        kept_models.add(models->inq_at(static_cast<size_t>(index)));
        // The key stays, so kept colours need no rewriting, but the index becomes 0 because the
        // new list has one entry: a model at index 2 of three moves to 0.
        map.set(kept, 0, is_ref);
    }
    if (file) {
        file->set_reference_list_value("Models", kept_models);
    }
    d->set_colmod_map(map);
    d->set_dirty(true);
    return true;
}

KRVString DrawingUtils::inq_ref_image(const KRVFile& drawing_file) {
    std::unique_ptr<KRVFileReferenceList> refs = drawing_file.inq_reference_list_value("RefImages");
    KRVString found;
    if (refs) {
        // The loop runs on after a hit, so of the targets A, null, B the answer is B.
        for (const KRVFileReference& r : *refs) {
            if (!r.inq_target().inq_null()) {
                found = r.inq_target().inq_universal_path();
            }
        }
    }
    return found;
}

void DrawingUtils::set_ref_image(KRVFile& drawing_file, const KRVString& path) {
    if (path.is_null()) {
        drawing_file.remove_value("RefImages");
        return;
    }
    KRVFileReferenceList refs;
    refs.add(KRVFileReference(drawing_file, KRVFile(path, false, false), "RefImages"));
    drawing_file.set_reference_list_value("RefImages", refs);
}
