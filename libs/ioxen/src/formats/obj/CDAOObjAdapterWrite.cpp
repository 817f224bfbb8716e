// Writing side of the OBJ adapter.
#include "formats/obj/CDAOObjAdapter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <fstream>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/EIoxenReturn.h>
#include <numerix/LoggerI.h>
#include <platform/TextConversion.h>

#include "text/SafeReplacement.h"

namespace Ioxen {

namespace {

// The PLY and VRML readers mark faces without material with this value.
constexpr int kNoMaterialMark = -10000;

// One line at a time: the numbers in "%.8e" form in the "C" locale, each
// line ended by CR LF.
class LineWriter {
public:
    explicit LineWriter(std::ostream& out) : m_out(out) {}

    LineWriter& text(const char* word) {
        while (*word && m_at < kRoom) m_line[m_at++] = *word++;
        return *this;
    }
    LineWriter& number(double value) {
        m_at = static_cast<std::size_t>(
            std::to_chars(m_line + m_at, m_line + sizeof m_line, value, std::chars_format::scientific, 8).ptr - m_line);
        return *this;
    }
    LineWriter& integer(long long value) {
        m_at = static_cast<std::size_t>(std::to_chars(m_line + m_at, m_line + sizeof m_line, value).ptr - m_line);
        return *this;
    }
    bool end() {
        m_line[m_at++] = '\r';
        m_line[m_at++] = '\n';
        m_out.write(m_line, static_cast<std::streamsize>(m_at));
        m_at = 0;
        return static_cast<bool>(m_out);
    }
    bool line(const std::string& prefix, const std::string& rest) {
        m_out << prefix << rest << "\r\n";
        return static_cast<bool>(m_out);
    }

private:
    // A face line holds at most eight integers; numbers at most three.
    static constexpr std::size_t kRoom = 2000;
    char m_line[2048];
    std::size_t m_at = 0;
    std::ostream& m_out;
};

// Writes "v" (or "vt") lines for the vertices of the cloud that a face uses
// and numbers them from 1 on; -1 for the others.
int writePoints(const Facetta::PolyHedronI& mesh, LineWriter& out, int dimension, std::vector<int>& numbers) {
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud) return eIoxenStepFailed;
    std::vector<std::int32_t> ids;
    if (cloud->getAllIdOfPoint(ids) < 0) return eIoxenStepFailed;
    numbers.assign(static_cast<std::size_t>(std::max(cloud->getNumberOfPointSlots(), 0)), -1);
    int next = 1;
    for (const std::int32_t id : ids) {
        if (id < 0 || static_cast<std::size_t>(id) >= numbers.size()) return eIoxenStepFailed;
        if (mesh.isIsolatedVertex(id)) continue;
        double xyz[3] = {0, 0, 0};
        if (cloud->getCoordinatesOfPoint(id, xyz, true) < 0) return eIoxenStepFailed;
        out.text(dimension == 3 ? "v" : "vt");
        for (int i = 0; i < dimension; ++i) {
            // "nan" and "inf" would make a file that no reader takes back.
            if (!std::isfinite(xyz[i])) return eIoxenStepFailed;
            out.text(" ").number(xyz[i]);
        }
        if (!out.end()) return eIoxenFileAccess;
        numbers[static_cast<std::size_t>(id)] = next++;
    }
    return eIoxenSuccess;
}

class ObjWriter {
public:
    ObjWriter(const Facetta::PolyHedronI& mesh, std::ostream& out) : m_mesh(mesh), m_out(out) {}

    int write(const wchar_t* path, Chromat::MaterialManagerI* materials);

private:
    int writeFace(std::int32_t faceId);
    static int number(const std::vector<int>& numbers, std::int32_t id) {
        return id >= 0 && static_cast<std::size_t>(id) < numbers.size() ? numbers[static_cast<std::size_t>(id)] : -1;
    }

    const Facetta::PolyHedronI& m_mesh;
    LineWriter m_out;
    const Facetta::ParameterizedPolyHedronI* m_uvMesh = nullptr;
    std::vector<int> m_vertexNumbers;
    std::vector<int> m_uvNumbers;
    int m_written = 0;
};

int ObjWriter::writeFace(std::int32_t faceId) {
    Facetta::PolygonFaceS face;
    if (m_mesh.getPolygonFace(faceId, face) != 0) return eIoxenStepFailed;
    const int corners = face.getNumberOfVertex();
    Facetta::PolygonFaceS uvFace;
    bool withUV = false;
    if (m_uvMesh) {
        const std::int32_t uvFaceId = m_uvMesh->getUVFaceId(faceId);
        if (uvFaceId >= 0) {
            const Facetta::PolyHedronI* uv = m_uvMesh->getUVPolyHedron();
            if (!uv || uv->getPolygonFace(uvFaceId, uvFace) != 0) return eIoxenStepFailed;
            withUV = true;
        }
    }
    m_out.text("f");
    for (int c = 0; c < corners; ++c) {
        const int v = number(m_vertexNumbers, face[c]);
        if (v < 1) return eIoxenStepFailed;
        m_out.text(" ").integer(v);
        if (withUV) {
            const int t = number(m_uvNumbers, uvFace[c]);
            if (t < 1) return eIoxenStepFailed;
            m_out.text("/").integer(t);
        }
    }
    if (!m_out.end()) return eIoxenFileAccess;
    ++m_written;
    return eIoxenSuccess;
}

int ObjWriter::write(const wchar_t* path, Chromat::MaterialManagerI* materials) {
    if (m_mesh.isParameterized()) {
        m_uvMesh = dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(&m_mesh);
        if (!m_uvMesh) return eIoxenStepFailed;
    }

    const bool withMaterials = materials && m_mesh.isEnabledAttribute(Facetta::eFaceAttrMaterial);
    std::vector<std::vector<std::int32_t>> groups;
    std::vector<Facetta::FaceAttributeU> values;
    std::deque<std::size_t> order;
    CDAOObjAdapter::MaterialIdTable names;
    int mtlStatus = eIoxenSuccess;
    if (withMaterials) {
        if (Facetta::PolyHedronOperator::groupFaces(m_mesh, Facetta::eFaceAttrMaterial, groups, &values) != 0)
            return eIoxenStepFailed;
        if (values.size() != groups.size()) return eIoxenStepFailed;
        // Faces without material first, then the material groups in their order.
        for (std::size_t g = 0; g < groups.size(); ++g) {
            if (values[g].iValue < 0) order.push_front(g);
            else order.push_back(g);
        }
        std::wstring folder, name, extension;
        splitFilePath(folder, name, extension, path ? path : L"");
        std::vector<int> ids;
        for (const std::size_t g : order)
            if (values[g].iValue != kNoMaterialMark) ids.push_back(values[g].iValue);
        if (!ids.empty()) {
            const std::wstring mtlName = name + L".mtl";
            mtlStatus = CDAOObjAdapter::WriteMtlFile(*materials, names, ids, (folder + mtlName).c_str());
            if (mtlStatus < 0) return mtlStatus;
            if (!m_out.line("mtllib ", convertWStringToString(mtlName))) return eIoxenFileAccess;
        }
    }

    int status = writePoints(m_mesh, m_out, 3, m_vertexNumbers);
    if (status != eIoxenSuccess) return status;
    if (m_uvMesh) {
        const Facetta::PolyHedronI* uv = m_uvMesh->getUVPolyHedron();
        if (!uv) return eIoxenStepFailed;
        status = writePoints(*uv, m_out, 2, m_uvNumbers);
        if (status != eIoxenSuccess) return status;
    }

    if (withMaterials) {
        for (const std::size_t g : order) {
            const int id = values[g].iValue;
            if (id >= 0) {
                const auto written = names.find(id);
                if (!materials->getObject(id) || written == names.end()) return eIoxenStepFailed;
                // The name the material file gave it: two materials of one
                // name, or one without name, are told apart there.
                if (!m_out.line("usemtl ", convertWStringToString(written->second))) return eIoxenFileAccess;
            }
            for (const std::int32_t f : groups[g]) {
                status = writeFace(f);
                if (status != eIoxenSuccess) return status;
            }
        }
    } else {
        const int slots = m_mesh.getNumberOfFaceSlots();
        for (std::int32_t f = 0; f < slots; ++f) {
            if (!m_mesh.isEffectiveFace(f)) continue;
            status = writeFace(f);
            if (status != eIoxenSuccess) return status;
        }
    }
    if (m_written == 0) return eIoxenStepFailed;
    return mtlStatus;
}

} // namespace

int CDAOObjAdapter::WriteObjStream(const Facetta::PolyHedronI& mesh, std::ostream& out, const wchar_t* path,
                                   Chromat::MaterialManagerI* materials) {
    ObjWriter writer(mesh, out);
    return writer.write(path, materials);
}

int CDAOObjAdapter::ExportFile(const Facetta::PolyHedronI& mesh, const wchar_t* path, const wchar_t* /*options*/,
                               Chromat::MaterialManagerI* materials) {
    const int status =
        writeReplacing(path, [&](std::ofstream& out) { return WriteObjStream(mesh, out, path, materials); });
    if (GetLogger().isEnabled("Ioxen::CDAOObjAdapter::ExportFile"))
        GetLogger().printLine(4, L"exit CDAOObjAdapter::ExportFile. stat=%d", status);
    return status;
}

} // namespace Ioxen
