#pragma once
// Our side of the torus the arbex benchmarks share: one face per patch over
// [0, 1]^2, sewn into a shell by the tests' shell fixture.

#include "ArbexTessellationBenchPeers.h"

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <ioxen/CDAOTemporaryManagerFactory.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "ShellFixtures.h"

namespace arbexbench {

using ManagerPtr = std::unique_ptr<Arbex::TopologicalManagerI>;

// Our torus: one face per patch over [0, 1]^2, sewn into a shell.
struct OurTorus {
    ManagerPtr manager;
    Arbex::TplShellI* shell = nullptr;
    std::unordered_map<int, int> patchOfFace;
};

inline OurTorus buildOurs(const arbexbench::TorusSpec& spec) {
    OurTorus torus;
    torus.manager.reset(Ioxen::CDAOTemporaryManagerFactory::CreateTemporaryTopologicalManager(1e-6));
    const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<Arbex::TplFaceI*> faces;
    for (int b = 0; b < spec.tube; ++b)
        for (int a = 0; a < spec.around; ++a) {
            std::vector<Numerix::PointT<double, 3>> poles;
            for (const auto& p : spec.poles(a, b)) poles.emplace_back(p[0], p[1], p[2]);
            auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles,
                                                                            false);
            Arbex::TplFaceI* face = surface ? Arbex::TopologicalFactory::createTplFace(
                                                  *torus.manager, std::move(surface),
                                                  Numerix::AABBT<double, 2>({0, 0}, {1, 1}), Arbex::eFaceSideTop)
                                            : nullptr;
            if (!face) return torus;
            torus.patchOfFace[face->getId()] = static_cast<int>(faces.size());
            faces.push_back(face);
        }
    if (!ArbexTest::sewFaces(*torus.manager, faces)) return torus;
    std::vector<Arbex::EFaceSide> sides(faces.size(), Arbex::eFaceSideTop);
    torus.shell = Arbex::TopologicalFactory::createTplShell(*torus.manager, faces, sides);
    return torus;
}

} // namespace arbexbench
