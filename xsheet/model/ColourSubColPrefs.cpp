/*
 * Takes a snapshot of a colour track's interpolation space or reads one from a stream;
 * ColourSubColumn::apply_preferences_object carries it back to a track.
 */
#include "xsheet/model/ColourSubColPrefs.h"

#include "platform/krvlib/KRVOStream.h"
#include "xsheet/model/ColourSubColumn.h"

KRV_DEFINE_PERSISTENT(ColourSubColPrefs, "SubColPrefs", -1)

ColourSubColPrefs::ColourSubColPrefs(ColourSubColumn* sub)
    : SubColPrefs(sub), m_mode(sub->inq_colour_interp_mode()) {}

ColourSubColPrefs::ColourSubColPrefs(KRVIStream& is) : SubColPrefs(is) {
    is >> m_mode;
}

ColourSubColPrefs::~ColourSubColPrefs() = default;

void ColourSubColPrefs::storer(KRVOStream& os) {
    SubColPrefs::storer(os);
    os << m_mode;
}
