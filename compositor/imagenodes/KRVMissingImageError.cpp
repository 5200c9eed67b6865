/*
 * Builds the text that tells a user why an image could not be used. A null reason selects the "not
 * found" wording; otherwise the reason is put behind a prefix that names the file.
 */
#include "compositor/imagenodes/KRVMissingImageError.h"

namespace {

constexpr int missing_image_code = 100;
constexpr int missing_image_value = 200;

}  // namespace

KRVMissingImageError::KRVMissingImageError(const KRVString& name)
    : KRVError(missing_image_code, missing_image_value), m_name(name) {}

KRVMissingImageError::KRVMissingImageError(const KRVString& name, const KRVString& reason)
    : KRVError(missing_image_code, missing_image_value), m_name(name), m_reason(reason) {}

KRVMissingImageError::~KRVMissingImageError() = default;

KRVString KRVMissingImageError::inq_description() const {
    if (!m_reason.is_null()) {
        // The image readers' own messages already name the file this way.
        const std::string prefix = "Could not read '" + m_name.str() + "': ";
        // Without this test such a message would name the file twice, as in "Could not read 'a':
        // Could not read 'a': damaged".
        if (m_reason.str().compare(0, prefix.size(), prefix) == 0) {
            return m_reason;
        }
        return KRVString(prefix + m_reason.str());
    }
    return KRVString("Failed to find image " + m_name.str());
}

KRVError* KRVMissingImageError::clone() const {
    // The copy is allocated with new, so whoever receives it has to dispose of it.
    return new KRVMissingImageError(*this);
}
