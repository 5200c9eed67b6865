#pragma once
// VisualAttribute: what a logical colour looks like: a kind and a colour.
//
// Kinds: 0 constant colour, 1 clear (shows what is beneath), 2 reg over,
// 3 reg under, 4 reg off. The colour is kept for every kind (the reg kinds
// draw their lines in it; clear keeps the colour it had before).
// Stream form (class "VisualAttribute", version 1): the kind, then the
// colour embedded without class header.
#include "platform/krvlib/KRVColour.h"
#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class VisualAttribute : public KRVObject {
  public:
    enum Kind { constant = 0, clear = 1, reg_over = 2, reg_under = 3, reg_off = 4 };

    // A constant black.
    VisualAttribute() = default;
    VisualAttribute(int kind, const KRVColour& colour) : m_kind(kind), m_colour(colour) {}
    VisualAttribute(const VisualAttribute& o)
        : KRVObject(o), m_kind(o.m_kind), m_colour(o.m_colour) {}
    VisualAttribute& operator=(const VisualAttribute& o) {
        m_kind = o.m_kind;
        m_colour = o.m_colour;
        return *this;
    }
    // Reads the kind as stored: a stream may hold any int there, which
    // inq_is_valid then refuses.
    explicit VisualAttribute(KRVIStream& is);
    ~VisualAttribute() override;

    KRV_DECLARE_PERSISTENT(VisualAttribute)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    KRVObject* clone() const override;

    int inq_kind() const { return m_kind; }
    // The colour, whatever the kind.
    const KRVColour& getOldColour() const { return m_colour; }
    void set_colour(const KRVColour& c) { m_colour = c; }
    // A kind from 0 to 4 and every colour component a number in [0, 1].
    bool inq_is_valid() const;

    bool operator==(const VisualAttribute& o) const {
        return m_kind == o.m_kind && m_colour == o.m_colour;
    }
    bool operator!=(const VisualAttribute& o) const { return !(*this == o); }

  private:
    int m_kind = constant;
    KRVColour m_colour;
};
