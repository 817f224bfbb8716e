#pragma once

namespace Ioxen {

// Status of the model file library; operations return it as the enumeration
// or as an int of the same value. 0 success, negative failure; the positive
// values are successes with a remark.
enum EIoxenReturn : int {
    eIoxenSuccess = 0,
    eIoxenDataShort = 3,            // the data ended before the declared content
    eIoxenFileNotFound = 4,         // the input file does not exist
    eIoxenPartlyTransferred = 5,    // objects were made but some entries failed
    eIoxenPartlyRead = 10,          // a mesh was read without a material file or texture it names
    eIoxenKeyRepeated = -7,         // a vertex key repeated, or a face naming an unknown key
    eIoxenStepFailed = -50,         // a step of building or writing failed
    eIoxenBrokenTable = -94,        // an entry index past its table
    eIoxenNotCreated = -98,         // making a mesh, cloud, vertex or face failed
    eIoxenMissingInput = -102,      // no mesh, identity not set, or a required input missing
    eIoxenUnsupportedExtension = -103,  // also: a snapshot of another registry
    eIoxenFileAccess = -104,        // a file cannot be opened, read, written or moved aside
    eIoxenNotRecognised = -105,     // the content is not of the format (also an empty file)
    eIoxenEmptyPath = -106,
    eIoxenNoExtension = -107,
    eIoxenCannotOpen = -109,
    eIoxenObjectIncomplete = -110,  // an object lacks what the operation needs
    eIoxenCancelled = -117,         // stopped through the progress sink
    eIoxenNotSupported = -118,
    eIoxenIdOutOfRange = -119,
    eIoxenAttributeSetter = -255,
};

} // namespace Ioxen
