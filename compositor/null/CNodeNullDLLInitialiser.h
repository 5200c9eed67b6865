#pragma once
// CNodeNullDLLInitialiser: registers the five organising node types in the
// category "Misc.", all universal (data type 1, whatever reaches them):
// "Null", "Group", the hidden "Macro" (no channels), "Transmit" and
// "Receive". Start-up constructs one after the image family and keeps it to
// the end of the run. Each class answers, from then on, the class record
// registered under its name (an earlier one is kept).

#include "platform/krvlib/DLLInitialiser.h"

class ClassManager;

class CNodeNullDLLInitialiser : public DLLInitialiser {
  public:
    CNodeNullDLLInitialiser();
    explicit CNodeNullDLLInitialiser(ClassManager* manager);
    CNodeNullDLLInitialiser(const CNodeNullDLLInitialiser&) = default;
    CNodeNullDLLInitialiser& operator=(const CNodeNullDLLInitialiser&) = default;
    ~CNodeNullDLLInitialiser() override;

  private:
    void init();
};
