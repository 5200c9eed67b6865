#pragma once
// Vector: any number of doubles in order, persistent.
//
// Element access by index is checked: reading outside 0..n-1 answers 0 and
// writing there changes nothing (set_n_elements grows the vector).
// Stream form: the element count (int), then each element as a double.

#include <initializer_list>
#include <vector>

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVPersistence.h"

class Vector : public KRVObject {
  public:
    Vector() = default;
    // n elements, each value. Note Vector(3) holds three zeros while
    // Vector{3} is the list form and holds the single element 3.
    explicit Vector(int n, double value = 0.0);
    Vector(std::initializer_list<double> values) : m_elements(values) {}
    explicit Vector(std::vector<double> values) : m_elements(std::move(values)) {}
    Vector(const Vector&) = default;
    Vector& operator=(const Vector&) = default;
    explicit Vector(KRVIStream& is);
    ~Vector() override;

    KRV_DECLARE_PERSISTENT(Vector)
    void storer(KRVOStream& os) override;
    bool is_same_as(const KRVObject* other) const override;
    void dump_on(KRVOStream& os) const override;
    KRVObject* clone() const override;

    int inq_n_elements() const { return static_cast<int>(m_elements.size()); }
    bool is_empty() const { return m_elements.empty(); }
    // Grows with zeros or shrinks from the end; a negative n empties it.
    void set_n_elements(int n);
    double inq_element(int i) const;
    void set_element(int i, double v);
    // Appends one element at the end.
    void add_element(double v) { m_elements.push_back(v); }
    const std::vector<double>& inq_elements() const { return m_elements; }

    bool operator==(const Vector& o) const { return m_elements == o.m_elements; }
    bool operator!=(const Vector& o) const { return !(*this == o); }

  private:
    std::vector<double> m_elements;
};
