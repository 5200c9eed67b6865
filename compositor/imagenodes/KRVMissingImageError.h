#pragma once
// KRVMissingImageError: the error to hand a reporter when an image file
// cannot be found ("Failed to find image <name>"). Code 100, second value
// 200. Nothing in the node library raises it itself.

#include "platform/krvlib/KRVError.h"
#include "platform/krvlib/KRVString.h"

class KRVMissingImageError : public KRVError {
  public:
    explicit KRVMissingImageError(const KRVString& name);
    KRVMissingImageError(const KRVMissingImageError&) = default;
    KRVMissingImageError& operator=(const KRVMissingImageError&) = default;
    ~KRVMissingImageError() override;

    // "Failed to find image " followed by the name.
    KRVString inq_description() const override;
    // A new error with the same name.
    KRVError* clone() const override;
    const KRVString& inq_image_name() const { return m_name; }

  private:
    KRVString m_name;
};
