#pragma once

#include <cstdint>

#include <ioxen/IoxenExport.h>

namespace Ioxen {

// The 16-byte identity of a model. The library copies it whole and never
// looks inside; all zero counts as "not set".
struct IDENT {
    std::uint8_t bytes[16] = {};
};

// A model object. The order of the virtual operations is part of the binary
// contract with the application: append, never reorder.
class IOXEN_EXPORT CDAOI {
public:
    virtual ~CDAOI();

    // Copies the identity into out and answers true once SetIdent has run;
    // otherwise false with out untouched.
    virtual bool GetIdent(IDENT& out) const = 0;
    virtual int ReservedA() = 0;
    // 0 when the identity is set, else -102.
    virtual int CheckIdent() const = 0;
    virtual int SetIdent(const IDENT& id) = 0;
    virtual int ReservedB() = 0;
    // Writes the mesh to the path it was imported from, the format chosen by
    // the extension (case-insensitive).
    virtual int ExportFile(const wchar_t* options) = 0;
    // Writes the mesh to path; the stored path does not change.
    virtual int ExportFile(const wchar_t* path, const wchar_t* options) = 0;
    // True when the mesh carries texture coordinates and every material group
    // refers to a texture-mapped material.
    virtual bool HasTexture() = 0;

protected:
    CDAOI() = default;
    CDAOI(const CDAOI&) = default;
    CDAOI& operator=(const CDAOI&) = default;
};

} // namespace Ioxen
