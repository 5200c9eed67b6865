#pragma once
// Test node types and data types for the compositing graph's tests.
//
// Data types: 100 image (CDataImage: can union, ordered), 200 matte (cannot union,
// unordered), 300 depth (can union, ordered). No conversions.
//
// Node types, each with its own registered node descriptor:
//   TImage      0 in, 1 out, type 100 (a source)
//   TMatte      0 in, 1 out, type 200
//   TDepth      0 in, 1 out, type 300
//   TOver       1 in, 1 out, type 100
//   TMatteUse   1 in, 1 out, type 200
//   TTwoIn      2 in, 1 out, type 100
//   TThreeIn    3 in, 1 out, type 100
//   TOutput     1 in, 0 out, type 100 (the root)
//   TUniversal  1 in, 1 out, type 1, universal
//   TGeneric    1 in, 1 out, type 2, generic
//   TMixed      2 in (100, 200), 1 out (100), one type per channel
//   TGroup      1 in, 1 out, type 1, universal (stands for a group)
//   TMacro      0 in, 0 out, type 1, universal, hidden (holds a macro)
//   TUniTwo     2 in, 1 out, type 1, universal

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compositor/core/CNode.h"
#include "compositor/core/CNodeDescriptor.h"

class CNodeGraph;

enum class Kind {
    Image,
    Matte,
    Depth,
    Over,
    MatteUse,
    TwoIn,
    ThreeIn,
    Output,
    Universal,
    Generic,
    Mixed,
    Group,
    Macro,
    UniversalTwo,
    Count
};

// Registers the test data types, the categories and the test node types
// (once per process).
void register_test_types();
CNodeDescriptor* test_desc(Kind kind);

// What the test nodes were told, in order ("<name>.input_connections_changed").
std::vector<std::string>& node_log();

class TGraphNode : public CNode {
  public:
    TGraphNode(Kind kind, const char* name);
    TGraphNode(const TGraphNode& other);
    TGraphNode(KRVIStream& is, Kind kind);
    ~TGraphNode() override;

    const ClassDescriptor* inq_class_descriptor() const override;
    const char* class_name() const override;
    void storer(KRVOStream& os) override;
    KRVObject* clone() const override { return new TGraphNode(*this); }

    bool load_finished_with_abort() override;
    void after_load_finished() override;
    void node_just_added_to_graph() override;
    void node_just_removed_from_graph() override;
    int inq_type() const override { return static_cast<int>(m_kind); }
    void input_connections_changed() override;
    void input_connections_updated() override;
    void output_connections_changed() override;
    CNodeOp* new_nodeop(int) override { return nullptr; }
    KRVString inq_name() const override { return m_name; }
    bool inq_is_universal() const override;
    bool inq_is_generic() const override { return m_kind == Kind::Generic; }

    Kind m_kind;
    KRVString m_name;
    bool m_abort = false;
    int m_after_load = 0;
    // The test's own field, after the node's part of the stream.
};

// Makes a node through its descriptor (factory and init) and adds it to graph.
TGraphNode* add_node(CNodeGraph& graph, Kind kind, const char* name);
// The first input (output) channel of a node.
CNodeChannel* in(CNode* node, int i = 0);
CNodeChannel* out(CNode* node, int i = 0);
// Names of the nodes in a list, joined with " ".
std::string names(const KRVLinkedList* list);

// Writes graphs and nodes of the test node types in the layout of an older
// system version, under the real classes' headers, for the readers' legacy
// branches. write_tags: whether nodes carry a tag position.
class LegacyGraphWriter {
  public:
    LegacyGraphWriter(int version, bool write_tags);
    ~LegacyGraphWriter();
    std::vector<std::uint8_t> write(KRVObject* top);

  private:
    class Old;
    KRVObject* wrap(KRVObject* obj);

    int m_version;
    bool m_tags;
    std::vector<std::unique_ptr<KRVObject>> m_owned;
    std::map<KRVObject*, KRVObject*> m_wrapped;
};

// A scene of six nodes: images a and b over each other (a first), through a
// group into the root output; a, b and over are hidden in the group and held
// by the macro node; a is disabled, over collapsed and widened, the root
// has a tag position.
struct TestScene {
    TGraphNode *a, *b, *over, *group, *macro, *root;
};
TestScene build_test_scene(CNodeGraph& graph);
