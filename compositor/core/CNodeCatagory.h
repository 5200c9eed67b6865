#pragma once
// CNodeCatagory: one node category of the node panel: a type number, the
// name shown for it and the colour type (an index into the program's node
// colours) its nodes are drawn with.
//
// The fixed table is made once at start-up by init(); find_catagory answers
// the default category "Misc." for a type that no category has.

#include "platform/krvlib/KRVObject.h"
#include "platform/krvlib/KRVString.h"

class KRVLinkedList;

class CNodeCatagory : public KRVObject {
  public:
    CNodeCatagory(int type, const KRVString& name, int colour_type);
    ~CNodeCatagory() override;

    int inq_type() const { return m_type; }
    const KRVString& inq_name() const { return m_name; }
    int inq_colour_type() const { return m_colour_type; }

    // Builds the category table; "Misc." (type 0) becomes the default
    // category and is listed last. Later calls change nothing.
    static void init();
    // Appends to the class-wide list, which takes ownership.
    static void add(CNodeCatagory* catagory);
    // The categories in table order; null before init().
    static const KRVLinkedList* inq_node_catagories();
    // The first category of that type, else the default category; null
    // before init().
    static const CNodeCatagory* find_catagory(int type);
    // The colour type and the name of find_catagory(type); 0 and "" before
    // init().
    static int find_colour_type(int type);
    static KRVString find_name(int type);

  private:
    int m_type;
    KRVString m_name;
    int m_colour_type;
};
