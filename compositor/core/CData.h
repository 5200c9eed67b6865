#pragma once
// CData: the abstract base of the data that flows through one evaluation of
// the compositing graph (GraphExec). A data object has four layers, each with
// its own copy, union and clear operations:
//
//   request    what the consumer asks for, set top-down before anything is
//              computed;
//   immediate  what is known before pixels exist (for images: the box
//              produced and whether it is opaque), computed bottom-up;
//   generated  the pixels, computed bottom-up;
//   change     the changed area (no built-in type uses it).
//
// The union operations combine the data of several inputs of one channel
// into this object. The forms taking an order array take ownership of it and
// delete it. The base class implements none of the unions: calling one
// reports "Program error.\n" and changes nothing.

#include "platform/krvlib/KRVObject.h"

class AbortPanel;
class CDataDescriptor;
class CNodeOpArray;
class IntArray;

class CData : public KRVObject {
  public:
    CData();
    CData(const CData&) = delete;
    CData& operator=(const CData&) = delete;
    ~CData() override;

    bool inq_cache_enabled() const { return m_cache_enabled; }
    void set_cache_enabled(bool enabled) { m_cache_enabled = enabled; }

    // --- Virtual operations, in slot order ---

    // The registered description of the data's type.
    virtual const CDataDescriptor* inq_desc() const = 0;
    virtual int inq_type() const = 0;
    // The positions of the array's operations in the order their data are
    // combined, as a new array the caller owns: n-1, n-2, ..., 0, so the
    // last connection goes in first and the first connection ends on top.
    virtual IntArray* sort_input_order(CNodeOpArray* inputs);
    virtual void union_immediate_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                           IntArray* order);
    virtual void union_immediate_data_from(CData* data, AbortPanel* panel);
    virtual void union_immediate_data_from(CNodeOpArray* inputs, AbortPanel* panel);
    virtual void union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel,
                                           IntArray* order);
    virtual void union_generated_data_from(CData* data, AbortPanel* panel);
    virtual void union_generated_data_from(CNodeOpArray* inputs, AbortPanel* panel);
    virtual void union_change_data_from(CNodeOpArray* inputs, IntArray* order);
    virtual void union_change_data_from(CData* data);
    virtual void union_change_data_from(CNodeOpArray* inputs);
    // Takes over data's request (this object's is replaced).
    virtual void copy_request_data_from(CData* data) { (void)data; }
    // Hands this object's immediate, generated or change data to data.
    virtual void copy_immediate_data_to(CData* data) { (void)data; }
    virtual void copy_generated_data_to(CData* data, AbortPanel* panel) {
        (void)data;
        (void)panel;
    }
    virtual void copy_change_data_to(CData* data) { (void)data; }
    virtual void clear_immediate_data() {}
    virtual void clear_generated_data() {}
    virtual void clear_change_data() {}
    virtual void delete_cache() {}
    virtual int inq_frameno() const = 0;
    // Forgets everything but the request: clear_immediate_data(), then
    // clear_generated_data().
    virtual void reset_data();

    // --- What the type's descriptor says ---

    bool inq_can_union_data() const;
    // The zero-terminated list of types this data converts to, or null.
    const int* inq_convertable_types() const;
    bool inq_can_convert_to(int type) const;

  private:
    bool m_cache_enabled = false;
};
