/*
 * Counts marks in one table keyed by object address, built on first use.
 */
#include "xsheet/model/ChangeMarkCount.h"

#include <unordered_map>

namespace {

std::unordered_map<const void*, unsigned long>& counts() {
    static std::unordered_map<const void*, unsigned long> table;
    return table;
}

}  // namespace

void ChangeMarkCount::add(const void* owner) {
    ++counts()[owner];
}

unsigned long ChangeMarkCount::inq(const void* owner) {
    // Unlike operator[], find adds no entry for an owner that was merely asked about.
    auto found = counts().find(owner);
    return found != counts().end() ? found->second : 0;
}

void ChangeMarkCount::forget(const void* owner) {
    counts().erase(owner);
}
