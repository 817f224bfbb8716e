// Constraint records against Open CASCADE: the surface derivatives and
// normals that the deform, normal offset and version-0 constraint edges and the
// touched-face records hand out equal GeomLProp_SLProps of twin surfaces at
// the same (u, v).

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Ax3.hxx>

#include <arbex/TplConstraintEdgeI.h>
#include <arbex/TplDeformSupportOperator.h>
#include <flexora/ConstraintRecords.h>
#include <flexora/VolumeFunctionI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCylinderI.h>

#include "BundleFixtures.h"
#include "OcctSurfaceTwins.h"
#include "ProbeObject.h"
#include "deform_support/ConstraintSearch.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

namespace {

constexpr double kTol = 1e-9;

class IdentityField final : public Flexora::VolumeFunctionI {
public:
    bool evalPoint(const P3& x, P3& out) const override {
        out = x;
        return true;
    }
    bool evalPoint(const double x[3], double out[3]) const override {
        for (int k = 0; k < 3; ++k) out[k] = x[k];
        return true;
    }
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const P3&, const P3& d, P3& out) const override {
        out = d;
        return true;
    }
    bool evalDeriv1(const double*, const double d[3], double out[3]) const override {
        for (int k = 0; k < 3; ++k) out[k] = d[k];
        return true;
    }
    bool evalDeriv2(const P3&, const P3&, const P3&, P3&) const override { return false; }
    bool evalDeriv2(const double*, const double*, const double*, double*) const override { return false; }
    bool isValid() const override { return true; }
};

void expectVector(const P3& ours, const gp_Vec& theirs, const char* what) {
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[c], theirs.Coord(c + 1), kTol) << what;
}

// The true (u, v) of the uv segment (0.1, 0.2) -> (0.9, 0.7) at the bundle
// parameter t; the segment's parameter is the distance from its start and
// runs against the bundle's when mirrored.
std::pair<double, double> segmentUv(double t, double length, bool mirrored) {
    const double s = (mirrored ? length - t : t) / length;
    return {0.1 + 0.8 * s, 0.2 + 0.5 * s};
}

// Checks the deform record at t against the twin surface at (u, v); the
// record's point must also be the bundle's own 3D point.
void expectDeformRecord(TplConstraintEdgeI& edge, const TplBundledEdgeI& bundle, const Handle(Geom_Surface) & theirs,
                        double t, std::pair<double, double> uv) {
    SCOPED_TRACE(testing::Message() << "t " << t << " uv " << uv.first << ", " << uv.second);
    GeomLProp_SLProps props(theirs, uv.first, uv.second, 1, 1e-12);
    ASSERT_TRUE(props.IsNormalDefined());
    Numerix::EContinuity achieved = Numerix::eG0;
    Flexora::G3SourceInfoS source;
    Flexora::G3TargetInfoS target;
    ASSERT_EQ(edge.getConstraint(t, Numerix::eG1, 1.0, nullptr, achieved, source, target), 0);
    EXPECT_EQ(achieved, Numerix::eG1);
    expectVector(source.uVector, props.D1U(), "du");
    expectVector(source.vVector, props.D1V(), "dv");
    expectVector(target.normal, gp_Vec(props.Normal()), "normal");
    expectVector(target.point, gp_Vec(props.Value().XYZ()), "point");
    expectVector(source.point, gp_Vec(props.Value().XYZ()), "moved point");
    P3 onCurve;
    ASSERT_EQ(bundle.getCurve()->evalPoint(t, onCurve), 0);
    expectVector(target.point, gp_Vec(onCurve[0], onCurve[1], onCurve[2]), "bundle point");
    ASSERT_EQ(edge.getConstraint(t, Numerix::eG0, 1.0, nullptr, achieved, source, target), 0);
    expectVector(target.point, gp_Vec(props.Value().XYZ()), "positional point");
}

} // namespace

// Surfaces where (x, y) differ from (u, v): the record must sit at the uv
// edge's (u, v), the bundle parameter mapped onto it forward or mirrored.
TEST(ConstraintOcctPeer, DeformRecordOnBundledEdge) {
    const double length = std::hypot(0.8, 0.5);
    for (bool sheared : {false, true})
        for (const char* surfaceName : {"bspline", "cylinder"}) {
            if (!sheared && surfaceName[0] == 'c') continue;
            for (Numerix::EDirection relation : {Numerix::eForward, Numerix::eBackward}) {
                SurfaceTwin twin = surfaceName[0] == 'b' ? bsplineTwin(sheared) : cylinderTwin();
                SCOPED_TRACE(testing::Message() << twin.name << (sheared ? " sheared" : "") << " relation "
                                                << relation);
                ASSERT_TRUE(twin.ours);
                auto m = makeManager();
                TplFaceI* face = faceOn(*m, std::move(twin.ours));
                TplEdgeI* uv = uvSegment(*m, 0.1, 0.2, 0.9, 0.7);
                TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
                ASSERT_TRUE(face && uv && bundle);
                ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*uv, *face, relation, true), 0);
                IdentityField field;
                TplDeformSupportOperator::FaceMap faces{{face->getId(), face}};
                for (const TplDeformSupportOperator::FaceMap* map : {&faces, static_cast<decltype(&faces)>(nullptr)}) {
                    TplConstraintEdgeI* edge = TplDeformSupportOperator::createTplConstraintEdge(*bundle, field, map);
                    ASSERT_NE(edge, nullptr);
                    Numerix::RangeT<double> range;
                    ASSERT_TRUE(edge->getParameterArea(range));
                    ASSERT_NEAR(range.getUpper() - range.getLower(), length, 1e-12);
                    for (int i = 0; i <= 8; ++i) {
                        const double t = range.getLower() + length * i / 8.0;
                        expectDeformRecord(*edge, *bundle, twin.theirs, t,
                                           segmentUv(t - range.getLower(), length, relation == Numerix::eBackward));
                    }
                }
            }
        }
}

// A face that is not the bundle's representative one: its uv edge runs the
// other way (relation backward), and the range on it comes from the bundle's
// ends carried onto it (projections seeded by the face's mesh). The record
// sits at the same place as on the representative face.
TEST(ConstraintOcctPeer, DeformRecordOnMemberFace) {
    SurfaceTwin first = cylinderTwin(), second = cylinderTwin();
    ASSERT_TRUE(first.ours && second.ours);
    auto m = makeManager();
    TplFaceI* representative = boundedFaceOn(*m, std::move(first.ours));
    TplFaceI* member = boundedFaceOn(*m, std::move(second.ours));
    TplEdgeI* forward = uvSegment(*m, 0.1, 0.2, 0.9, 0.7);
    TplEdgeI* backward = uvSegment(*m, 0.9, 0.7, 0.1, 0.2);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_TRUE(representative && member && forward && backward && bundle);
    ASSERT_NE(member->referTessellatedFace(0.01).lock(), nullptr);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*forward, *representative, Numerix::eForward, true), 0);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*backward, *member, Numerix::eBackward, true), 0);
    const double length = std::hypot(0.8, 0.5);
    double area[2] = {0.0, 0.0};
    // The bundle's own answer is as coarse as its projections; the edge
    // polishes it.
    ASSERT_EQ(bundle->getParameterAreaOnEdge(area, *backward, 0.01, nullptr), 0);
    EXPECT_NEAR(area[0], 0.0, 1e-4);
    EXPECT_NEAR(area[1], length, 1e-4);
    IdentityField field;
    TplDeformSupportOperator::FaceMap faces{{member->getId(), member}};
    TplConstraintEdgeI* edge = TplDeformSupportOperator::createTplConstraintEdge(*bundle, field, &faces);
    ASSERT_NE(edge, nullptr);
    Numerix::RangeT<double> range;
    ASSERT_TRUE(edge->getParameterArea(range));
    for (int i = 0; i <= 4; ++i) {
        const double t = range.getLower() + length * i / 4.0;
        expectDeformRecord(*edge, *bundle, second.theirs, t, segmentUv(t - range.getLower(), length, false));
    }
}

TEST(ConstraintOcctPeer, TouchedFaceRecords) {
    SurfaceTwin twins[] = {bsplineTwin(), cylinderTwin()};
    for (SurfaceTwin& twin : twins) {
        SCOPED_TRACE(twin.name);
        ASSERT_TRUE(twin.ours);
        auto m = makeManager();
        TplFaceI* face = faceOn(*m, std::move(twin.ours));
        ASSERT_NE(face, nullptr);
        for (EFaceSide side : {eFaceSideTop, eFaceSideRev}) {
            ASSERT_EQ(face->setSide(side, true), 0);
            for (const auto& [u, v] : {std::pair{0.2, 0.3}, std::pair{0.75, 0.6}, std::pair{0.5, 0.95}}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " uv " << u << ", " << v);
                GeomLProp_SLProps props(twin.theirs, u, v, 2, 1e-12);
                NearestHitS hit;
                hit.objectId = face->getId();
                hit.parameters[0] = u;
                hit.parameters[1] = v;
                ConstraintDerivativesS record;
                ASSERT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG2, false, record), 0);
                EXPECT_EQ(record.kind, 0);
                const double sign = side == eFaceSideTop ? 1.0 : -1.0;
                expectVector(record.position, gp_Vec(props.Value().XYZ()), "point");
                expectVector(record.derivatives[0], props.D1U(), "du");
                expectVector(record.derivatives[1], sign * props.D1V(), "dv");
                expectVector(record.derivatives[2], props.D2U(), "duu");
                expectVector(record.derivatives[3], sign * props.DUV(), "duv");
                expectVector(record.derivatives[4], props.D2V(), "dvv");
                // The record's normal is the reversed face's normal.
                const P3 n = record.derivatives[0].cross(record.derivatives[1]);
                expectVector(n / n.length(), sign * gp_Vec(props.Normal()), "normal");
            }
        }
    }
}

// The normal offset edge over a bundled edge works in the mapped face's uv
// edge parameter: its source sits at that uv edge's (u, v) on surfaces where
// (x, y) differ from (u, v), whichever way the relation runs.
TEST(ConstraintOcctPeer, NormalOffsetOnBundledEdge) {
    constexpr double kDistance = 0.25;
    for (Numerix::EDirection relation : {Numerix::eForward, Numerix::eBackward}) {
        SurfaceTwin twins[] = {bsplineTwin(true), cylinderTwin()};
        for (SurfaceTwin& twin : twins) {
            SCOPED_TRACE(testing::Message() << twin.name << " relation " << relation);
            ASSERT_TRUE(twin.ours);
            auto m = makeManager();
            // The range on the uv edge comes from projections seeded by the
            // face's mesh: the face is bounded so that it can be meshed.
            TplFaceI* face = boundedFaceOn(*m, std::move(twin.ours));
            TplEdgeI* uv = uvSegment(*m, 0.1, 0.2, 0.9, 0.7);
            TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
            ASSERT_TRUE(face && uv && bundle);
            ASSERT_NE(face->referTessellatedFace(0.01).lock(), nullptr);
            ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*uv, *face, relation, true), 0);
            TplDeformSupportOperator::FaceMap faces{{face->getId(), face}};
            TplConstraintEdgeI* edge =
                TplDeformSupportOperator::createTplNormallyOffsetConstraintEdge(*bundle, kDistance, faces);
            ASSERT_NE(edge, nullptr);
            Numerix::RangeT<double> range;
            ASSERT_TRUE(edge->getParameterArea(range));
            Numerix::EDirection sense = Numerix::eForward;
            ASSERT_TRUE(edge->getDirection(sense));
            EXPECT_EQ(sense, relation);
            // The range rebuilt on the uv edge reaches both of its ends.
            const double length = std::hypot(0.8, 0.5);
            EXPECT_NEAR(range.getLower(), 0.0, kTol);
            EXPECT_NEAR(range.getUpper(), length, kTol);
            for (int i = 0; i <= 4; ++i) {
                const double s = range.getLower() + (range.getUpper() - range.getLower()) * i / 4.0;
                const auto [u, v] = segmentUv(s, length, false);
                SCOPED_TRACE(testing::Message() << "s " << s);
                GeomLProp_SLProps props(twin.theirs, u, v, 1, 1e-12);
                ASSERT_TRUE(props.IsNormalDefined());
                Numerix::EContinuity achieved = Numerix::eG1;
                Flexora::G3SourceInfoS source;
                Flexora::G3TargetInfoS target;
                ASSERT_EQ(edge->getConstraint(s, Numerix::eG1, 1.0, nullptr, achieved, source, target), 0);
                EXPECT_EQ(achieved, Numerix::eG0);
                expectVector(source.point, gp_Vec(props.Value().XYZ()), "point");
                expectVector(source.uVector, props.D1U(), "du");
                expectVector(source.vVector, props.D1V(), "dv");
                expectVector(target.normal, gp_Vec(props.Normal()), "normal");
                expectVector(target.point, gp_Vec(props.Value().XYZ()) + kDistance * gp_Vec(props.Normal()),
                             "offset point");
                // The frame's tangent runs along the bundle: the uv segment's
                // direction carried onto the surface, reversed with the relation.
                ConstraintFrameS frame, moved;
                ASSERT_EQ(edge->getFrameConstraint(s, Numerix::eG1, 1.0, nullptr, achieved, frame, moved), 0);
                gp_Vec along = (0.8 / length) * props.D1U() + (0.5 / length) * props.D1V();
                if (relation == Numerix::eBackward) along.Reverse();
                expectVector(frame.position, gp_Vec(props.Value().XYZ()), "frame point");
                expectVector(frame.tangent, along.Normalized(), "frame tangent");
                expectVector(frame.normal, gp_Vec(props.Normal()), "frame normal");
            }
        }
    }
}

// The version-0 constraint edge between two bundled edges with members on
// mapped faces: both ranges are rebuilt on the members' uv edges and each
// record sits at its uv edge's (u, v).
TEST(ConstraintOcctPeer, EdgeToEdgeOverMappedMembers) {
    const double length = std::hypot(0.8, 0.5);
    for (Numerix::EDirection relation : {Numerix::eForward, Numerix::eBackward}) {
        SCOPED_TRACE(testing::Message() << "relation " << relation);
        SurfaceTwin from = bsplineTwin(true), to = cylinderTwin();
        ASSERT_TRUE(from.ours && to.ours);
        auto m = makeManager();
        TplFaceI* sourceFace = boundedFaceOn(*m, std::move(from.ours));
        TplFaceI* targetFace = boundedFaceOn(*m, std::move(to.ours));
        TplEdgeI* sourceUv = uvSegment(*m, 0.1, 0.2, 0.9, 0.7);
        TplEdgeI* targetUv = uvSegment(*m, 0.1, 0.2, 0.9, 0.7);
        TplBundledEdgeI* source = TopologicalFactory::createTplBundledEdge(*m);
        TplBundledEdgeI* target = TopologicalFactory::createTplBundledEdge(*m);
        ASSERT_TRUE(sourceFace && targetFace && sourceUv && targetUv && source && target);
        ASSERT_EQ(source->addEdgeAssociatedWithFace(*sourceUv, *sourceFace, relation, true), 0);
        ASSERT_EQ(target->addEdgeAssociatedWithFace(*targetUv, *targetFace, Numerix::eForward, true), 0);
        TplDeformSupportOperator::FaceMap sourceFaces{{sourceFace->getId(), sourceFace}};
        TplDeformSupportOperator::FaceMap targetFaces{{targetFace->getId(), targetFace}};
        TplConstraintEdgeI* edge = TplDeformSupportOperator::createTplConstraintEdge(
            *source, *target, relation, &sourceFaces, &targetFaces);
        ASSERT_NE(edge, nullptr);
        Numerix::RangeT<double> range;
        ASSERT_TRUE(edge->getParameterArea(range));
        EXPECT_NEAR(range.getLower(), 0.0, kTol);
        EXPECT_NEAR(range.getUpper(), length, kTol);
        for (int i = 0; i <= 4; ++i) {
            const double s = length * i / 4.0;
            SCOPED_TRACE(testing::Message() << "s " << s);
            const auto [u, v] = segmentUv(s, length, false);
            GeomLProp_SLProps sourceProps(from.theirs, u, v, 1, 1e-12);
            GeomLProp_SLProps targetProps(to.theirs, u, v, 1, 1e-12);
            Numerix::EContinuity achieved = Numerix::eG0;
            Flexora::G3SourceInfoS record;
            Flexora::G3TargetInfoS goal;
            ASSERT_EQ(edge->getConstraint(s, Numerix::eG1, 1.0, nullptr, achieved, record, goal), 0);
            EXPECT_EQ(achieved, Numerix::eG1);
            expectVector(record.point, gp_Vec(sourceProps.Value().XYZ()), "source point");
            expectVector(record.uVector, sourceProps.D1U(), "source du");
            expectVector(record.vVector, sourceProps.D1V(), "source dv");
            expectVector(goal.point, gp_Vec(targetProps.Value().XYZ()), "target point");
            expectVector(goal.normal, gp_Vec(targetProps.Normal()), "target normal");
        }
    }
}
