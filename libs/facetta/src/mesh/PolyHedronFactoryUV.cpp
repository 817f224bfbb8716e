// Factory functions of UV-parameterised meshes and of shell copies.
#include <facetta/PolyHedronFactory.h>

#include <facetta/ParameterizedPolyHedron.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

namespace Facetta {

PolyHedronI* PolyHedronFactory::createPolyHedron(const PolyShellI& shell, IdMap* vertexMap, bool copyAttributes) {
    const SubPolyS& sub = const_cast<PolyShellI&>(shell).getSubPoly();
    if (!sub.mMasterSP) return nullptr;
    return createPolyHedron(sub, vertexMap, copyAttributes);
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(int capacity) {
    try {
        return new ParameterizedPolyHedron(capacity);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(const PolyHedronI& source,
                                                                           bool copyAttributes) {
    try {
        return new ParameterizedPolyHedron(source, true, nullptr, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(std::vector<Point3>& points,
                                                                           std::vector<PolygonFaceS>& faces) {
    try {
        return new ParameterizedPolyHedron(points, faces);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(
    std::vector<Point3>& points, std::vector<Point2>& uvPoints, std::vector<PolygonFaceS>& faces,
    std::vector<PolygonFaceS>& uvFaces, std::vector<std::int32_t>& relation) {
    try {
        return new ParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(
    std::vector<Point3>& points, std::vector<Point2>& uvPoints, std::vector<PolygonFaceS>& faces,
    std::vector<PolygonFaceS>& uvFaces, std::vector<std::vector<std::int32_t>>& unusedA,
    std::vector<std::vector<std::int32_t>>& unusedB, std::vector<std::int32_t>& relation) {
    try {
        return new ParameterizedPolyHedron(points, uvPoints, faces, uvFaces, unusedA, unusedB, relation);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(PointCloudI*& cloud,
                                                                           std::vector<PolygonFaceS>& faces,
                                                                           const std::vector<std::int32_t>* deletedFaces) {
    try {
        return new ParameterizedPolyHedron(cloud, faces, deletedFaces);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createNonHomeomorphicParameterizedPolyHedron(const PolyHedronI& source,
                                                                                          IdMap* vertexMap,
                                                                                          bool copyAttributes) {
    try {
        return new ParameterizedPolyHedron(source, false, vertexMap, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(const SubPolyS& subPoly, IdMap* vertexMap,
                                                                           bool copyAttributes) {
    if (!subPoly.mMasterSP) return nullptr;
    try {
        return new ParameterizedPolyHedron(subPoly, vertexMap, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

ParameterizedPolyHedronI* PolyHedronFactory::createParameterizedPolyHedron(const PolyShellI& shell, IdMap* vertexMap,
                                                                           bool copyAttributes) {
    const SubPolyS& sub = const_cast<PolyShellI&>(shell).getSubPoly();
    if (!sub.mMasterSP) return nullptr;
    return createParameterizedPolyHedron(sub, vertexMap, copyAttributes);
}

PolyHedronI* PolyHedronFactory::copyParameterized(const PolyHedronI& source, bool homeomorphic, IdMap* vertexMap,
                                                  bool copyAttributes) {
    try {
        return new ParameterizedPolyHedron(source, homeomorphic, vertexMap, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

PolyHedronI* PolyHedronFactory::copyParameterized(const SubPolyS& subPoly, IdMap* vertexMap, bool copyAttributes) {
    try {
        return new ParameterizedPolyHedron(subPoly, vertexMap, copyAttributes);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
