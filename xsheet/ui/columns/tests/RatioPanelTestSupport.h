#pragma once
// A sheet with a column "V" of numeric tracks, optionally inside a scene
// whose start trim is given (through installed fake scene services), and the
// test harness that scripts dialogs and alerts: what the ratio panel and the
// colour and motion-data tests work on.

#include <string>
#include <vector>

#include "platform/krvlib/KRVScriptedUIServices.h"
#include "platform/krvlib/KRVString.h"
#include "platform/panelkit/KRVAppTestHarness_qt.h"
#include "xsheet/model/BaseNumericCellData.h"
#include "xsheet/model/NumericKeyCell.h"
#include "xsheet/model/NumericSubColumn.h"
#include "xsheet/model/XSheetSceneServices.h"
#include "xsheet/ui/columns/DisplayNumericSubColumn.h"
#include "xsheet/ui/tests/PointerToolTestSupport.h"

// Scene services that know only the start trim.
class TrimOnlySceneServices : public XSheetSceneServices {
  public:
    explicit TrimOnlySceneServices(int start) : start(start) { install(this); }
    ~TrimOnlySceneServices() override { install(nullptr); }
    bool inq_trimmed_frame_nu(KRVScene*, int frame, int* trimmed) override {
        *trimmed = frame - start;
        return true;
    }
    RasterAsset* create_and_add_raster_asset(KRVScene*, const KRVString&) override {
        return nullptr;
    }
    RasterAsset* lookup_raster_asset(KRVScene*, long) override { return nullptr; }
    long inq_tag(RasterAsset*) override { return 0; }
    KRVString inq_local_path(RasterAsset*) override { return KRVString(); }
    KRVString inq_user_name(RasterAsset*) override { return KRVString(); }
    void set_used_flag(RasterAsset*, bool) override {}
    bool inq_has_changed(RasterAsset*) override { return false; }
    void set_has_changed(RasterAsset*, bool) override {}
    bool check_for_lost_file(RasterAsset*) override { return false; }

    int start;
};

// A token the services never look into.
inline KRVScene* token_scene() {
    static int token = 0;
    return reinterpret_cast<KRVScene*>(&token);
}

struct TrackSheet : ToolSheet {
    explicit TrackSheet(int length = 40, KRVScene* scene = nullptr)
        : ToolSheet(length, portable, scene) {
        numbers = new Column();
        numbers->init_after_construction();
        numbers->set_header_text("V");
        sheet->add_column(numbers, nullptr);
        display->update_display_columns();
    }

    // track (unit unit) named name in column into (V by default).
    template <typename T>
    T* add(T* track, const char* name, int unit = 6, Column* into = nullptr) {
        track->init_after_construction();
        track->set_unit_type(unit);
        track->set_header_text(name);
        (into ? into : numbers)->add_sub_column(track, nullptr);
        refresh();
        return track;
    }
    NumericKeyCell* key_at(NumericSubColumn* track, int frame, std::vector<double> values) {
        auto* key = static_cast<NumericKeyCell*>(track->make_key(frame));
        auto* data = static_cast<BaseNumericCellData*>(key->inq_data());
        for (size_t i = 0; i < values.size(); ++i) {
            data->set_element(static_cast<int>(i), values[i]);
        }
        refresh();
        return key;
    }
    void refresh() {
        display->update_display_columns();
        display->install_contents();
        display->recalc_column_positions_and_width();
    }
    static double value_of(KeyCell* key, int element = 0) {
        return static_cast<BaseNumericCellData*>(key->inq_data())->inq_element(element);
    }
    std::vector<std::string> alerts() {
        std::vector<std::string> out;
        for (const auto& q : harness.ui().inq_questions()) {
            if (q.kind == KRVScriptedUIServices::Kind::alert) {
                out.push_back(q.message.str());
            }
        }
        return out;
    }

    KRVAppTestHarness harness;
    Column* numbers = nullptr;
};
