/*
 * Turns picked image files into keys on a raster-sequence track, and answers questions about a
 * frame's image by going back through that track. A node made from paths builds its track first
 * and its keys second; a copied or loaded node looks its track up again in its own column, so
 * m_raster stays null between reading the stream and load completion. Image lookups run from frame
 * to cell, cell data, asset and image id, and a gap in that chain gives a default such as -1 or
 * the identity. Size and placement come from the 8-bit image, locked just while it is read.
 */
#include "compositor/imagenodes/CNodeRasterImage.h"

#include <cctype>
#include <climits>
#include <memory>
#include <string>

#include "compositor/core/CNodeGraph.h"
#include "compositor/imagenodes/CNodeImageDLLInitialiser.h"
#include "compositor/imagenodes/CNodeRasterImageLoadDelegate.h"
#include "compositor/imagenodes/CNodeRasterImageOp.h"
#include "platform/krvlib/KRVIStream.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVReporting.h"
#include "platform/krvlib/KRVStringSet.h"
#include "platform/krvlib/Matrix33.h"
#include "platform/rasterkit/BitmapProvider.h"
#include "platform/rasterkit/KRVImagePixmapHelperFunctions.h"
#include "platform/rasterkit/MipMap.h"
#include "platform/rasterkit/TiledMipMap.h"
#include "scene/RasterAsset.h"
#include "xsheet/model/BaseCell.h"
#include "xsheet/model/KeyCell.h"
#include "xsheet/model/RasterSeqCellData.h"
#include "xsheet/model/RasterSeqSubColumn.h"
#include "xsheet/model/XSheet.h"

namespace {

constexpr int current_version = 95;
constexpr int two_longs_since = 93;

// A number read from decimal digits, the largest int when it overflows.
int digits_value(const std::string& digits) {
    // The limit is tested after each digit, so value is at most INT_MAX before the next
    // multiplication and the long long cannot overflow. "2147483648" returns INT_MAX at its last
    // digit; an empty string gives 0.
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        if (value > INT_MAX) {
            return INT_MAX;
        }
    }
    return static_cast<int>(value);
}

// The data of the cell shown at frame, as raster-sequence data; null when
// there is none.
RasterSeqCellData* cell_data(RasterSeqSubColumn* raster, int frame) {
    if (raster == nullptr) {
        return nullptr;
    }
    BaseCell* cell = raster->inq_cell(frame);
    return cell != nullptr ? dynamic_cast<RasterSeqCellData*>(cell->inq_data()) : nullptr;
}

// Locks an image for the length of a scope; unlocks it whenever it was
// locked, also when it turned out not to be loaded.
class LockedImage {
  public:
    LockedImage(BitmapProvider* provider, int id) : m_provider(provider), m_id(id) {
        if (m_provider != nullptr && m_id >= 0) {
            m_mipmap = m_provider->lock(m_id);
        }
    }
    ~LockedImage() {
        // The test mirrors the constructor's and leaves m_mipmap out, so a lock that returned null
        // is still paired with an unlock.
        if (m_provider != nullptr && m_id >= 0) {
            m_provider->unlock(m_id);
        }
    }
    LockedImage(const LockedImage&) = delete;
    LockedImage& operator=(const LockedImage&) = delete;
    // The loaded mipmap; null when there is none.
    MipMap* inq_loaded() const {
        return m_mipmap != nullptr && m_mipmap->inq_is_loaded() ? m_mipmap : nullptr;
    }

  private:
    BitmapProvider* m_provider;
    int m_id;
    MipMap* m_mipmap = nullptr;
};

}  // namespace

CNODE_DEFINE_CLASS_RECORD(CNodeRasterImage)

CNode* CNodeRasterImage::new_node_s(CNodeGraph* graph, bool* flag) {
    if (flag != nullptr) {
        *flag = false;
    }
    CNodeRasterImageLoadDelegate* delegate = CNodeImageDLLInitialiser::m_delegate;
    if (delegate == nullptr) {
        return nullptr;
    }
    KRVStringSet extensions = inq_pixmap_readable_file_exts();
    extensions.merge(TiledMipMap::inq_tiled_extensions());
    // The delegate hands over ownership of the set; the constructor below reads it by reference,
    // so it has to live until the node is built.
    std::unique_ptr<KRVStringSet> paths(delegate->inq_image_files(extensions, 1));
    if (!paths || paths->is_empty()) {
        return nullptr;
    }
    return new CNodeRasterImage(*paths, graph);
}

CNodeRasterImage::CNodeRasterImage(const KRVStringSet& paths, CNodeGraph* graph) {
    // The order matters: make_keys writes to the track that set_up_column stores in m_raster and
    // does nothing while that is null.
    set_up_column(paths);
    make_keys(paths, graph);
}

CNodeRasterImage::CNodeRasterImage(const KRVString& path, CNodeGraph* graph) {
    KRVStringSet paths;
    paths.add(path);
    set_up_column(paths);
    make_keys(paths, graph);
}

CNodeRasterImage::CNodeRasterImage(const CNodeRasterImage& other)
    : DWNode(other), m_legacy_path(other.m_legacy_path) {
    // The other node's m_raster belongs to the other node's column, so the track is looked up
    // afresh rather than copied.
    find_raster_column();
}

CNodeRasterImage::CNodeRasterImage(KRVIStream& is) : DWNode(is), m_legacy_path(is) {
    const int version = is.inq_version();
    if (version < current_version) {
        const int skipped = version >= two_longs_since ? 2 : 1;
        for (int i = 0; i < skipped && is.inq_error_state() == 0; ++i) {
            long old_value = 0;
            is >> old_value;
        }
    }
}

CNodeRasterImage::~CNodeRasterImage() = default;

void CNodeRasterImage::storer(KRVOStream& os) {
    DWNode::storer(os);
    // Written even when empty, because the stream constructor reads a path unconditionally right
    // after the DWNode part.
    os.insert_without_class_hdr(&m_legacy_path);
}

int CNodeRasterImage::inq_path_number(const KRVString& path) {
    KRVString file = path.get_file();
    file.set_extension(KRVString(""));
    const std::string name = file.str();
    // Trailing digits win over the second form: "bg0012" stops at start 2 and gives 12, and "shot
    // -3" gives 3 because the minus is not a digit.
    std::size_t start = name.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(name[start - 1])) != 0) {
        --start;
    }
    if (start < name.size()) {
        return digits_value(name.substr(start));
    }
    // A word, blanks, then a number: as scanning "%s%d" reads it.
    std::size_t i = 0;
    auto blank = [&](std::size_t at) {
        return std::isspace(static_cast<unsigned char>(name[at])) != 0;
    };
    while (i < name.size() && blank(i)) {
        ++i;
    }
    if (i == name.size()) {
        return 0;
    }
    while (i < name.size() && !blank(i)) {
        ++i;
    }
    while (i < name.size() && blank(i)) {
        ++i;
    }
    bool negative = false;
    // Reached just when the name does not end in a digit, so the sign counts in "take -3b", which
    // gives -3; a sign with no digit after it gives 0.
    if (i < name.size() && (name[i] == '-' || name[i] == '+')) {
        negative = name[i] == '-';
        ++i;
    }
    std::size_t end = i;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end])) != 0) {
        ++end;
    }
    if (end == i) {
        return 0;
    }
    const int value = digits_value(name.substr(i, end - i));
    return negative ? -value : value;
}

void CNodeRasterImage::set_up_column(const KRVStringSet& paths) {
    KRVString name;
    if (paths.count() == 1) {
        name = paths.inq_at(0).get_file();
    } else if (paths.count() > 1) {
        name = paths.inq_at(0).get_path().get_file();
    }
    name.set_extension(KRVString(""));
    if (inq_column() != nullptr) {
        inq_column()->set_header_text(name);
    }
    auto* raster = new RasterSeqSubColumn();
    add_subcolumn(1, raster, KRVString("BG/OL"));
    // Kept just when the track reports a column; otherwise null, which make_keys and the lookups
    // treat as having no track.
    m_raster = raster->inq_column() != nullptr ? raster : nullptr;
}

void CNodeRasterImage::make_keys(const KRVStringSet& paths, CNodeGraph* graph) {
    XSheet* sheet = graph != nullptr ? graph->inq_xsheet() : nullptr;
    if (m_raster == nullptr || sheet == nullptr) {
        return;
    }
    const int length = sheet->inq_scene_length();
    int beyond = 0;
    int last_number = 0;
    // This pass counts before any key is made, so the delegate hears one total and can lengthen
    // the scene before keys are placed.
    for (const KRVString& path : paths) {
        const int n = inq_path_number(path);
        if (n > length) {
            ++beyond;
            last_number = std::max(last_number, n);
        }
    }
    if (beyond != 0 && CNodeImageDLLInitialiser::m_delegate != nullptr) {
        CNodeImageDLLInitialiser::m_delegate->images_beyond_scene_end(sheet, last_number, beyond);
    }
    int next = 1;
    for (const KRVString& path : paths) {
        const int n = inq_path_number(path);
        // The scene length is asked again because the delegate may have changed it. If it stays at
        // ten frames, files numbered 3, 1, 7 and 20 get keys at 3, 4, 7 and 8: a number that is
        // too low or beyond the end falls back to the frame after the previous key.
        if (n >= next && n <= sheet->inq_scene_length()) {
            next = n;
        }
        if (paths.count() == 1) {
            // A single file starts at frame 1 whatever its number, say 57.
            next = 1;
        }
        KeyCell* key = m_raster->make_key(next);
        auto* data = key != nullptr ? dynamic_cast<RasterSeqCellData*>(key->inq_data()) : nullptr;
        if (data != nullptr) {
            data->set_file_name(path);
        }
        ++next;
    }
}

void CNodeRasterImage::find_raster_column() {
    // Cleared first so that an old path leaves the node without a track instead of with a stale
    // pointer.
    m_raster = nullptr;
    if (!m_legacy_path.is_null()) {
        KRV_REPORT_ERROR() << "This version of Orvane can't load PR1 scenes\n";
        return;
    }
    m_raster = dynamic_cast<RasterSeqSubColumn*>(inq_subcolumn());
}

bool CNodeRasterImage::load_finished_with_abort() {
    // The base step comes first because it finds the column in which the track is then looked up.
    const bool abort = XSNode::load_finished_with_abort();
    find_raster_column();
    return abort;
}

CNodeOp* CNodeRasterImage::new_nodeop(int) {
    return new CNodeRasterImageOp(this);
}

KRVString CNodeRasterImage::inq_path() const {
    if (m_raster == nullptr) {
        return KRVString();
    }
    KeyCell* first = m_raster->inq_key_cell_list()->inq_first_cell() != nullptr
                         ? dynamic_cast<KeyCell*>(m_raster->inq_key_cell_list()->inq_first_cell())
                         : nullptr;
    auto* data = first != nullptr ? dynamic_cast<RasterSeqCellData*>(first->inq_data()) : nullptr;
    const KRVString* file = data != nullptr ? data->inq_file_name() : nullptr;
    return file != nullptr ? *file : KRVString();
}

int CNodeRasterImage::inq_mipmap_id(int frame, int bits) const {
    RasterSeqCellData* data = cell_data(m_raster, frame);
    RasterAsset* asset = data != nullptr ? data->inq_asset() : nullptr;
    if (asset == nullptr) {
        return -1;
    }
    return bits == 8 ? asset->inq_mipmap_id_8() : asset->inq_mipmap_id_16();
}

KRVString CNodeRasterImage::inq_filename(int frame) const {
    RasterSeqCellData* data = cell_data(m_raster, frame);
    const KRVString* file = data != nullptr ? data->inq_file_name() : nullptr;
    return file != nullptr ? *file : KRVString("None");
}

BoundingBox CNodeRasterImage::inq_bounding_box(int frame) {
    LockedImage image(inq_bitmap_provider_8(), inq_mipmap_id(frame, 8));
    MipMap* mipmap = image.inq_loaded();
    if (mipmap == nullptr) {
        return BoundingBox();
    }
    return BoundingBox(Vector2(0.0, 0.0), Vector2(mipmap->inq_width(), mipmap->inq_height()));
}

Matrix44 CNodeRasterImage::inq_node_transform(int frame) {
    LockedImage image(inq_bitmap_provider_8(), inq_mipmap_id(frame, 8));
    MipMap* mipmap = image.inq_loaded();
    // Zero sizes are refused because they are divisors below.
    if (mipmap == nullptr || mipmap->inq_width() <= 0 || mipmap->inq_height() <= 0) {
        return Matrix44();
    }
    const KRVRectangle r = mipmap->get_frame();
    Matrix33 scale;
    scale.set_scale(
        Vector2(r.inq_width() / mipmap->inq_width(), r.inq_height() / mipmap->inq_height()));
    Matrix33 move;
    move.set_translation(r.inq_bottom_left());
    // Scaling applies first, then the move. A 200 by 100 pixel image in a frame 12 by 6 with its
    // bottom-left at (-6, -3) scales by 0.06, so pixel (100, 50) goes to (6, 3) and then to (0,
    // 0).
    return Matrix44(move * scale);
}
