#pragma once

#include <facetta/FacettaExport.h>

namespace Facetta {

class PolyHedronI;

// Wraps a triangle mesh into an evenly sampled surface on a lattice of cubes
// (marching cubes with an outside flood fill). The caller sets the input and
// the options, runs wrapping, owns the result mesh and deletes the tool. The
// order of the virtual operations is part of the binary contract.
class FACETTA_EXPORT IsoExtractorI {
public:
    virtual ~IsoExtractorI();
    // Two tolerances kept for callers; no step reads them.
    virtual void setTolerances(const double* tolerances) = 0;
    // The input (the caller's; never changed). With the flag the interval
    // becomes the mean edge length of the mesh.
    virtual void setPolyHedron(const PolyHedronI* mesh, bool useMeanEdgeLength) = 0;
    virtual double getInterval() const = 0;
    // Edge length of a lattice cell.
    virtual void setInterval(double interval) = 0;
    // Restore sharp edges and corners.
    virtual void setSharpen(bool on) = 0;
    // Even out the edge lengths of the result and project it onto the input.
    virtual void setRemesh(bool on) = 0;
    // Close the open shells of the input (on a private copy) before wrapping,
    // so that the result follows the open surface.
    virtual void setCloseShells(bool on) = 0;
    // 0, or -9 on any failure. result is null at entry and holds the new mesh
    // as soon as it exists, also after a later failure; the caller owns it.
    // A stop request (PolyDemandedCancel) passes through.
    virtual int wrapping(PolyHedronI*& result) = 0;
};

FACETTA_EXPORT IsoExtractorI* createIsoExtractor();

} // namespace Facetta
