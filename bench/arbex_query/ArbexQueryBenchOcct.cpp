#include "ArbexQueryBenchPeers.h"

#if defined(TRIVANTA_BENCH_HAVE_OCCT)

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

namespace arbexquerybench {

struct OcctTiles::Impl {
    TopoDS_Compound tiles;
};

OcctTiles::OcctTiles(int n) : m_impl(std::make_unique<Impl>()) {
    BRep_Builder builder;
    builder.MakeCompound(m_impl->tiles);
    const gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            builder.Add(m_impl->tiles, BRepBuilderAPI_MakeFace(plane, i, i + 1.0, j, j + 1.0).Face());
}

OcctTiles::~OcctTiles() = default;

double OcctTiles::distance(const std::array<double, 3>& p) const {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), m_impl->tiles);
    return d.IsDone() ? d.Value() : -1.0;
}

} // namespace arbexquerybench

#endif
