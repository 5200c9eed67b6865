#pragma once
// How processing gives line pixels their side keys, shared by the whole
// drawing's segmentation and the regrouping after a cut: the first two
// paint labels whose breadth-first search through the line pixels reaches a
// pixel. Both must spread labels exactly alike, or a drawing regrouped
// after a cut would group its lines otherwise than processing it again.
#include <cstdint>
#include <utility>
#include <vector>

namespace side_keys {

// Insertion sort for the few labels around one pixel (std::sort's small-array
// path trips a false array-bounds warning on fixed arrays).
template <class L>
void sort_few(L* v, int n) {
    for (int i = 1; i < n; ++i) {
        L x = v[i];
        int j = i - 1;
        while (j >= 0 && v[j] > x) {
            v[j + 1] = v[j];
            --j;
        }
        v[j + 1] = x;
    }
}

// Carries the labels on from frontier (the pixels whose labels were just
// set, their bits in fresh: 1 first, 2 second), one level at a time: a pixel
// reads only the labels its neighbours took at the previous level, in
// sorted order, so the order within a level does not matter. neighbours(p,
// fn) calls fn with the index of each neighbour of p; takes(q) says whether
// q is a pixel labels spread into. first and second hold none where no
// label has come; queued is all zero and is left so. frontier ends empty.
template <class L, class Neighbours, class Takes>
void spread(std::vector<uint32_t>& frontier, Neighbours&& neighbours, Takes&& takes, L* first,
            L* second, L none, unsigned char* fresh, unsigned char* queued) {
    std::vector<uint32_t> cands;
    std::vector<std::pair<uint32_t, unsigned char>> next;
    while (!frontier.empty()) {
        cands.clear();
        for (uint32_t p : frontier) {
            neighbours(p, [&](size_t q) {
                if (takes(q) && second[q] == none && !queued[q]) {
                    queued[q] = 1;
                    cands.push_back(static_cast<uint32_t>(q));
                }
            });
        }
        next.clear();
        for (uint32_t q : cands) {
            queued[q] = 0;
            L c[8];
            int n = 0;
            neighbours(q, [&](size_t p) {
                if (fresh[p] & 1) {
                    c[n++] = first[p];
                }
                if (fresh[p] & 2) {
                    c[n++] = second[p];
                }
            });
            sort_few(c, n);
            unsigned char bits = 0;
            for (int i = 0; i < n; ++i) {
                const L v = c[i];
                if (v == first[q] || v == second[q]) {
                    continue;
                }
                if (first[q] == none) {
                    first[q] = v;
                    bits |= 1;
                } else if (second[q] == none) {
                    second[q] = v;
                    bits |= 2;
                    break;
                }
            }
            if (bits) {
                next.push_back({q, bits});
            }
        }
        for (uint32_t p : frontier) {
            fresh[p] = 0;
        }
        frontier.clear();
        for (const auto& [q, bits] : next) {
            fresh[q] = bits;
            frontier.push_back(q);
        }
    }
}

}  // namespace side_keys
