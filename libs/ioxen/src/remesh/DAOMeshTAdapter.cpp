#include <ioxen/DAOMeshTAdapter.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/NearestResultS.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/LoggerI.h>
#include <numerix/PointT.h>
#include <numerix/UsableThreads.h>

namespace Ioxen {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr std::int32_t kVertexColour = 10001;
constexpr std::int32_t kMaterial = 10002;
constexpr std::int32_t kColouredByVertices = -10000;
constexpr double kColourReach = 0.2;

bool coloured(const OrbaneRemeshing::vertex_t& v) { return v.color[0] >= 0 && v.color[1] >= 0 && v.color[2] >= 0; }

bool detailed(LoggerI& logger) { return static_cast<int>(logger.getLogLevel()) <= 2; }

Facetta::PointAttributeU white() {
    Facetta::PointAttributeU value;
    value.fValue[0] = value.fValue[1] = value.fValue[2] = value.fValue[3] = 1.0f;
    return value;
}

} // namespace

int DAOMeshTAdapter::ImportMeshT(const OrbaneRemeshing::mesh_t& source, Facetta::PolyHedronI*& mesh,
                                 bool hasColours) {
    static constexpr char kName[] = "Ioxen::DAOMeshTAdapter::ImportMeshT";
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kName);
    if (tracing) {
        logger.printLine(4, L"enter DAOMeshTAdapter::ImportMeshT. mesh has %d vertices, %d faces. hasVertsxColor= %s",
                         static_cast<int>(source.vertices.size()), static_cast<int>(source.faces.size()),
                         hasColours ? L"true" : L"false");
        if (detailed(logger)) dump(source);
    }
    if (source.vertices.empty() || source.faces.empty()) return eIoxenMissingInput;

    try {
        std::vector<Point3> points;
        points.reserve(source.vertices.size());
        std::unordered_map<std::int64_t, std::int32_t> position;
        position.reserve(source.vertices.size());
        for (std::size_t i = 0; i < source.vertices.size(); ++i) {
            const OrbaneRemeshing::vertex_t& v = source.vertices[i];
            points.emplace_back(v.point[0], v.point[1], v.point[2]);
            if (!position.emplace(v.index, static_cast<std::int32_t>(i)).second) {
                logger.printLine(6, L"DAOMeshTAdapter::ImportMeshT index of vertex %d duppulicated",
                                 static_cast<int>(v.index));
                return eIoxenKeyRepeated;
            }
        }
        std::vector<Facetta::PolygonFaceS> faces;
        faces.reserve(source.faces.size());
        for (std::size_t j = 0; j < source.faces.size(); ++j) {
            const OrbaneRemeshing::face_t& f = source.faces[j];
            Facetta::PolygonFaceS face;
            for (int c = 0; c < 3; ++c) {
                const auto found = position.find(f.index[c]);
                if (found == position.end()) {
                    logger.printLine(6, L"DAOMeshTAdapter::ImportMeshT face %d has invalid invalid(%d %d %d)",
                                     static_cast<int>(j), static_cast<int>(f.index[0]), static_cast<int>(f.index[1]),
                                     static_cast<int>(f.index[2]));
                    return eIoxenKeyRepeated;
                }
                face[c] = found->second;
            }
            face[3] = face[2];
            faces.push_back(face);
        }
        if (tracing)
            logger.printLine(4, L" ImportMeshT. size of vertices= %d, size of faces= %d",
                             static_cast<int>(points.size()), static_cast<int>(faces.size()));

        // The factory takes the lists over; the corners are needed for the colours.
        const std::vector<Facetta::PolygonFaceS> corners = hasColours ? faces : std::vector<Facetta::PolygonFaceS>{};
        std::unique_ptr<Facetta::PolyHedronI> made(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
        if (!made) return eIoxenNotCreated;
        // The mesh is the caller's from here on, also when an attribute fails.
        mesh = made.release();

        if (hasColours) {
            Facetta::PointCloudI* cloud = mesh->getPointCloudI();
            const Facetta::PointAttributeU initial = white();
            int status = cloud ? cloud->enableAttribute(kVertexColour, &initial) : eIoxenStepFailed;
            if (status < 0) {
                logger.printLine(6, L" DAOMeshTAdapter::ImportMeshT->PointCloud::enableAttribute. status= %d", status);
                return eIoxenStepFailed;
            }
            for (std::size_t i = 0; i < source.vertices.size(); ++i) {
                const OrbaneRemeshing::vertex_t& v = source.vertices[i];
                if (!coloured(v)) continue;
                Facetta::PointAttributeU value;
                value.fValue[0] = v.color[0];
                value.fValue[1] = v.color[1];
                value.fValue[2] = v.color[2];
                value.fValue[3] = 1.0f;
                status = cloud->setAttribute(static_cast<std::int32_t>(i), kVertexColour, value, false);
                if (status < 0) {
                    logger.printLine(6, L" DAOMeshTAdapter::ImportMeshT->PointCloud::setAttribute. status= %d", status);
                    return eIoxenStepFailed;
                }
            }
            Facetta::FaceAttributeU none;
            none.iValue = -1;
            status = mesh->enableAttribute(kMaterial, &none);
            if (status < 0) {
                logger.printLine(6, L" DAOMeshTAdapter::ImportMeshT->PolyHedron::enableAttribute. status= %d", status);
                return eIoxenStepFailed;
            }
            Facetta::FaceAttributeU marker;
            marker.iValue = kColouredByVertices;
            for (std::size_t j = 0; j < corners.size(); ++j) {
                const Facetta::PolygonFaceS& face = corners[j];
                bool all = true;
                for (int c = 0; c < 3; ++c) all = all && coloured(source.vertices[static_cast<std::size_t>(face[c])]);
                if (!all) continue;
                status = mesh->setAttribute(static_cast<std::int32_t>(j), kMaterial, marker, false);
                if (status < 0) {
                    logger.printLine(6, L" DAOMeshTAdapter::ImportMeshT->PolyHedron::setAttribute. status= %d", status);
                    return eIoxenStepFailed;
                }
            }
        }
        if (tracing) {
            if (detailed(logger)) mesh->dumpData(true);
            logger.printLine(4, L"exit DAOMeshTAdapter::ImportMeshT. normal end.");
        }
        return eIoxenSuccess;
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    }
}

int DAOMeshTAdapter::ExportMeshT(const Facetta::PolyHedronI& mesh, OrbaneRemeshing::mesh_t& target) {
    static constexpr char kName[] = "Ioxen::DAOMeshTAdapter::ExportMeshT";
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kName);
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    if (tracing) {
        logger.printLine(4, L"enter DAOMeshTAdapter::ExportMeshT. mesh has %d vertices, %d faces.",
                         cloud ? cloud->getNumberOfEffectivePoints() : 0, mesh.getNumberOfFaces());
        if (detailed(logger)) mesh.dumpData(true);
    }
    if (mesh.getNumberOfFaces() <= 0 || !cloud) return eIoxenMissingInput;

    try {
        target.vertices.clear();
        target.faces.clear();
        target.vertices.reserve(static_cast<std::size_t>(cloud->getNumberOfEffectivePoints()));
        target.faces.reserve(static_cast<std::size_t>(mesh.getNumberOfFaces()));
        const bool colours = cloud->isEnabledAttribute(kVertexColour);
        for (std::int32_t id = -1; cloud->getNextPoint(id) == 0;) {
            if (mesh.isIsolatedVertex(id)) continue;
            OrbaneRemeshing::vertex_t record{};
            const double* p = cloud->getPointerOfPoint(id);
            for (int c = 0; c < 3; ++c) record.point[c] = static_cast<float>(p[c]);
            record.color[0] = record.color[1] = record.color[2] = -1.0f;
            if (colours) {
                Facetta::PointAttributeU value;
                const int status = cloud->getAttribute(id, kVertexColour, value, true);
                if (status != 0) {
                    logger.printLine(6, L" DAOMeshTAdapter::ExportMeshT->PointCloud::getAttribute. status= %d", status);
                    return eIoxenStepFailed;
                }
                for (int c = 0; c < 3; ++c) record.color[c] = value.fValue[c];
            }
            record.index = static_cast<std::int64_t>(id) + 1;
            target.vertices.push_back(record);
        }
        for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
            Facetta::PolygonFaceS face;
            if (mesh.getPolygonFace(f, face) != 0) return eIoxenStepFailed;
            // A quadrangle is written whole, as two triangles.
            const int triangles = face.getNumberOfVertex() == 4 ? 2 : 1;
            static constexpr int kCorners[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (int t = 0; t < triangles; ++t) {
                OrbaneRemeshing::face_t record{};
                for (int c = 0; c < 3; ++c) record.index[c] = static_cast<std::int64_t>(face[kCorners[t][c]]) + 1;
                target.faces.push_back(record);
            }
        }
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    }
    if (tracing) {
        if (detailed(logger)) dump(target);
        logger.printLine(4, L"exit DAOMeshTAdapter::ExportMeshT. normal end.");
    }
    return eIoxenSuccess;
}

int DAOMeshTAdapter::reColorVertices(const Facetta::PolyHedronI& source, Facetta::PolyHedronI& destination) {
    static constexpr char kName[] = "Ioxen::DAOMeshTAdapter::reColorVertices";
    LoggerI& logger = GetLogger();
    const bool tracing = logger.isEnabled(kName);
    const Facetta::PointCloudI* sourceCloud = source.getPointCloudI();
    Facetta::PointCloudI* cloud = destination.getPointCloudI();
    const bool sourceColours = sourceCloud && sourceCloud->isEnabledAttribute(kVertexColour);
    if (tracing) {
        logger.printLine(4,
                         L"enter DAOMeshTAdapter::reColorVertices. dstMesh has %d vertices, %d faces. hasVertsxColor= %s",
                         cloud ? cloud->getNumberOfEffectivePoints() : 0, destination.getNumberOfFaces(),
                         sourceColours ? L"true" : L"false");
        if (detailed(logger)) {
            source.dumpData(true);
            destination.dumpData(true);
        }
    }
    if (!sourceColours) return eIoxenMissingInput;
    if (!cloud) return eIoxenStepFailed;

    if (!cloud->isEnabledAttribute(kVertexColour)) {
        if (tracing) logger.printLine(4, L" DAOMeshTAdapter::reColorVertices. do enableAttribute.");
        const Facetta::PointAttributeU initial = white();
        const int status = cloud->enableAttribute(kVertexColour, &initial);
        if (status < 0) {
            logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->PointCloud::enableAttribute. status= %d", status);
            return eIoxenStepFailed;
        }
    }
    if (!destination.isEnabledAttribute(kMaterial)) {
        Facetta::FaceAttributeU none;
        none.iValue = -1;
        const int status = destination.enableAttribute(kMaterial, &none);
        if (status < 0) {
            logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->PolyHedron::enableAttribute. status= %d", status);
            return eIoxenStepFailed;
        }
    }

    try {
        // The tree only reads the source's cloud.
        std::unique_ptr<Facetta::BVHPointI> tree(
            Facetta::BVHFactory::createBVHPoint(const_cast<Facetta::PointCloudI*>(sourceCloud)));
        if (!tree) return eIoxenNotCreated;
        if (const int status = tree->create(10, 2147483647, 1); status != 0) {
            logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->BVHPoint::create. status= %d", status);
            return eIoxenStepFailed;
        }

        const std::int32_t slots = cloud->getNumberOfPointSlots();
        std::atomic<int> failure{0};
        const auto recolour = [&](std::int32_t begin, std::int32_t end) {
            std::unique_ptr<Facetta::BVHNearestTracerI> tracer;
            try {
                tracer.reset(Facetta::BVHFactory::createBVHNearestTracer());
            } catch (const std::bad_alloc&) {
            }
            if (!tracer) {
                failure.store(eIoxenNotCreated);
                return;
            }
            std::vector<Facetta::NearestResultS> hits;
            tracer->setPositionMode(1);
            tracer->setMaxDistanceEnabled(true);
            tracer->setMaxDistance(kColourReach);
            tracer->setResultContainer(&hits);
            for (std::int32_t i = begin; i < end && failure.load() == 0; ++i) {
                if (!cloud->isEffectivePoint(i) || destination.isIsolatedVertex(i)) continue;
                hits.clear();
                tracer->setQueryPoint(cloud->getPointerOfPoint(i));
                if (const int status = tree->search(tracer.get()); status != 0) {
                    logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->BVHPoint::search. status= %d", status);
                    failure.store(eIoxenStepFailed);
                    return;
                }
                if (hits.empty()) continue;
                Facetta::PointAttributeU value;
                const std::int32_t from = hits.front().id1;
                if (const int status = sourceCloud->getAttribute(from, kVertexColour, value, true); status != 0) {
                    logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->PointCloud::getAttribute. status= %d",
                                     status);
                    failure.store(eIoxenStepFailed);
                    return;
                }
                if (tracing)
                    logger.printLine(3, L" source v %d color(%g %g %g) -> desination v %d", from,
                                     static_cast<double>(value.fValue[0]), static_cast<double>(value.fValue[1]),
                                     static_cast<double>(value.fValue[2]), i);
                if (const int status = cloud->setAttribute(i, kVertexColour, value, false); status < 0) {
                    logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->PointCloud::setAttribute. status= %d",
                                     status);
                    failure.store(eIoxenStepFailed);
                    return;
                }
            }
        };
        // Consecutive ranges, one per worker; each writes only its own vertices.
        const std::int32_t workers =
            std::max<std::int32_t>(1, std::min<std::int32_t>(static_cast<std::int32_t>(Numerix::usableThreadCount()),
                                                              slots / 1024 + 1));
        const std::int32_t chunk = slots / workers;
        std::vector<std::thread> threads;
        std::int32_t started = 0;
        for (; started + 1 < workers; ++started) {
            try {
                threads.emplace_back(recolour, started * chunk, (started + 1) * chunk);
            } catch (const std::system_error&) {
                break;
            }
        }
        recolour(started * chunk, slots);
        for (std::thread& t : threads) t.join();
        if (failure.load() != 0) return failure.load();

        Facetta::FaceAttributeU marker;
        marker.iValue = kColouredByVertices;
        for (std::int32_t f = -1; destination.getNextFace(f) == 0;) {
            if (const int status = destination.setAttribute(f, kMaterial, marker, false); status < 0) {
                logger.printLine(6, L" DAOMeshTAdapter::reColorVertices->PolyHedron::setAttribute. status= %d", status);
                return eIoxenStepFailed;
            }
        }
    } catch (const std::bad_alloc&) {
        return eIoxenNotCreated;
    }
    if (tracing) {
        if (detailed(logger)) destination.dumpData(true);
        logger.printLine(4, L"exit DAOMeshTAdapter::reColorVertices. normal end.");
    }
    return eIoxenSuccess;
}

void DAOMeshTAdapter::dump(const OrbaneRemeshing::mesh_t& mesh) {
    LoggerI& logger = GetLogger();
    const int level = static_cast<int>(logger.getLogLevel());
    const bool lines = level <= 3;
    logger.printLine(4, L"--- begin OrbaneRemeshing::mesh_t Vertex data ---");
    logger.printLine(4, L" size %d", static_cast<int>(mesh.vertices.size()));
    if (lines)
        for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
            const OrbaneRemeshing::vertex_t& v = mesh.vertices[i];
            logger.printLine(level, L"\tvertices[%d] point(%g %g %g) color(%g %g %g) index %d", static_cast<int>(i),
                             static_cast<double>(v.point[0]), static_cast<double>(v.point[1]),
                             static_cast<double>(v.point[2]), static_cast<double>(v.color[0]),
                             static_cast<double>(v.color[1]), static_cast<double>(v.color[2]),
                             static_cast<int>(v.index));
        }
    logger.printLine(4, L"--- end OrbaneRemeshing::mesh_t Vertex data ---");
    logger.printLine(4, L"--- begin OrbaneRemeshing::mesh_t Face data ---");
    logger.printLine(4, L" size %d", static_cast<int>(mesh.faces.size()));
    if (lines)
        for (std::size_t j = 0; j < mesh.faces.size(); ++j) {
            const OrbaneRemeshing::face_t& f = mesh.faces[j];
            logger.printLine(level, L"\tfaces[%d] index(%d %d %d)", static_cast<int>(j), static_cast<int>(f.index[0]),
                             static_cast<int>(f.index[1]), static_cast<int>(f.index[2]));
        }
    logger.printLine(4, L"--- end OrbaneRemeshing::mesh_t Face data ---");
}

} // namespace Ioxen
