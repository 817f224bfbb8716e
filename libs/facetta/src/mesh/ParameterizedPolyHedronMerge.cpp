// Appending other meshes to the parameterised mesh (with welding through a
// parallel nearest-vertex search), and its dumps.
#include <facetta/ParameterizedPolyHedron.h>

#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/NearestResultS.h>
#include <facetta/PointCloudI.h>
#include <facetta/SubCloudS.h>

#include "mesh/PointAttributeMerge.h"
#include <numerix/UsableThreads.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <thread>

namespace Facetta {

namespace {

// "name= (v0 v1 ...)" at a level.
template <typename Values>
void logIds(LoggerI& logger, int level, const wchar_t* name, const Values& values) {
    std::wstring line(name);
    line += L"(";
    bool first = true;
    for (std::int32_t v : values) {
        if (!first) line += L' ';
        line += std::to_wstring(v);
        first = false;
    }
    line += L")";
    logger.printLine(level, L"%s", line.c_str());
}

// Worker threads: one per thread the process may run on.
std::size_t workerCount() { return Numerix::usableThreadCount(); }

int searchRange(const std::vector<std::int32_t>& pointIds, const PointCloudI& source, double tolerance,
                BVHPointI& tree, std::vector<std::int32_t>& nearest, const ParameterizedPolyHedron::SearchSlot& slot,
                std::size_t begin, std::size_t end) {
    BVHNearestTracerI& tracer = *slot.tracer;
    tracer.setPositionMode(1);
    tracer.setMaxDistanceEnabled(true);
    tracer.setMaxDistance(tolerance);
    tracer.setResultContainer(slot.hits);
    for (std::size_t i = begin; i < end; ++i) {
        tracer.setQueryPoint(source.getPointerOfPoint(pointIds[i]));
        slot.hits->clear();
        const int status = tree.search(&tracer);
        if (status != 0) return status;
        nearest[i] = slot.hits->empty() ? -1 : slot.hits->front().id1;
    }
    return 0;
}

} // namespace

int ParameterizedPolyHedron::searchNearestPoints(const std::vector<std::int32_t>& pointIds, const PointCloudI& source,
                                                 double tolerance, BVHPointI& tree, std::vector<std::int32_t>& nearest,
                                                 const std::vector<SearchSlot>& slots) {
    LoggerI& logger = GetLogger(nullptr);
    const wchar_t* name = L"Facetta::ParameterizedPolyHedron::searchNearestPoints";
    const bool trace = logger.isEnabled(name);
    if (trace) logger.printLine(4, L"--- begin %s ---", name);
    auto finish = [&](int status) {
        if (trace) {
            logger.printLine(4, L"niStat = %d", status);
            logger.printLine(4, L"--- end %s ---", name);
        }
        return status;
    };
    if (slots.empty()) return finish(-1);
    for (const SearchSlot& slot : slots)
        if (!slot.tracer || !slot.hits) return finish(-1);
    const std::size_t count = pointIds.size();
    nearest.assign(count, -1);
    if (count <= kSerialSearchLimit || slots.size() == 1)
        return finish(searchRange(pointIds, source, tolerance, tree, nearest, slots[0], 0, count));

    // Consecutive ranges, the last one running to the end; each thread has its
    // own tracer and writes only its own range.
    const std::size_t parts = slots.size();
    const std::size_t chunk = count / parts;
    std::vector<int> statuses(parts, 0);
    std::vector<std::thread> threads;
    threads.reserve(parts);
    std::size_t started = 0;
    for (; started < parts; ++started) {
        const std::size_t begin = started * chunk;
        const std::size_t end = started + 1 == parts ? count : begin + chunk;
        if (trace)
            logger.printLine(4, L"searchNearestPoints_multiThread thread %d started. assigned from %d to %d",
                             static_cast<int>(started), static_cast<int>(begin), static_cast<int>(end));
        try {
            threads.emplace_back([&, started, begin, end] {
                statuses[started] = searchRange(pointIds, source, tolerance, tree, nearest, slots[started], begin, end);
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    // Ranges whose thread could not be started run here.
    for (std::size_t k = started; k < parts; ++k) {
        const std::size_t begin = k * chunk;
        const std::size_t end = k + 1 == parts ? count : begin + chunk;
        statuses[k] = searchRange(pointIds, source, tolerance, tree, nearest, slots[k], begin, end);
    }
    for (std::size_t k = 0; k < threads.size(); ++k) {
        threads[k].join();
        if (trace) logger.printLine(4, L"searchNearestPoints_multiThread thread %d finished.", static_cast<int>(k));
    }
    for (int status : statuses)
        if (status != 0) return finish(status);
    return finish(0);
}

int ParameterizedPolyHedron::mergePolyHedron(std::vector<PolyHedronI*> meshes, bool weld,
                                             const std::vector<std::int32_t>* weldTargets, double tolerance) {
    return mergePolyHedron(static_cast<int>(meshes.size()), meshes.data(), weld, weldTargets, tolerance);
}

int ParameterizedPolyHedron::mergePolyHedron(int count, PolyHedronI* const* meshes, bool weld,
                                             const std::vector<std::int32_t>* weldTargets, double tolerance) {
    if (count > 0 && !meshes) return -1;
    for (int i = 0; i < count; ++i) {
        const int status = mergePolyHedron(meshes[i], weld, weldTargets, tolerance, nullptr, nullptr);
        if (status != 0) return status;
    }
    return 0;
}

int ParameterizedPolyHedron::mergePolyHedron(const PolyHedronI* other, bool weld,
                                             const std::vector<std::int32_t>* weldTargets, double tolerance,
                                             IdMap* faceMap, IdMap* vertexMap) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::ParameterizedPolyHedron::mergePolyHedron");
    if (trace) {
        logger.printLine(4, L"enter ParameterizedPolyHedron::mergePolyHedron: source= %p, dupcheck=%s, %d points, tol= %g",
                         static_cast<const void*>(other), weld ? L"on" : L"off",
                         weldTargets ? static_cast<int>(weldTargets->size()) : 0, tolerance);
        if (weldTargets) logIds(logger, 2, L"i_niDupChkVtxIdAP= ", *weldTargets);
    }
    auto finish = [&](int status) {
        if (trace) logger.printLine(4, L"exit ParameterizedPolyHedron::mergePolyHedron: status= %d", status);
        return status;
    };
    if (faceMap) faceMap->clear();
    if (vertexMap) vertexMap->clear();
    if (!other || !other->getPointCloudI()) return finish(-1);
    const PointCloudI& sourceCloud = *other->getPointCloudI();
    PointCloudI& cloud = *m_c3DPolyP->getPointCloudI();

    // Point attributes of the source that are new here.
    std::vector<std::int32_t> pointAttributes;
    if (detail::enableMissingPointAttributes(sourceCloud, cloud, pointAttributes) != 0) return finish(-9);

    // Target vertex of each source point slot: -2 not copied, -1 new.
    const std::int32_t sourceSlots = sourceCloud.getNumberOfPointSlots();
    std::vector<std::int32_t> vertexTable(static_cast<std::size_t>(std::max(sourceSlots, 0)), -2);
    std::vector<std::int32_t> listedIds;
    int status = sourceCloud.getAllIdOfPoint(listedIds);
    if (status != 0) return finish(status);
    if (!weld) {
        for (std::int32_t v : listedIds) vertexTable[static_cast<std::size_t>(v)] = -1;
    } else {
        std::unique_ptr<BVHPointI> tree;
        if (weldTargets) {
            SubCloudS targets;
            targets.mCloudP = &cloud;
            for (std::int32_t v : *weldTargets)
                if (cloud.isEffectivePoint(v)) targets.mPointIds.push_back(v);
            tree.reset(BVHFactory::createBVHPoint(targets));
        } else {
            tree.reset(BVHFactory::createBVHPoint(&cloud));
        }
        if (!tree) return finish(-10);
        status = tree->create(10, INT_MAX, 1);
        if (status < 0) return finish(status);
        const std::size_t workers = workerCount();
        std::vector<std::unique_ptr<BVHNearestTracerI>> tracers(workers);
        std::vector<std::vector<NearestResultS>> hits(workers);
        std::vector<SearchSlot> slots(workers);
        for (std::size_t k = 0; k < workers; ++k) {
            try {
                tracers[k].reset(BVHFactory::createBVHNearestTracer());
            } catch (const std::bad_alloc&) {
                return finish(-10);
            }
            if (!tracers[k]) return finish(-10);
            slots[k] = SearchSlot{tracers[k].get(), &hits[k]};
        }
        // Points without faces in the source are not copied.
        listedIds.erase(std::remove_if(listedIds.begin(), listedIds.end(),
                                       [other](std::int32_t v) { return other->isIsolatedVertex(v); }),
                        listedIds.end());
        std::vector<std::int32_t> nearest;
        status = searchNearestPoints(listedIds, sourceCloud, tolerance, *tree, nearest, slots);
        if (status != 0) return finish(status);
        for (std::size_t i = 0; i < listedIds.size(); ++i)
            vertexTable[static_cast<std::size_t>(listedIds[i])] = nearest[i];
        if (trace) logIds(logger, 2, L"niNrVtxIdA= ", nearest);
    }
    if (trace) logIds(logger, 2, L"niVtxIdA= ", listedIds);
    PointAttributeU value;
    for (std::int32_t v = 0; v < sourceSlots; ++v) {
        std::int32_t& entry = vertexTable[static_cast<std::size_t>(v)];
        if (entry != -1) continue;
        // Copied first: the source may be this mesh, whose storage grows.
        const Point3 position(sourceCloud.getPointerOfPoint(v));
        std::int32_t created = -1;
        if ((status = cloud.createPoint(position.data(), created, -1)) != 0) return finish(status);
        for (std::int32_t attribute : pointAttributes)
            if (sourceCloud.getAttribute(v, attribute, value, true) == 0)
                cloud.setAttribute(created, attribute, value, true);
        entry = created;
    }
    if (trace) logIds(logger, 2, L"niNewVtxIdA= ", vertexTable);
    if (vertexMap)
        for (std::int32_t v = 0; v < sourceSlots; ++v)
            if (vertexTable[static_cast<std::size_t>(v)] >= 0) (*vertexMap)[v] = vertexTable[static_cast<std::size_t>(v)];

    // Face attributes of the source that are new here.
    std::vector<std::int32_t> faceAttributes;
    std::vector<FaceAttributeU> faceInitial;
    other->getAttributeList(faceAttributes, &faceInitial);
    for (std::size_t i = 0; i < faceAttributes.size(); ++i)
        if (!m_c3DPolyP->isEnabledAttribute(faceAttributes[i]) &&
            m_c3DPolyP->enableAttribute(faceAttributes[i], &faceInitial[i]) != 0)
            return finish(-9);

    std::vector<std::int32_t> sourceFaces;
    if ((status = other->getAllIdOfFace(sourceFaces)) != 0) return finish(status);
    std::vector<std::int32_t> faceTable(static_cast<std::size_t>(std::max(other->getNumberOfFaceSlots(), 0)), -2);
    for (std::int32_t f : sourceFaces) faceTable[static_cast<std::size_t>(f)] = -1;
    FaceAttributeU faceValue;
    for (std::int32_t f = 0; f < static_cast<std::int32_t>(faceTable.size()); ++f) {
        if (faceTable[static_cast<std::size_t>(f)] != -1) continue;
        const PolygonFaceS rec = *other->getPointerOfFace(f);
        std::int32_t ids[4];
        for (int k = 0; k < 4; ++k)
            ids[k] = rec[k] >= 0 && rec[k] < sourceSlots ? vertexTable[static_cast<std::size_t>(rec[k])] : -2;
        std::int32_t created = -1;
        if ((status = m_c3DPolyP->createFace(ids[2] == ids[3] ? 3 : 4, ids, created, -1)) != 0) return finish(status);
        if (trace)
            logger.printLine(1, L"create face %d(%d %d %d) from %d(%d %d %d)", created, ids[0], ids[1], ids[2], f, rec[0],
                             rec[1], rec[2]);
        for (std::size_t i = 0; i < faceAttributes.size(); ++i)
            if (other->getAttribute(f, faceAttributes[i], faceValue, true) == 0)
                m_c3DPolyP->setAttribute(created, faceAttributes[i], faceValue, true);
        faceTable[static_cast<std::size_t>(f)] = created;
        // A reused slot starts without UV face.
        if (static_cast<std::size_t>(created) < m_niRelUVFacIdA.size())
            m_niRelUVFacIdA[static_cast<std::size_t>(created)] = -1;
        if (faceMap) (*faceMap)[f] = created;
    }
    if (trace) {
        logIds(logger, 2, L"niFacIdA= ", sourceFaces);
        logIds(logger, 2, L"niNewFacIdA= ", faceTable);
    }

    coverVertex(cloud.getNumberOfPointSlots() - 1);
    coverFace(m_c3DPolyP->getNumberOfFaceSlots() - 1);

    const auto* param = other->isParameterized() ? dynamic_cast<const ParameterizedPolyHedronI*>(other) : nullptr;
    if (param && param->getUVPolyHedron()) {
        const PolyHedronI& sourceUV = *param->getUVPolyHedron();
        const PointCloudI& sourceUVCloud = *sourceUV.getPointCloudI();
        PointCloudI& uvCloud = *m_cUVPolyP->getPointCloudI();
        // UV vertices are copied one to one, never welded.
        std::vector<std::int32_t> uvIds;
        if ((status = sourceUVCloud.getAllIdOfPoint(uvIds)) != 0) return finish(status);
        std::vector<std::int32_t> uvVertexTable(static_cast<std::size_t>(sourceUVCloud.getNumberOfPointSlots()), -2);
        for (std::int32_t v : uvIds) {
            const Point3 position(sourceUVCloud.getPointerOfPoint(v));
            std::int32_t created = -1;
            if ((status = uvCloud.createPoint(position.data(), created, -1)) != 0) return finish(status);
            uvVertexTable[static_cast<std::size_t>(v)] = created;
        }
        if (trace) {
            logIds(logger, 2, L"niUVVtxIdA= ", uvIds);
            logIds(logger, 2, L"niNewUVVtxIdA= ", uvVertexTable);
        }
        std::vector<std::int32_t> uvFaces;
        if ((status = sourceUV.getAllIdOfFace(uvFaces)) != 0) return finish(status);
        std::vector<std::int32_t> uvFaceTable(static_cast<std::size_t>(sourceUV.getNumberOfFaceSlots()), -2);
        const std::int32_t uvSlots = static_cast<std::int32_t>(uvVertexTable.size());
        for (std::int32_t u : uvFaces) {
            const PolygonFaceS rec = *sourceUV.getPointerOfFace(u);
            std::int32_t ids[4];
            for (int k = 0; k < 4; ++k)
                ids[k] = rec[k] >= 0 && rec[k] < uvSlots ? uvVertexTable[static_cast<std::size_t>(rec[k])] : -2;
            std::int32_t created = -1;
            if ((status = m_cUVPolyP->createFace(ids[2] == ids[3] ? 3 : 4, ids, created, -1)) != 0)
                return finish(status);
            if (trace)
                logger.printLine(1, L"create UVface %d(%d %d %d) from %d(%d %d %d)", created, ids[0], ids[1], ids[2], u,
                                 rec[0], rec[1], rec[2]);
            uvFaceTable[static_cast<std::size_t>(u)] = created;
        }
        if (trace) logIds(logger, 2, L"niNewUVFacIdA= ", uvFaceTable);
        if ((status = other->getAllIdOfFace(sourceFaces)) != 0) return finish(status);
        for (std::int32_t f : sourceFaces) {
            // Faces added by this merge (a mesh merged into itself) are not sources.
            if (static_cast<std::size_t>(f) >= faceTable.size() || faceTable[static_cast<std::size_t>(f)] < 0) continue;
            const std::int32_t u = param->getUVFaceId(f);
            if (u < 0 || static_cast<std::size_t>(u) >= uvFaceTable.size() || uvFaceTable[static_cast<std::size_t>(u)] < 0)
                continue;
            const std::int32_t created = faceTable[static_cast<std::size_t>(f)];
            m_niRelUVFacIdA[static_cast<std::size_t>(created)] = uvFaceTable[static_cast<std::size_t>(u)];
            if (trace)
                logger.printLine(2, L"attach new UVface %d to 3D face %d", uvFaceTable[static_cast<std::size_t>(u)],
                                 created);
        }
        if (trace) logIds(logger, 2, L"m_niRelUVFacIdA= ", m_niRelUVFacIdA);
        for (std::int32_t created : faceTable) {
            if (created < 0) continue;
            const std::int32_t u = uvFaceOf(created);
            if (u < 0) continue;
            const PolygonFaceS& rec = m_c3DPolyP->faceRecord(created);
            const PolygonFaceS& uvRec = m_cUVPolyP->faceRecord(u);
            for (int j = 0; j < rec.getNumberOfVertex(); ++j)
                m_iUVVtxIdSetA[static_cast<std::size_t>(rec[j])].insert(uvRec[j]);
        }
    }
    return finish(0);
}

void ParameterizedPolyHedron::logData(LoggerI& logger, ELogLevel level, bool withFaces, bool withPoints,
                                      bool withAttributes) const {
    logger.printLine(level, L"--- begin log ParameterizedPolyHedron datas ---");
    m_c3DPolyP->logData(logger, level, withFaces, withPoints, withAttributes);
    m_cUVPolyP->logData(logger, level, withFaces, withPoints, withAttributes);
    logger.printLine(level, L"--- end log ParameterizedPolyHedron datas ---");
}

void ParameterizedPolyHedron::dumpData(bool skipDeleted) const {
    try {
        LoggerI& logger = GetLogger(nullptr);
        const int level = logger.getLogLevel();
        const void* self = static_cast<const void*>(this);
        logger.printLine(4, L"--- begin ParameterizedPolyHedron data[%p] ---", self);
        logger.printLine(4, L"3D PolyHedron as follows...");
        m_c3DPolyP->dumpData(skipDeleted);
        logger.printLine(4, L"\nUV PolyHedron as follows...");
        m_cUVPolyP->dumpData(skipDeleted);
        logger.printLine(4, L"\n3D <-> UV relation as follows...");
        std::int32_t position = -1;
        while (m_c3DPolyP->getNextFace(position) == 0) {
            const std::int32_t u = uvFaceOf(position);
            if (u >= 0) logger.printLine(4, L"\tface %d <-> %d", position, u);
        }
        const PointCloudI& cloud = *m_c3DPolyP->getPointCloudI();
        bool first = true;
        for (std::int32_t v = 0; v < cloud.getNumberOfPointSlots(); ++v) {
            if (!cloud.isEffectivePoint(v) || m_c3DPolyP->isIsolatedVertex(v) || uvSetOf(v).empty()) continue;
            std::wstring line = first ? L"\n\tvertex " : L"\tvertex ";
            first = false;
            line += std::to_wstring(v) + L" <-> {";
            bool firstMember = true;
            for (std::int32_t u : uvSetOf(v)) {
                if (!firstMember) line += L' ';
                line += std::to_wstring(u);
                firstMember = false;
            }
            line += L"}";
            logger.printLine(level, L"%s", line.c_str());
        }
        logger.printLine(4, L"--- end ParameterizedPolyHedron data[%p] ---", self);
    } catch (const std::bad_alloc&) {
        // A dump that cannot allocate is skipped.
    }
}

} // namespace Facetta
