#pragma once

#include <arbex/ArbexExport.h>
#include <vectora/EGeoReturn.h>

namespace Arbex {

// Status of every topology operation that can fail: 0 success, positive
// values informative, negative values failures.
enum ETplReturn : int {
    eTplSuccess = 0,
    eTplManagerInformative = 8,    // what the manager's status 2 becomes
    eTplInvalid = -1,              // invalid or unregistered object or id, or an evaluation failed
    eTplNotSetUp = -2,             // geometry not set up (passed through)
    eTplOutOfRange = -3,           // argument out of range
    eTplManagerFailed = -4,        // the manager's -7, converted
    eTplNotSupported = -5,         // an operation the entity kind does not support
    eTplMissingVertex = -6,        // a vertex or its coordinates missing where ends are compared
    eTplNoEnd = -7,                // no end within the tolerance, an empty chain, a piece without range
    eTplOtherFailure = -50,        // other failure, any foreign status without counterpart
    eTplCheckOutFailed = -98,
    eTplNoScratch = -99,
    eTplWrongDimension = -100,     // geometry of a dimension other than 2 and 3
    eTplDegenerate = -101,
    eTplMissingPart = -103,        // an edge without curve, a face without surface, no geometry
    eTplNoAttribute = -104,        // no attribute record for the key
    eTplNoticeFailed = -105,       // the update notice a change requires failed
    eTplOutsideSource = -107,      // a parameter outside a constraint's source range
    eTplNoBundleRange = -109       // a bundled edge's range cannot be obtained
};

// A geometry status in topology numbering: 0..4, -1..-3, -98, -99, -100,
// -101 and -103 pass unchanged, every other value becomes -50.
ARBEX_EXPORT ETplReturn toTplReturn(Vectora::EGeoReturn status);

// A status in the numbering of the manager's entity operations: 0 and 1
// give 0, 2 gives 8, -1 -103, -4 -99, -5 -105, -6 -103, -7 -4, every other
// value -50.
ARBEX_EXPORT ETplReturn toTplReturnFromCellStatus(int status);

} // namespace Arbex
