#pragma once
// What the repair-run rows share: the workbench model made from a fixture
// mesh, and the ours/CGAL row pair per mesh size.

#include "BenchMain.h"
#include "RepairFixture.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <string>
#include <vector>

namespace repairruns {

inline Ioxen::CDAOPolyHedronI* modelOf(const repairfixture::Mesh& mesh)
{
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(mesh.points.size());
    for (const auto& p : mesh.points)
        points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(mesh.triangles.size());
    for (const auto& t : mesh.triangles)
        faces.emplace_back(t[0], t[1], t[2]);
    Facetta::PolyHedronI* polyhedron = Facetta::PolyHedronFactory::createPolyHedron(points, faces);
    return Ioxen::CreateDAOPolyHedron(polyhedron);
}

using SizedRow = void (*)(benchmark::State&, int millions);

// "<name>/ours/<n>M" and, with the peer built in, "<name>/cgal/<n>M" for
// meshes of 1 M and 5 M triangles.
inline void addSizedRows(const std::string& name, SizedRow ours, SizedRow cgal, bool haveCgal)
{
    for (const int millions : {1, 5}) {
        const std::string tag = "/" + std::to_string(millions) + "M";
        bench::addRow(name + "/ours" + tag, [ours, millions](benchmark::State& st) { ours(st, millions); });
        if (haveCgal)
            bench::addRow(name + "/cgal" + tag, [cgal, millions](benchmark::State& st) { cgal(st, millions); });
    }
}

} // namespace repairruns
