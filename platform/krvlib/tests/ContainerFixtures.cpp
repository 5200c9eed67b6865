/*
 * Gives the container tests objects that log their own deletion and a holder with embedded
 * containers. Construction from a stream raises the live count, and the destructor lowers it and
 * logs the id.
 */
#include "platform/krvlib/tests/ContainerFixtures.h"

#include "platform/krvlib/KRVOStream.h"

KRV_DEFINE_PERSISTENT(TTally, "KRVObject", -1)
KRV_DEFINE_PERSISTENT(THolder, "KRVObject", -1)

namespace {
// Static initialisation calls both descriptor accessors, so no test has to do it.
[[maybe_unused]] const bool containers_registered = [] {
    TTally::inq_class_descriptor_s();
    THolder::inq_class_descriptor_s();
    return true;
}();
}  // namespace

int TTally::live = 0;
std::vector<int> TTally::deleted;

TTally::TTally(KRVIStream& is) : KRVObject(is) {
    ++live;
    is >> id;
    link = TTally::read_from(is);
}

TTally::~TTally() {
    --live;
    deleted.push_back(id);
    // Calls back into the list while this object is being deleted, so remove_from must still be
    // alive then.
    if (remove_from != nullptr) {
        remove_from->remove(this);
    }
}

void TTally::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os << id;
    os.insert_with_class_hdr(link);
}

// The containers are read in declaration order, which has to match the storer.
THolder::THolder(KRVIStream& is) : KRVObject(is), items(is), refs(is), numbered(is) {
    is >> tail;
}

void THolder::storer(KRVOStream& os) {
    KRVObject::storer(os);
    os.insert_without_class_hdr(&items);
    os.insert_without_class_hdr(&refs);
    os.insert_without_class_hdr(&numbered);
    os << tail;
}
