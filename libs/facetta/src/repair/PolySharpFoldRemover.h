#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/SharpFoldRemoverI.h>
#include <facetta/SubPolyS.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <map>
#include <vector>

namespace Facetta {

class PolyProgressManagerI;
struct SharpFoldRemoverProbe;

// The sharp-fold remover. Ridges are lists of vertex ids of the mesh being
// edited; a closed ridge repeats its first id at its end.
class FACETTA_EXPORT PolySharpFoldRemover : public SharpFoldRemoverI {
public:
    using Ridge = std::vector<std::int32_t>;

    PolySharpFoldRemover() = default;
    ~PolySharpFoldRemover() override;
    PolySharpFoldRemover(const PolySharpFoldRemover&) = delete;
    PolySharpFoldRemover& operator=(const PolySharpFoldRemover&) = delete;

    void setPolyShell(const PolyShellI& shell) override;
    void setSubPoly(const SubPolyS& subPoly) override;
    void setPolyHedron(PolyHedronI& mesh) override;
    int setMode(int mode, double foldAngle) override;
    void setProgressRange(double start, double end) override;
    int detect(int& count) override;
    const std::vector<PolyLineI*>& getConvexLines() const override;
    const std::vector<PolyLineI*>& getConcaveLines() const override;
    int correct(int& remaining, bool iterationMode, PolyHedronI* mesh, bool planarizerMode) override;

    double getTolerance() const { return m_tolerance; }
    int getMode() const { return m_mode; }
    double getFoldAngle() const { return m_foldAngle; }

private:
    friend struct SharpFoldRemoverProbe;

    // One sharp ridge edge seen from a ridge vertex v: the edge's two faces,
    // and v, the edge's other end and the third vertex of each face.
    struct FoldWingS {
        std::vector<std::int32_t> faces;
        std::vector<std::int32_t> vertices;
    };
    using InnerSet = std::map<double, std::int32_t>;

    void setTarget(PolyHedronI* mesh, const std::vector<std::int32_t>& faceIds);
    void clearLines();
    // Detection on the given mesh (null: the target mesh), reporting to the
    // sink when one is given.
    int detect(PolyProgressManagerI* sink, PolyHedronI* mesh);
    std::vector<Ridge> alignRidges() const;
    int unfoldPolyline(Ridge& ridge, int& count);
    int unfoldMore(Ridge& ridge, int& count);
    void evaluate(std::int32_t prev, const std::vector<std::int32_t>& prevFaces, std::int32_t v, std::int32_t next,
                  const std::vector<std::int32_t>& nextFaces, InnerSet& inner, std::vector<std::int32_t>& outskirts);
    bool isInTetrahedron(std::int32_t u, const FoldWingS& wing) const;

    // Whether the edge a-b of the work mesh is still sharp; its faces and, for
    // a sharp edge, the unit normals of the two faces.
    bool isSharpRidgeEdge(std::int32_t a, std::int32_t b, std::vector<std::int32_t>& faces,
                          Numerix::PointT<double, 3>& normal0, Numerix::PointT<double, 3>& normal1, bool more) const;
    FoldWingS makeWing(std::int32_t v, std::int32_t other, const std::vector<std::int32_t>& faces) const;
    // Collapses v onto g in the work mesh; the collapse status.
    int collapse(std::int32_t g, std::int32_t v, bool more, bool onRidge);

    SubPolyS m_target;
    double m_tolerance = 0.0;
    std::int32_t m_mode = 2;
    double m_foldAngle = 150.0;
    std::int32_t m_state = 0;
    std::vector<PolyLineI*> m_convexLines;
    std::vector<PolyLineI*> m_concaveLines;
    double m_progressStart = 0.0;
    double m_progressEnd = 100.0;
    PolyHedronI* m_workMesh = nullptr;
};

} // namespace Facetta
