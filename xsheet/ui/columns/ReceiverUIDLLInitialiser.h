#pragma once
// ReceiverUIDLLInitialiser: registers the receiver-node inspector
// (ReceiverColumnSubInspector) for "CNodeUniversalReceiver" columns at
// start-up, once per process however many initialisers are made.

class ReceiverUIDLLInitialiser {
  public:
    ReceiverUIDLLInitialiser();
};
