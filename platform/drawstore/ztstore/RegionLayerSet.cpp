#include "platform/drawstore/ztstore/RegionLayerSet.h"

#include <algorithm>
#include <numeric>

#include "platform/drawstore/ztstore/LayerLColourMap.h"
#include "platform/drawstore/ztstore/RegionLayer.h"
#include "platform/drawstore/ztstore/RegionLyrROInterface.h"
#include "platform/krvlib/KRVDefaults.h"

namespace {

const std::vector<zt_region> no_regions;

void sort_unique(std::vector<zt_region>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

RegionLayerSet::RegionLayerSet(int w, int h, int num_reg_layers)
    : m_width(std::max(0, w)), m_height(std::max(0, h)) {
    int n = 2 + std::max(0, num_reg_layers);
    for (int i = 0; i < n; ++i) {
        RegionLayer::Kind kind =
            i == 0 ? RegionLayer::paint_kind : (i == 1 ? RegionLayer::line_kind : RegionLayer::reg_kind);
        m_layers.push_back(std::make_unique<RegionLayer>(m_width, m_height, kind));
    }
    m_may_be_disconnected.assign(static_cast<size_t>(n), false);
    m_maps.resize(static_cast<size_t>(n));
    m_smart_fill_area = KRVDefaults::inq_default("SmartFillMaxArea", 0.0025);
}

RegionLayerSet::~RegionLayerSet() = default;

const RegionLayer* RegionLayerSet::inq_layer(int layer) const {
    if (layer < 0 || layer >= inq_num_layers()) {
        return nullptr;
    }
    return m_layers[static_cast<size_t>(layer)].get();
}

RegionLayer* RegionLayerSet::inq_layer4readwrite(int layer) {
    if (layer < 0 || layer >= inq_num_layers()) {
        return nullptr;
    }
    return m_layers[static_cast<size_t>(layer)].get();
}

bool RegionLayerSet::inq_may_be_disconnected(int layer) const {
    return layer >= 0 && layer < inq_num_layers() && m_may_be_disconnected[static_cast<size_t>(layer)];
}

void RegionLayerSet::set_may_be_disconnected(int layer, bool v) {
    if (layer >= 0 && layer < inq_num_layers()) {
        m_may_be_disconnected[static_cast<size_t>(layer)] = v;
    }
}

bool RegionLayerSet::is_free_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return false;
    }
    for (size_t i = 1; i < m_layers.size(); ++i) {
        if (m_layers[i]->label_at(x, y) != ZT_NO_REGION) {
            return false;
        }
    }
    return true;
}

const std::vector<zt_region>& RegionLayerSet::same_layer_adjacent(int layer, zt_region r) const {
    const RegionLayer* l = inq_layer(layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    if (!e) {
        return no_regions;
    }
    if (!e->same_valid) {
        compute_same(layer, r);
    }
    return e->same_adjacent;
}

const std::vector<zt_region>& RegionLayerSet::cross_layer_adjacent(int layer, zt_region r) const {
    const RegionLayer* l = inq_layer(layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    if (!e) {
        return no_regions;
    }
    if (!e->cross_valid) {
        compute_cross(layer, r);
    }
    return e->cross_adjacent;
}

bool RegionLayerSet::adjacency_cached(int layer, zt_region r, bool cross) const {
    const RegionLayer* l = inq_layer(layer);
    const RegionLayer::Entry* e = l ? l->inq_entry(r) : nullptr;
    return e && (cross ? e->cross_valid : e->same_valid);
}

void RegionLayerSet::compute_same(int layer, zt_region r) const {
    const RegionLayer& l = *m_layers[static_cast<size_t>(layer)];
    const RegionLayer::Entry& e = *l.inq_entry(r);
    bool eight = l.inq_kind() != RegionLayer::paint_kind;
    std::vector<zt_region> found;
    auto look = [&](int x, int y) {
        zt_region n = l.label_at(x, y);
        if (n != r && n != ZT_NO_REGION) {
            found.push_back(n);
        }
    };
    for (int ti : e.tiles) {
        IntRect tr = l.inq_tile_rect(ti);
        if (l.tile_is_uniform(ti)) {
            // Only the ring just outside the tile can hold another id.
            int d = eight ? 1 : 0;
            for (int x = tr.x1 - d; x < tr.x2 + d; ++x) {
                look(x, tr.y1 - 1);
                look(x, tr.y2);
            }
            for (int y = tr.y1; y < tr.y2; ++y) {
                look(tr.x1 - 1, y);
                look(tr.x2, y);
            }
            sort_unique(found);
            continue;
        }
        for (int y = tr.y1; y < tr.y2; ++y) {
            for (int x = tr.x1; x < tr.x2; ++x) {
                if (l.label_at(x, y) != r) {
                    continue;
                }
                look(x - 1, y);
                look(x + 1, y);
                look(x, y - 1);
                look(x, y + 1);
                if (eight) {
                    look(x - 1, y - 1);
                    look(x + 1, y - 1);
                    look(x - 1, y + 1);
                    look(x + 1, y + 1);
                }
            }
        }
        sort_unique(found);
    }
    sort_unique(found);
    e.same_adjacent = std::move(found);
    e.same_valid = true;
}

void RegionLayerSet::compute_cross(int layer, zt_region r) const {
    const RegionLayer& l = *m_layers[static_cast<size_t>(layer)];
    const RegionLayer::Entry& e = *l.inq_entry(r);
    const RegionLayer& paint = *m_layers[0];
    const RegionLayer& line = *m_layers[1];
    std::vector<zt_region> found;
    static const int dx4[4] = {-1, 1, 0, 0};
    static const int dy4[4] = {0, 0, -1, 1};
    if (layer == 0) {
        for (int ti : e.tiles) {
            IntRect tr = l.inq_tile_rect(ti);
            bool all_free = true;
            for (size_t k = 1; k < m_layers.size() && all_free; ++k) {
                all_free = m_layers[k]->tile_is_uniform(ti) && m_layers[k]->tile_uniform_value(ti) == ZT_NO_REGION;
            }
            if (l.tile_is_uniform(ti) && all_free) {
                // Every pixel of the tile is a free pixel of r: only line
                // pixels just outside it can be adjacent.
                for (int x = tr.x1; x < tr.x2; ++x) {
                    for (int y : {tr.y1 - 1, tr.y2}) {
                        zt_region n = line.label_at(x, y);
                        if (n != ZT_NO_REGION) {
                            found.push_back(n);
                        }
                    }
                }
                for (int y = tr.y1; y < tr.y2; ++y) {
                    for (int x : {tr.x1 - 1, tr.x2}) {
                        zt_region n = line.label_at(x, y);
                        if (n != ZT_NO_REGION) {
                            found.push_back(n);
                        }
                    }
                }
                sort_unique(found);
                continue;
            }
            for (int y = tr.y1; y < tr.y2; ++y) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    if (l.label_at(x, y) != r) {
                        continue;
                    }
                    zt_region over = line.label_at(x, y);
                    if (over != ZT_NO_REGION) {
                        found.push_back(over);
                    }
                    if (!is_free_pixel(x, y)) {
                        continue;
                    }
                    for (int k = 0; k < 4; ++k) {
                        zt_region n = line.label_at(x + dx4[k], y + dy4[k]);
                        if (n != ZT_NO_REGION) {
                            found.push_back(n);
                        }
                    }
                }
            }
            sort_unique(found);
        }
    } else {
        for (int ti : e.tiles) {
            IntRect tr = l.inq_tile_rect(ti);
            for (int y = tr.y1; y < tr.y2; ++y) {
                for (int x = tr.x1; x < tr.x2; ++x) {
                    if (l.label_at(x, y) != r) {
                        continue;
                    }
                    zt_region under = paint.label_at(x, y);
                    if (under != ZT_NO_REGION) {
                        found.push_back(under);
                    }
                    for (int k = 0; k < 4; ++k) {
                        int nx = x + dx4[k];
                        int ny = y + dy4[k];
                        if (is_free_pixel(nx, ny)) {
                            found.push_back(paint.label_at(nx, ny));
                        }
                    }
                }
            }
            sort_unique(found);
        }
    }
    sort_unique(found);
    found.erase(std::remove(found.begin(), found.end(), ZT_NO_REGION), found.end());
    e.cross_adjacent = std::move(found);
    e.cross_valid = true;
}

void RegionLayerSet::invalidate_area(const IntRect& r) {
    if (r.rect_is_empty()) {
        return;
    }
    IntRect g = r;
    g.add_border(1, 1);
    for (const auto& l : m_layers) {
        for (int ti : l->tiles_in_rect(g)) {
            for (zt_region id : l->tile_summary(ti)) {
                const RegionLayer::Entry* e = l->inq_entry(id);
                if (e) {
                    e->same_valid = false;
                    e->cross_valid = false;
                }
            }
        }
    }
}

void RegionLayerSet::invalidate_all() {
    for (const auto& l : m_layers) {
        for (zt_region id : l->inq_regions()) {
            const RegionLayer::Entry* e = l->inq_entry(id);
            e->same_valid = false;
            e->cross_valid = false;
        }
    }
}

LayerLColourMap* RegionLayerSet::inq_lcolour_map(int layer) const {
    if (layer < 0 || layer >= inq_num_layers()) {
        return nullptr;
    }
    auto& m = m_maps[static_cast<size_t>(layer)];
    if (!m) {
        m = std::make_unique<LayerLColourMap>(this, layer);
    }
    return m.get();
}

std::unique_ptr<RegionLyrROInterface> RegionLayerSet::new_region_lyr_interface4read(int layer) const {
    return std::make_unique<RegionLyrROInterface>(this, layer);
}

bool RegionLayerSet::validate(std::string* why) const {
    for (size_t i = 0; i < m_layers.size(); ++i) {
        std::string inner;
        if (!m_layers[i]->validate(&inner)) {
            if (why) {
                *why = "layer " + std::to_string(i) + ": " + inner;
            }
            return false;
        }
        if (m_layers[i]->inq_width() != m_width || m_layers[i]->inq_height() != m_height) {
            if (why) {
                *why = "layer " + std::to_string(i) + " is not the drawing's size";
            }
            return false;
        }
    }
    for (int i = 0; i < inq_num_layers(); ++i) {
        if (!m_may_be_disconnected[static_cast<size_t>(i)] && !check_connectivity(i, why)) {
            return false;
        }
    }
    return true;
}

namespace {

int uf_find(std::vector<int>& p, int i) {
    while (p[static_cast<size_t>(i)] != i) {
        p[static_cast<size_t>(i)] = p[static_cast<size_t>(p[static_cast<size_t>(i)])];
        i = p[static_cast<size_t>(i)];
    }
    return i;
}

}  // namespace

bool RegionLayerSet::check_connectivity(int layer, std::string* why) const {
    const RegionLayer& l = *m_layers[static_cast<size_t>(layer)];
    bool paint = layer == 0;
    int w = m_width;
    int h = m_height;
    size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<zt_region> lab(n);
    std::vector<char> use(n);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            lab[i] = l.label_at(x, y);
            use[i] = lab[i] != ZT_NO_REGION && (!paint || is_free_pixel(x, y));
        }
    }
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto join = [&](size_t a, size_t b) {
        int ra = uf_find(parent, static_cast<int>(a));
        int rb = uf_find(parent, static_cast<int>(b));
        if (ra != rb) {
            parent[static_cast<size_t>(std::max(ra, rb))] = std::min(ra, rb);
        }
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            size_t i = static_cast<size_t>(y) * w + x;
            if (!use[i]) {
                continue;
            }
            auto consider = [&](int nx, int ny) {
                if (nx < 0 || nx >= w || ny < 0) {
                    return;
                }
                size_t j = static_cast<size_t>(ny) * w + nx;
                if (use[j] && lab[j] == lab[i]) {
                    join(i, j);
                }
            };
            consider(x - 1, y);
            consider(x, y - 1);
            if (!paint) {
                consider(x - 1, y - 1);
                consider(x + 1, y - 1);
            }
        }
    }
    std::vector<int> root_of(static_cast<size_t>(l.inq_table_size()), -1);
    for (size_t i = 0; i < n; ++i) {
        if (!use[i]) {
            continue;
        }
        int root = uf_find(parent, static_cast<int>(i));
        int& known = root_of[lab[i]];
        if (known < 0) {
            known = root;
        } else if (known != root) {
            if (why) {
                *why = "layer " + std::to_string(layer) + ": region " + std::to_string(lab[i]) + " is not connected";
            }
            return false;
        }
    }
    return true;
}
