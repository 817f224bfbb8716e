#pragma once

#include <memory>
#include <string>

namespace Ioxen {

// States of a registry entry.
enum EEntryState : int {
    eEntryInserted = 1,   // registered, or made permanent again
    eEntryRemoved = 2,    // removed while not temporary; the object stays
    eEntryTemporary = 5,
    eEntryDiscarded = 6,  // temporary entry whose object was dropped
    eEntryEmpty = 7,      // filler made when the table grows without a registration
};

// One entry of a registry table; it owns its object.
template <class Object>
struct ObjectInfoS {
    using ObjectType = Object;

    int kind = 0;
    int type = 0;
    int state = eEntryEmpty;
    std::unique_ptr<Object> object;
};

// The entry of the image registry also keeps the file an image was read from.
template <class Object>
struct PathObjectInfoS : ObjectInfoS<Object> {
    std::wstring path;
};

} // namespace Ioxen
