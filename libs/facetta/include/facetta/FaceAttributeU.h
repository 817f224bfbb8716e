#pragma once

#include <cstdint>

namespace Facetta {

// Attribute ids the system gives meaning to; any other id is stored and copied
// the same way.
enum EFaceAttributeID : std::int32_t {
    eFaceAttrColor = 10001,     // four floats
    eFaceAttrMaterial = 10002,  // int: material index
    eFaceAttrThickness = 100001 // double
};

// Value of a face attribute; every member starts at the first byte.
union FaceAttributeU {
    float fValue[4];
    std::int32_t iValue;
    double dValue;
};

// Condition between two attribute values (a face's value first).
using FaceAttributePredicate = bool (*)(const FaceAttributeU&, const FaceAttributeU&);

static_assert(sizeof(FaceAttributeU) == 16, "face attribute values are 16 bytes");

} // namespace Facetta
