/*
 * Maps rule codes to fixed texts. The wire drag raises 1 to 3 from the type check, 4 and 5 for two
 * channels of the same side and 8 for a channel in a macro; code 0 falls to the empty default.
 */
#include "compositor/ui/ConnectionRuleMessage.h"

KRVString ConnectionRuleMessage::text(int code) {
    switch (code) {
        case 1:
            return "Incompatible data types.";
        case 2:
            return "Can not make multiple connections to this channel.";
        case 3:
            return "No loops allowed.";
        case 4:
            return "An input can not be connected to another input.";
        case 5:
            return "An output can not be connected to another output.";
        case 6:
            return "This connection will form an invalid group.";
        case 7:
            return "Breaking this connection will form an invalid group.";
        case 8:
            return "Performing this action will break macro into its constituent elements.";
        default:
            return KRVString();
    }
}
