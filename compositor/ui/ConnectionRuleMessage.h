#pragma once
// ConnectionRuleMessage: the status texts that tell the user why a wire
// cannot be made (codes 1 to 8); any other code gives the empty text.

#include "platform/krvlib/KRVString.h"

class ConnectionRuleMessage {
  public:
    static KRVString text(int code);
};

// The same, as the scene-graph code calls it.
inline KRVString connection_rule_message(int code) {
    return ConnectionRuleMessage::text(code);
}
