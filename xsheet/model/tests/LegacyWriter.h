#pragma once
// LegacyWriter: writes an object of another class's layout under that class's
// header, so that tests can make streams of older layouts.

#include <functional>
#include <utility>

#include "platform/krvlib/ClassDescriptor.h"
#include "platform/krvlib/KRVOStream.h"
#include "platform/krvlib/KRVObject.h"

class LegacyWriter : public KRVObject {
  public:
    LegacyWriter(const ClassDescriptor* cd, std::function<void(KRVOStream&, LegacyWriter*)> body)
        : m_cd(cd), m_body(std::move(body)) {}
    const ClassDescriptor* inq_class_descriptor() const override { return m_cd; }
    void storer(KRVOStream& os) override { m_body(os, this); }

  private:
    const ClassDescriptor* m_cd;
    std::function<void(KRVOStream&, LegacyWriter*)> m_body;
};
