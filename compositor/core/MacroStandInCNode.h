#pragma once
// MacroStandInCNode: the placeholder of a saved macro in the node panel:
// a placeholder of the macro node type that remembers the macro's file.

#include "compositor/core/StandInCNode.h"

class MacroStandInCNode : public StandInCNode {
  public:
    MacroStandInCNode(CNodeDescriptor* descriptor, const KRVString& filename);
    MacroStandInCNode(const MacroStandInCNode& other);
    ~MacroStandInCNode() override;

    // "Macro".
    KRVString inq_displayed_type_name() const override { return KRVString("Macro"); }
    KRVString inq_name() const override { return inq_displayed_name(); }

    const KRVString& inq_filename() const { return m_filename; }
    // The file name without its folder and extension.
    KRVString inq_displayed_name() const;

  private:
    KRVString m_filename;
};
