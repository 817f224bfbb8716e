#pragma once

namespace Arbex {

// State of a manager entry.
enum ETplObjectStatus : int {
    eTplObjectUpdate = 0,     // changed since registration
    eTplObjectInsert = 1,     // registered and not changed since
    eTplObjectRemove = 2,     // removed (final)
    eTplObjectReference = 3,  // referenced only; never entered
    eTplObjectTemporary = 5   // deleted at the moment of its removal
};

} // namespace Arbex
