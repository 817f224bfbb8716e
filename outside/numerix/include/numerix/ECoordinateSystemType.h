#pragma once

namespace Numerix {

// Handedness of a surface frame: the normal is Su x Sv for right-handed,
// Sv x Su for any other value.
enum ECoordinateSystemType : int {
    eRightHanded = 0,
    eLeftHanded = 1
};

} // namespace Numerix
