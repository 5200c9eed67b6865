/*
 * Keeps three references to one image in step: its file name, its asset tag and the asset itself.
 * The central step, setup_assets, finds or creates the asset in the key's scene from the tag or
 * the name, then refreshes the others from it. An asset already set ends that step at once, so
 * callers wanting a new lookup clear the asset and tag first and update the cell's text
 * afterwards. Without installed services no asset is resolved.
 */
#include "xsheet/model/RasterSeqCellData.h"

#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVStringList.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/SubColumn.h"
#include "xsheet/model/XSheet.h"
#include "xsheet/model/XSheetSceneServices.h"

KRV_DEFINE_PERSISTENT(RasterSeqCellData, "DopingCellData", 97)

const ClassDescriptor* RasterSeqCellData::inq_doping_class_descriptor_s() {
    // No class of its own, only the link in the chain of base names: without
    // it the data would not count as cell data, and every key holding it
    // would fail to read.
    static ClassDescriptor cd("DopingCellData", "CellData", nullptr, -1, ClassManager::inq_main());
    return &cd;
}

RasterSeqCellData::RasterSeqCellData(BaseCell* cell) : CellData(cell) {}

RasterSeqCellData::RasterSeqCellData(const RasterSeqCellData* source)
    : CellData(source), m_tag(source->m_tag), m_asset(source->m_asset) {
    // The name is owned by each object and so is copied, while the asset pointer is shared, as
    // this class does not own the asset.
    if (source->m_file_name) {
        m_file_name = std::make_unique<KRVString>(*source->m_file_name);
    }
}

RasterSeqCellData::RasterSeqCellData(KRVIStream& is) : CellData(is) {
    is >> m_tag;
    // An older stream has no name object here, and reading one would consume data that belongs to
    // whatever follows.
    if (is.inq_version() >= file_name_since_version) {
        m_file_name.reset(KRVString::read_owned_from(is));
    }
}

RasterSeqCellData::~RasterSeqCellData() = default;

void RasterSeqCellData::storer(KRVOStream& os) {
    CellData::storer(os);
    os << m_tag;
    os.insert_with_class_hdr(m_file_name.get());
}

CellData* RasterSeqCellData::duplicate() const {
    return new RasterSeqCellData(this);
}

bool RasterSeqCellData::load_finished_with_abort() {
    // Passing false keeps a file replaced since the last save from marking the cell as needing
    // saving merely because it was loaded.
    setup_assets(false);
    if (CellData::load_finished_with_abort()) {
        return true;
    }
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    return m_asset != nullptr && services != nullptr && services->check_for_lost_file(m_asset);
}

void RasterSeqCellData::set_file_name(const KRVString& name) {
    m_file_name = std::make_unique<KRVString>(name);
    // Both must be cleared: a kept tag would look up the previous asset, and a kept pointer would
    // make setup_assets return at once.
    m_tag = -1;
    m_asset = nullptr;
    setup_assets(true);
    update_string();
}

void RasterSeqCellData::set_asset(RasterAsset* asset) {
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    // Tag and path can only be asked of the services, so without them the asset is dropped instead
    // of being kept without either.
    m_asset = services != nullptr ? asset : nullptr;
    m_tag = -1;
    m_file_name.reset();
    if (m_asset != nullptr) {
        m_tag = static_cast<int>(services->inq_tag(m_asset));
        m_file_name = std::make_unique<KRVString>(services->inq_local_path(m_asset));
    }
    update_string();
}

void RasterSeqCellData::added_to_column() {
    // A tag is looked up within one scene, so one brought from elsewhere could match a different
    // asset here. The file name is kept and drives the new registration.
    m_tag = -1;
    m_asset = nullptr;
    setup_assets(true);
    update_string();
}

void RasterSeqCellData::update_string() {
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    if (m_asset != nullptr && services != nullptr) {
        set_string(services->inq_user_name(m_asset));
    }
}

void RasterSeqCellData::get_dependencies(KRVStringList& list, bool) {
    if (m_file_name) {
        list.add_to_end(*m_file_name, true);
    }
}

void RasterSeqCellData::mark_used_assets() {
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    if (m_asset != nullptr && services != nullptr) {
        services->set_used_flag(m_asset, true);
    }
}

void RasterSeqCellData::setup_assets(bool report_change) {
    BaseCell* cell = inq_cell();
    // The scene is reached through a key's sub-column, and the is_a_key test is what makes the
    // cast below valid.
    if (cell == nullptr || !cell->is_a_key() || m_asset != nullptr) {
        return;
    }
    SubColumn* sub = static_cast<KeyCell*>(cell)->inq_sub_column();
    XSheet* sheet = sub != nullptr ? sub->inq_xsheet() : nullptr;
    KRVScene* scene = sheet != nullptr ? sheet->inq_scene() : nullptr;
    XSheetSceneServices* services = XSheetSceneServices::inq_installed();
    if (scene == nullptr || services == nullptr) {
        return;
    }
    // With no tag the name is the only lead. After set_file_name the tag is -1, so the asset is
    // created from the name and its tag is taken from the services.
    if (m_tag < 0) {
        if (m_file_name) {
            m_asset = services->create_and_add_raster_asset(scene, *m_file_name);
            if (m_asset != nullptr) {
                m_tag = static_cast<int>(services->inq_tag(m_asset));
            }
        }
        return;
    }
    m_asset = services->lookup_raster_asset(scene, m_tag);
    if (m_asset != nullptr) {
        // The flag is cleared whether or not the change is reported, so a later call does not
        // handle the same replacement again.
        if (services->inq_has_changed(m_asset)) {
            if (report_change) {
                cell->set_needs_saving();
            }
            services->set_has_changed(m_asset, false);
        }
        // Taken from the asset on each successful lookup by tag; this also gives a name to data
        // read from a stream that had none.
        m_file_name = std::make_unique<KRVString>(services->inq_local_path(m_asset));
        return;
    }
    // The tag matched nothing in this scene, so the name is tried instead. The old tag is
    // overwritten only if that yields an asset.
    if (m_file_name) {
        m_asset = services->create_and_add_raster_asset(scene, *m_file_name);
        if (m_asset != nullptr) {
            m_tag = static_cast<int>(services->inq_tag(m_asset));
        }
    }
}
