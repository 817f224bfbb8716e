// Face dumps of PolyHedronOperator: STL, OFF and PLY.
#include <facetta/PolyHedronOperator.h>

#include "query/DumpText.h"
#include "query/PlyWriter.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <unordered_map>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

// The selected faces: the listed ids in order, or every effective face.
std::vector<std::int32_t> selectedFaces(const PolyHedronI& mesh, const std::vector<std::int32_t>* faceIds) {
    if (faceIds) return *faceIds;
    std::vector<std::int32_t> all;
    all.reserve(static_cast<std::size_t>(std::max(mesh.getNumberOfFaces(), 0)));
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) all.push_back(f);
    return all;
}

struct FileCloser {
    std::FILE* file;
    ~FileCloser() {
        if (file) std::fclose(file);
    }
};

// The triangles of a face: one for a triangle, two (a, b, c) and (a, c, d) for
// a quadrangle, so that the dump covers the whole face.
int trianglesOfFace(const PolyHedronI& mesh, std::int32_t faceId, std::array<std::array<Point3, 3>, 2>& triangles) {
    int count = 0;
    std::int32_t ids[4];
    if (mesh.getVerticesOfFace(faceId, count, ids, true) != 0) return 0;
    Point3 p[4];
    for (int k = 0; k < count; ++k)
        if (mesh.getCoordinatesOfPoint(ids[k], p[k]) != 0) return 0;
    triangles[0] = {p[0], p[1], p[2]};
    if (count == 3) return 1;
    triangles[1] = {p[0], p[2], p[3]};
    return 2;
}

Point3 facetNormal(const std::array<Point3, 3>& t) {
    const Point3 u = t[1] - t[0], v = t[2] - t[0];
    Point3 n(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]);
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length >= 2.220446049250313e-16) n = n * (1.0 / length);
    return n;
}

} // namespace

void PolyHedronOperator::ExportFacesToSTL(const PolyHedronI& mesh, const std::string& path,
                                          const std::vector<std::int32_t>* faceIds, std::uint16_t options) {
    const std::vector<std::int32_t> faces = selectedFaces(mesh, faceIds);
    if (faces.empty()) return;
    std::vector<std::array<Point3, 3>> triangles;
    triangles.reserve(faces.size());
    std::array<std::array<Point3, 3>, 2> pair;
    for (std::int32_t f : faces) {
        const int n = trianglesOfFace(mesh, f, pair);
        for (int k = 0; k < n; ++k) triangles.push_back(pair[static_cast<std::size_t>(k)]);
    }
    const bool binary = (options & 1u) != 0;
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (!out.file) return;
    if (binary) {
        char header[80] = {};
        std::memcpy(header, "STL binary", 10);
        std::fwrite(header, 1, sizeof header, out.file);
        const auto count = static_cast<std::uint32_t>(triangles.size());
        std::fwrite(&count, 4, 1, out.file);
        for (const auto& t : triangles) {
            float record[12];
            const Point3 n = facetNormal(t);
            for (int a = 0; a < 3; ++a) record[a] = static_cast<float>(n[a]);
            for (int k = 0; k < 3; ++k)
                for (int a = 0; a < 3; ++a) record[3 + 3 * k + a] = static_cast<float>(t[static_cast<std::size_t>(k)][a]);
            const std::uint16_t attribute = 0;
            std::fwrite(record, sizeof record, 1, out.file);
            std::fwrite(&attribute, 2, 1, out.file);
        }
        return;
    }
    // Seventeen significant digits bring every double back exactly.
    std::string text = "solid\n";
    auto triple = [&](const Point3& p) {
        for (int a = 0; a < 3; ++a) {
            text.push_back(' ');
            DumpText::appendSignedGeneral(text, p[a], 17);
        }
        text.push_back('\n');
    };
    for (const auto& t : triangles) {
        text += "  facet normal";
        triple(facetNormal(t));
        text += "    outer loop\n";
        for (const Point3& p : t) {
            text += "      vertex";
            triple(p);
        }
        text += "    endloop\n  endfacet\n";
        if (text.size() > (1u << 16)) {
            std::fwrite(text.data(), 1, text.size(), out.file);
            text.clear();
        }
    }
    text += "endsolid\n";
    std::fwrite(text.data(), 1, text.size(), out.file);
}

void PolyHedronOperator::ExportFacesToOFF(const PolyHedronI& mesh, const std::string& path,
                                          const std::vector<std::int32_t>* faceIds) {
    FileCloser out{std::fopen(path.c_str(), "wb")};
    if (!out.file) return;
    // Listed ids that are not effective faces are left out.
    std::vector<std::int32_t> faces;
    if (faceIds) {
        for (std::int32_t f : *faceIds)
            if (mesh.isEffectiveFace(f)) faces.push_back(f);
    } else {
        faces = selectedFaces(mesh, nullptr);
    }
    std::vector<std::int32_t> vertices;
    if (faceIds) {
        std::vector<std::int32_t> ids;
        for (std::int32_t f : faces) {
            mesh.getVerticesOfFace(f, ids, true);
            vertices.insert(vertices.end(), ids.begin(), ids.end());
        }
        std::sort(vertices.begin(), vertices.end());
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    } else {
        const PointCloudI* cloud = mesh.getPointCloudI();
        if (cloud)
            for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;)
                if (!mesh.isIsolatedVertex(v)) vertices.push_back(v);
    }
    std::string text = "OFF\n";
    DumpText::appendInt(text, static_cast<long long>(vertices.size()));
    text.push_back(' ');
    DumpText::appendInt(text, static_cast<long long>(faces.size()));
    text += " 0\n";
    std::map<std::int32_t, std::int32_t> index;
    for (std::int32_t v : vertices) {
        index.emplace(v, static_cast<std::int32_t>(index.size()));
        const double* p = mesh.getPointerOfPoint(v);
        for (int a = 0; a < 3; ++a) {
            if (a) text.push_back(' ');
            DumpText::appendFixed(text, p[a], 8);
        }
        text.push_back('\n');
    }
    for (std::int32_t f : faces) {
        int count = 0;
        std::int32_t ids[4];
        if (mesh.getVerticesOfFace(f, count, ids, true) != 0) continue;
        DumpText::appendInt(text, count);
        for (int k = 0; k < count; ++k) {
            text.push_back(' ');
            DumpText::appendInt(text, index[ids[k]]);
        }
        text.push_back('\n');
    }
    std::fwrite(text.data(), 1, text.size(), out.file);
}

void PolyHedronOperator::ExportFacesToPLY(const PolyHedronI& mesh, const std::string& path,
                                          const std::vector<std::int32_t>* faceIds, std::uint16_t options) {
    const unsigned bits = options & 0xffu;
    const bool binary = (bits & 1u) != 0, doubles = (bits & 2u) != 0, wholeTable = !faceIds || (bits & 4u) != 0;
    PlyWriter writer;
    if (!writer.open(path, binary)) return;

    std::vector<std::int32_t> faces;
    if (faceIds) {
        for (std::int32_t f : *faceIds)
            if (mesh.isEffectiveFace(f)) faces.push_back(f);
        if (faceIds->empty()) {
            writer.close();
            return;
        }
    } else {
        faces = selectedFaces(mesh, nullptr);
    }
    std::vector<std::int32_t> vertices;
    std::unordered_map<std::int32_t, std::int32_t> index;
    std::int64_t vertexCount = 0;
    const PointCloudI* cloud = mesh.getPointCloudI();
    if (wholeTable) {
        vertexCount = cloud ? cloud->getNumberOfPointSlots() : 0;
    } else {
        std::vector<std::int32_t> ids;
        for (std::int32_t f : faces) {
            mesh.getVerticesOfFace(f, ids, true);
            vertices.insert(vertices.end(), ids.begin(), ids.end());
        }
        std::sort(vertices.begin(), vertices.end());
        vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
        vertexCount = static_cast<std::int64_t>(vertices.size());
    }

    bool ok = writer.writeHeader(vertexCount, static_cast<std::int64_t>(faces.size()), doubles);
    if (wholeTable) {
        for (std::int32_t v = 0; ok && v < vertexCount; ++v) ok = writer.writeVertex(mesh.getPointerOfPoint(v));
    } else {
        for (std::size_t k = 0; ok && k < vertices.size(); ++k) {
            index.emplace(vertices[k], static_cast<std::int32_t>(k));
            ok = writer.writeVertex(mesh.getPointerOfPoint(vertices[k]));
        }
    }
    for (std::size_t k = 0; ok && k < faces.size(); ++k) {
        const PolygonFaceS& face = *mesh.getPointerOfFace(faces[k]);
        const int n = face.getNumberOfVertex();
        std::int32_t ids[4];
        for (int j = 0; j < n; ++j) ids[j] = wholeTable ? face.mVtxId[j] : index[face.mVtxId[j]];
        ok = writer.writeFace(n, ids);
    }
    writer.close();
}

void PolyHedronOperator::ExportToSTL(const PolyHedronI& mesh, const std::string& path, std::uint16_t options) {
    ExportFacesToSTL(mesh, path, nullptr, options);
}

void PolyHedronOperator::ExportToOFF(const PolyHedronI& mesh, const std::string& path) {
    ExportFacesToOFF(mesh, path, nullptr);
}

void PolyHedronOperator::ExportToPLY(const PolyHedronI& mesh, const std::string& path, std::uint16_t options) {
    ExportFacesToPLY(mesh, path, nullptr, options);
}

} // namespace Facetta
