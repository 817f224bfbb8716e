#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyFeatureRecognizerI.h>

#include <functional>

namespace Facetta {

class FACETTA_EXPORT PolyFeatureRecognizer : public PolyFeatureRecognizerI {
public:
    // Feature angle 30 degrees, no mesh.
    PolyFeatureRecognizer() = default;
    ~PolyFeatureRecognizer() override = default;
    PolyFeatureRecognizer(const PolyFeatureRecognizer&) = delete;
    PolyFeatureRecognizer& operator=(const PolyFeatureRecognizer&) = delete;

    bool setTargetPolygon(const SubPolyS& target) override;
    bool setTargetPolygon(PolyHedronI& mesh) override;
    bool setFeatureAngle(double angle, int unit) override;
    void setUseUVSeams(bool use) override;
    void setMarkBoundary(bool mark) override;
    void setAttributeComparator(int faceAttributeId, FaceAttributePredicate isSameRegion) override;
    bool setTolerance(double tolerance) override;
    bool setFactor(double factor) override;
    int getFeaturePathes(int& pathCount, EdgeStorageI& edges, int vertexAttributeId, int edgeAttributeId,
                         int pathAttributeId) override;
    int getSharpEdges(std::vector<PolyEdgeS>& edges) override;
    int getFeatureEdges(EdgeStorageI& edges, int vertexAttributeId, int edgeAttributeId) override;

    double getFeatureAngle() const { return m_featureAngle; }
    double getTolerance() const { return m_tolerance; }
    double getFactor() const { return m_factor; }

private:
    int setFeaturePathes(int& pathCount, EdgeStorageI& edges, int edgeAttributeId, int pathAttributeId);

    SubPolyS m_target;
    bool m_useFaceList = false;
    double m_featureAngle = 0.5235987755982988;
    double m_tolerance = 0.0001;
    double m_factor = 10.0;
    int m_faceAttributeId = -1;
    std::function<bool(const FaceAttributeU&, const FaceAttributeU&)> m_isSameRegion;
    bool m_markBoundary = false;
    bool m_useUVSeams = false;
};

} // namespace Facetta
