#pragma once

#include <facetta/PolyPropertyI.h>
#include <numerix/AABBT.h>

#include <vector>

namespace Facetta {

// The property calculator. Only complete results are kept: a calculation
// that stops or fails leaves no shells and no records behind.
class PolyProperty final : public PolyPropertyI {
public:
    explicit PolyProperty(const PolyHedronI& mesh);
    ~PolyProperty() override;
    PolyProperty(const PolyProperty&) = delete;
    PolyProperty& operator=(const PolyProperty&) = delete;

    int calculate(std::vector<PolyPropertyS>& properties, PolyProgressManagerI* progress = nullptr,
                  std::vector<PolyShellI*>* shells = nullptr) override;
    int calculate(const SubPolyS& subPoly, PolyPropertyS& property, PolyProgressManagerI* progress = nullptr) override;
    int calculate(PolyPropertyS& property, PolyProgressManagerI* progress = nullptr,
                  std::vector<PolyShellI*>* shells = nullptr) override;

private:
    // Copies of the given shells, or the mesh's own: 0, -1 for a null shell or
    // one of another mesh, -9 when the shells cannot be had.
    int gatherShells(std::vector<PolyShellI*>* given);
    // Every shell into shellProperties, their combination into property:
    // 0, 256 or -9.
    int calculateShells(PolyProgressManagerI* progress);
    // A mesh of one shell into property: 0, 256 or -9.
    int calculateMesh(PolyProgressManagerI* progress);
    // One shell into the record: 0 or -9.
    static int calculateShellProperty(PolyShellI& shell, PolyPropertyS& record);
    // Drops shells and records of a calculation that did not complete.
    void forget();

    const PolyHedronI& mesh;
    std::vector<PolyShellI*> shells;
    PolyPropertyS property;
    std::vector<PolyPropertyS> shellProperties;
    const Numerix::AABBT<double, 3> emptyBox;
};

} // namespace Facetta
