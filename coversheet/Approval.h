#pragma once
// Approval: one approval stage of a cover sheet: whether it is approved, by
// whom and on which date. A stage never approved carries the null date.
//
// Stream form: approved (int 1 or 0); approver (embedded KRVString); date
// (embedded KRVDate).

#include "platform/krvlib/KRVDate.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"
#include "platform/krvlib/KRVString.h"

class Approval : public KRVObject {
  public:
    // Not approved, no approver, the null date.
    Approval();
    Approval(const Approval& other);
    Approval& operator=(const Approval& other);
    explicit Approval(KRVIStream& is);
    ~Approval() override;

    KRV_DECLARE_PERSISTENT(Approval)
    void storer(KRVOStream& os) override;

    bool inq_approved() const { return m_approved; }
    void set_approved(bool approved) { m_approved = approved; }
    KRVString inq_approver() const { return m_approver; }
    void set_approver(KRVString approver) { m_approver = std::move(approver); }
    KRVDate inq_date() const { return m_date; }
    void set_date(KRVDate date) { m_date = date; }

  private:
    bool m_approved = false;
    KRVString m_approver;
    KRVDate m_date{0, 0, 0, 0};
};
