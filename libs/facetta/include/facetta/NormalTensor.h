#pragma once

#include <facetta/FacettaExport.h>
#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PolyHedronI;

// The normal voting tensor of one vertex: the area-weighted mean of the outer
// products of the unit normals of its faces (trace 1), its eigen-decomposition
// and the vertex's classification as a point of a smooth surface, a crease or
// a corner. A copyable value kept inside per-vertex records; it does not own
// the mesh, which must outlive every update.
class FACETTA_EXPORT NormalTensor {
public:
    enum Type : std::int32_t { Invalid = 0, Surface = 1, Crease = 2, Corner = 3 };

    // Unbound: no mesh, Invalid, empty arrays; meant to be assigned over.
    NormalTensor();
    // The tensor of the vertex; decomposed and classified when decompose is
    // set. Invalid when the vertex has no face of non-zero area or a mesh
    // query fails.
    NormalTensor(const PolyHedronI* mesh, long vertex, double coefSaliency, bool decompose);
    NormalTensor(const NormalTensor& other);
    NormalTensor& operator=(const NormalTensor& other);
    ~NormalTensor();

    // Recomputes eigenValues, eigenVectors and type from tensor (after an
    // increment was added to it); nothing for an Invalid tensor.
    void update();

    // The name written when a classification is logged (" Surface", ...).
    static const char* typeName(std::int32_t type);

    const PolyHedronI* mesh = nullptr;
    std::int32_t vertex = -1;
    std::int32_t type = Invalid;
    double coefSaliency = 0.0;
    // Symmetric.
    double tensor[3][3] = {};
    // Largest first, each at least 0.
    std::vector<double> eigenValues;
    // Unit vectors in the order of eigenValues.
    std::vector<Numerix::PointT<double, 3>> eigenVectors;
};

} // namespace Facetta
