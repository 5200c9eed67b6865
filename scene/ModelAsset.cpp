/*
 * Gives colour models the base asset's behaviour, except on object streams, where writing puts out
 * nothing and reading complains after the base part.
 */
#include "scene/ModelAsset.h"

#include "platform/krvlib/KRVTextOStream.h"

KRV_DEFINE_PERSISTENT(ModelAsset, "BaseSceneAsset", -1)

ModelAsset::ModelAsset(unsigned long tag, unsigned int type, const KRVFile& file)
    : BaseSceneAsset(tag, type, file) {}

ModelAsset::ModelAsset(KRVIStream& is) : BaseSceneAsset(is) {
    cerrp << "Shouldn't be trying to read a ModelAsset from disc\n";
}

ModelAsset::~ModelAsset() = default;

// Skips the base storer as well, so the stream is left untouched.
void ModelAsset::storer(KRVOStream&) {
    cerrp << "Shouldn't be trying to store a ModelAsset to disc\n";
}

bool ModelAsset::check_for_lost_file() {
    return find_lost_file("Replace lost color model", "MISSING MODEL FILE : ");
}
