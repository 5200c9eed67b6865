#pragma once
// NameFollower: the rule by which transmit and receive nodes name
// themselves after what feeds them until the user names them.

#include "platform/krvlib/KRVString.h"

class XSNode;

class NameFollower {
  public:
    // Refreshes node's name (its column's header text) from the automatic
    // name: a name differing from the last one given means the user renamed
    // the node, which stops the following; while following (or with no
    // name) the node takes the automatic name; a user's name equal to the
    // automatic one starts the following again.
    static void refresh(XSNode* node, const KRVString& automatic, bool& following,
                        KRVString& last_name);
    // Once a node read from a file is linked up: the name it was stored with
    // becomes the last name, and it follows only when that name is the
    // automatic one (or empty). Nothing is renamed.
    static void adopt_stored_name(XSNode* node, const KRVString& automatic, bool& following,
                                  KRVString& last_name);
};
