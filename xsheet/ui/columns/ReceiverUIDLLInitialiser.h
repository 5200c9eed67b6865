#pragma once
// ReceiverUIDLLInitialiser: registers the receiver-node inspector at
// start-up. The inspector is not built yet, so nothing is registered; the
// object stays alive to the end of the program.

class ReceiverUIDLLInitialiser {
  public:
    ReceiverUIDLLInitialiser();
};
