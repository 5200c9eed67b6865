#pragma once
// KRVMissingImageError: the error to hand a reporter when an image file a
// frame needs cannot be used. Code 100, second value 200.
//
// Made with a name only, it stands for a file that cannot be found and
// describes itself as "Failed to find image <name>". Made with a reason as
// well, it stands for a file that is there but cannot be read (damaged, not
// an image, unreadable) and describes itself as
// "Could not read '<name>': <reason>". The raster image node raises it
// through its evaluation's reporters; without reporters nothing is shown.

#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVString.h"

class KRVMissingImageError : public KRVError {
  public:
    explicit KRVMissingImageError(const KRVString& name);
    KRVMissingImageError(const KRVString& name, const KRVString& reason);
    KRVMissingImageError(const KRVMissingImageError&) = default;
    KRVMissingImageError& operator=(const KRVMissingImageError&) = default;
    ~KRVMissingImageError() override;

    // "Failed to find image <name>", or with a reason
    // "Could not read '<name>': <reason>".
    KRVString inq_description() const override;
    // A new error with the same name and reason.
    KRVError* clone() const override;
    const KRVString& inq_image_name() const { return m_name; }
    // Why the file could not be read; empty for a file that is not there.
    const KRVString& inq_reason() const { return m_reason; }

  private:
    KRVString m_name;
    KRVString m_reason;
};
