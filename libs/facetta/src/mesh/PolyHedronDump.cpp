#include <facetta/PolyHedron.h>

#include <charconv>
#include <string>

#include <facetta/PointAttributeU.h>
#include <numerix/LoggerI.h>

namespace Facetta {

namespace {

constexpr std::int32_t kColor = 10001;
constexpr std::int32_t kPointFeature = 10002;
constexpr std::int32_t kPointCurvature = 10003;
constexpr std::int32_t kPointUV = 10004;
constexpr std::int32_t kFaceMaterial = 10002;
constexpr std::int32_t kFaceThickness = 100001;

// General notation with six significant digits, independent of the locale.
void appendNumber(std::wstring& out, double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, result.ptr);
}

void appendInt(std::wstring& out, long long value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendPointValue(std::wstring& out, std::int32_t id, const PointAttributeU& v) {
    switch (id) {
    case kColor:
        for (int i = 0; i < 4; ++i) {
            if (i) out += L' ';
            appendNumber(out, v.fValue[i]);
        }
        break;
    case kPointFeature: appendInt(out, v.iValue); break;
    case kPointCurvature:
    case kPointUV:
        appendNumber(out, v.dValues[0]);
        out += L' ';
        appendNumber(out, v.dValues[1]);
        break;
    default: break;
    }
}

void appendFaceValue(std::wstring& out, std::int32_t id, const FaceAttributeU& v) {
    switch (id) {
    case kColor:
        for (int i = 0; i < 4; ++i) {
            if (i) out += L' ';
            appendNumber(out, v.fValue[i]);
        }
        break;
    case kFaceMaterial: appendInt(out, v.iValue); break;
    case kFaceThickness: appendNumber(out, v.dValue); break;
    default: break;
    }
}

} // namespace

void PolyHedron::logData(LoggerI& logger, ELogLevel level, bool withFaces, bool withPoints,
                         bool withAttributes) const {
    try {
        logger.printLine(level, L"--- begin log PolyHedron datas ---");
        logger.printLine(level, L"\tdimension: %d", getDimension());
        logger.printLine(level, L"\tnumber of effective face: %d", getNumberOfFaces());
        const std::int32_t n = static_cast<std::int32_t>(m_faceTable.size());
        for (std::int32_t id = 0; id < n; ++id) {
            if (m_deletedFaces.contains(id)) continue;
            const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(id)];
            logger.printLine(level, L"\tface id : %d", id);
            if (withFaces) {
                if (f.isTriangle())
                    logger.printLine(level, L"\ttriangle face : %d, %d, %d", f.mVtxId[0], f.mVtxId[1], f.mVtxId[2]);
                else
                    logger.printLine(level, L"\ttetoragon face : %d, %d, %d, %d", f.mVtxId[0], f.mVtxId[1], f.mVtxId[2],
                                     f.mVtxId[3]);
            }
            if (withPoints) {
                const int count = f.getNumberOfVertex();
                for (int i = 0; i < count; ++i) {
                    double c[3];
                    if (m_pointCloud->getCoordinatesOfPoint(f.mVtxId[i], c, true) != 0) {
                        logger.printLine(level, L"\t\tvoid vertex");
                        continue;
                    }
                    const double* p = m_pointCloud->getPointerOfPoint(f.mVtxId[i]);
                    logger.printLine(level, L"\t\tpoint : %.4f, %.4f, %.4f", p[0], p[1], p[2]);
                }
            }
            if (withAttributes) {
                for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
                    const FaceAttributeU& v = m_attributes.values[a][static_cast<std::size_t>(id)];
                    logger.printLine(level, L"\tattribute id : %d, value = %d or %.4f", m_attributes.ids[a], v.iValue,
                                     v.dValue);
                }
            }
        }
        logger.printLine(level, L"--- end log PolyHedron datas ---");
    } catch (...) {
        // A dump is best effort: running out of memory ends it early.
    }
}

void PolyHedron::dumpData(bool skipDeleted) const {
    try {
        LoggerI& logger = GetLogger(nullptr);
        const int elementLevel = logger.getLogLevel();
        const bool withElements = elementLevel <= 3;
        const bool withValues = elementLevel <= 2;
        const PointCloudI& cloud = *m_pointCloud;
        const int dimension = cloud.getDimension();
        const std::int32_t pointSlots = cloud.getNumberOfPoints();

        // The vertex cloud.
        logger.printLine(eLogLevelInfo, L"--- begin PointCloud data[%p] ---", static_cast<const void*>(&cloud));
        logger.printLine(eLogLevelInfo, L" dimension %d, num %d isolated %d obsolete %d", dimension, pointSlots,
                         getNumberOfIsolatedVertices(), pointSlots - cloud.getNumberOfEffectivePoints());
        std::vector<std::int32_t> pointAttributes;
        std::vector<PointAttributeU> pointInitial;
        cloud.getAttributeList(pointAttributes, &pointInitial);
        if (pointAttributes.empty())
            logger.printLine(eLogLevelInfo, L" has no attribute.");
        else
            logger.printLine(eLogLevelInfo, L" has %d attributes.", static_cast<int>(pointAttributes.size()));
        for (std::size_t a = 0; a < pointAttributes.size(); ++a) {
            const PointAttributeU& v = pointInitial[a];
            const int index = static_cast<int>(a);
            switch (pointAttributes[a]) {
            case kColor:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=COLOR, initial value= %f %f %f %f", index,
                                 static_cast<double>(v.fValue[0]), static_cast<double>(v.fValue[1]),
                                 static_cast<double>(v.fValue[2]), static_cast<double>(v.fValue[3]));
                break;
            case kPointFeature:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=FEATURE, initial value= %d", index, v.iValue);
                break;
            case kPointCurvature:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=CURVATURE, initial value= %g %g", index, v.dValues[0],
                                 v.dValues[1]);
                break;
            case kPointUV:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=UV, initial value= %g %g", index, v.dValues[0],
                                 v.dValues[1]);
                break;
            default: break;
            }
        }
        if (withElements) {
            std::wstring line;
            for (std::int32_t id = 0; id < pointSlots; ++id) {
                const bool deleted = !cloud.isEffectivePoint(id);
                const FaceIdList& ring = facesOfVertex(id);
                if (skipDeleted && (deleted || ring.empty())) continue;
                const double* p = cloud.getPointerOfPoint(id);
                line.assign(L"\tpnt[");
                appendInt(line, id);
                line += L"] = (";
                for (int k = 0; k < dimension; ++k) {
                    if (k) line += L' ';
                    appendNumber(line, p[k]);
                }
                line += L')';
                if (deleted) line += L" void";
                if (withValues) {
                    for (std::size_t a = 0; a < pointAttributes.size(); ++a) {
                        PointAttributeU v{};
                        cloud.getAttributeByIndex(id, static_cast<int>(a), v, false);
                        line += L" attr[";
                        appendInt(line, static_cast<long long>(a));
                        line += L"] ";
                        appendPointValue(line, pointAttributes[a], v);
                    }
                }
                line += L", 1-ring F= {";
                bool first = true;
                for (std::int32_t f : ring) {
                    if (!first) line += L' ';
                    appendInt(line, f);
                    first = false;
                }
                line += L'}';
                logger.printLine(elementLevel, L"%s", line.c_str());
            }
        }
        logger.printLine(eLogLevelInfo, L"--- end PointCloud data[%p] ---", static_cast<const void*>(&cloud));

        // The faces.
        const std::int32_t faceSlots = static_cast<std::int32_t>(m_faceTable.size());
        logger.printLine(eLogLevelInfo, L"--- begin PolyHedron data[%p] ---", static_cast<const void*>(this));
        logger.printLine(eLogLevelInfo, L" dimension %d, num %d obsolete %d", dimension, faceSlots,
                         static_cast<int>(m_deletedFaces.size()));
        if (m_attributes.ids.empty())
            logger.printLine(eLogLevelInfo, L" has no attribute.");
        else
            logger.printLine(eLogLevelInfo, L" has %d attributes.", static_cast<int>(m_attributes.ids.size()));
        for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
            const FaceAttributeU& v = m_attributes.initialValues[a];
            const int index = static_cast<int>(a);
            switch (m_attributes.ids[a]) {
            case kColor:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=COLOR, initial value= %f %f %f %f", index,
                                 static_cast<double>(v.fValue[0]), static_cast<double>(v.fValue[1]),
                                 static_cast<double>(v.fValue[2]), static_cast<double>(v.fValue[3]));
                break;
            case kFaceMaterial:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=MATERIAL, initial value= %d", index, v.iValue);
                break;
            case kFaceThickness:
                logger.printLine(eLogLevelInfo, L"\tattr[%d] type=THCKNESS, initial value= %g", index, v.dValue);
                break;
            default: break;
            }
        }
        if (withElements) {
            std::wstring line;
            for (std::int32_t id = 0; id < faceSlots; ++id) {
                const bool deleted = m_deletedFaces.contains(id);
                if (skipDeleted && deleted) continue;
                const PolygonFaceS& f = m_faceTable[static_cast<std::size_t>(id)];
                line.assign(L"\tface[");
                appendInt(line, id);
                line += L"] = (";
                const int n = f.getNumberOfVertex();
                for (int i = 0; i < n; ++i) {
                    if (i) line += L' ';
                    appendInt(line, f.mVtxId[i]);
                }
                line += L')';
                if (deleted) line += L" void";
                if (withValues) {
                    for (std::size_t a = 0; a < m_attributes.ids.size(); ++a) {
                        line += L" attr[";
                        appendInt(line, static_cast<long long>(a));
                        line += L"] ";
                        appendFaceValue(line, m_attributes.ids[a], m_attributes.at(static_cast<int>(a), id));
                    }
                }
                logger.printLine(elementLevel, L"%s", line.c_str());
            }
        }
        logger.printLine(eLogLevelInfo, L"--- end PolyHedron data[%p] ---", static_cast<const void*>(this));
    } catch (...) {
        // A dump is best effort: running out of memory ends it early.
    }
}

} // namespace Facetta
