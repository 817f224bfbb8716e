#pragma once

#include <facetta/EdgeCrossPointS.h>
#include <facetta/FacettaExport.h>
#include <facetta/PolyNagataSubDividerI.h>

#include <numerix/PointT.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace Facetta {

class PointCloudI;
class PolyHedronI;

// One recognised flat area of the input.
struct PlaneAreaS {
    // 0 undeformable, 1 elongated four-sided area, 2 deformable.
    int m_deformability = 2;
    std::vector<int> m_flist;
    double m_planenrmA[3] = {0.0, 0.0, 0.0};
    double m_planearea = 0.0;
    std::set<int> m_vtxset;
};

class FACETTA_EXPORT PolyNagataSubDivider : public PolyNagataSubDividerI {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using FaceVertexMap = std::unordered_map<int, std::vector<int>>;

    PolyNagataSubDivider();
    ~PolyNagataSubDivider() override;

    void setPolyHedron(const PolyHedronI* mesh) override;
    void setSubdivisionFaces(const std::vector<int>& faceIds) override;
    void setViewVector(const Point3& view) override;
    void setSelectInfo(const std::vector<EdgeCrossPointS>& crossings) override;
    void setMaxDivisionNumber(int count) override;
    void setUniformFlag(int mode, bool crossDepth) override;
    void setStepAngle(double degrees) override;
    void setSubdivisionFaces(const std::vector<long>& faceIds) override;
    void setSEAngle(double degrees) override;
    void setPlaneAngle(double degrees) override;
    void setTolerances(double distance, double second) override;
    int execute(PolyHedronI** output) override;

    // --- drivers
    int MeshSubdivisionByCNP(PolyHedronI* omesh);
    int MeshSubdivision2ByCNP(PolyHedronI* omesh);

    // --- plane areas
    int PlaneAreaRecognition(int seedfid, double angleLimit, double areaRatioLimit, double aspectLimit, int planeid,
                             PlaneAreaS& area);
    int ContourStraightLineExtraction(const std::vector<Point3>& loop, int& numlinedge, double lenlinedgeA[4]);

    // --- smoothed normals and division counts
    int MeanNormalOfSmoothAdjFV(int vid, int fidstr, std::vector<int>& flistsmoothadj, double meannormalA[3]);
    int NdivByAngleDivideOfOneEdge(int fid, int vids, int vide, int& ndiv);
    // Balancing passes over the counts; 1 when every face has all counts 1.
    int balanceDivisionCounts();

    // --- one face, geometry only
    int AdaptiveSubdivisionSelfOfOneCNP(int tgtfid, int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord);
    int UniformSubdivisionOfOneCNP(int tgtfid, int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord);
    int EdgeSubdivisionOfOneCNP(int tgtfid, const double viewvctA[3], const std::vector<EdgeCrossPointS>& select,
                                int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord);

    // --- one face with barycentric triples
    int ColorAdaptiveSubdivisionSelfOfOneCNP(int tgtfid, int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord,
                                             std::vector<Point3>& subdivuvwcoord, int vtxindexsortA[3]);
    int ColorUniformSubdivisionOfOneCNP(int tgtfid, int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord,
                                        std::vector<Point3>& subdivuvwcoord);
    int ColorEdgeSubdivisionOfOneCNP(int tgtfid, const double viewvctA[3], const std::vector<EdgeCrossPointS>& select,
                                     int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord,
                                     std::vector<Point3>& subdivuvwcoord, int vtxindexsortA[3]);

    // --- child vertices and faces
    int ColorSubdivisionCreateUniqueVertex(const PolyHedronI* imesh, int iFid, int colorflag, const double iPntA[3],
                                           const double uvw[3], double iTold, bool vtxsortflag,
                                           const int vtxindexsortA[3], FaceVertexMap& facevidmap, int& oVid,
                                           PolyHedronI* omesh);
    int ColorSubdivisionSetChildFacesWithVertices(const PolyHedronI* imesh, int fid, int colorflag,
                                                  int numsubdivfaces, const std::vector<Point3>& subdivvtxcoord,
                                                  const std::vector<Point3>& subdivuvwcoord, bool vtxsortflag,
                                                  const int vtxindexsortA[3], FaceVertexMap& facevidmap,
                                                  PolyHedronI* omesh);
    int ColorSubdivisionGetParentFaceInfo(const PolyHedronI* imesh, int fid, int colorflag, bool vtxsortflag,
                                          const int vtxindexsortA[3], float fvtxatrUA[3][4], float fvtxrgbaAA[3][4],
                                          int& fatr, int& uvfid, double fvtxuvAA[3][2]);
    int ColorSubdivisionSetChildVertexInfo(PolyHedronI* omesh, int colorflag, const float fvtxrgbaAA[3][4],
                                           int fchvid, const double fchvuvwS[3], float fchvrgbaA[4]);
    int ColorSubdivisionCalcChildFaceUV(const double pafvtxuvAA[3][2], const double chfvtxuvwSA[3][3],
                                        double chfvtxuvAA[3][2]);

    // Tables, readable for checks.
    const std::vector<PlaneAreaS>& planeAreas() const { return m_planeareaSA; }
    const std::vector<int>& planeIds() const { return m_planeidtable; }
    const std::map<int, std::map<int, std::array<double, 3>>>& optNormals() const { return m_optnrmmap; }
    const std::map<int, std::map<int, int>>& divisionCounts() const { return m_ndivmap; }
    std::map<int, std::map<int, int>>& divisionCounts() { return m_ndivmap; }
    std::map<int, std::map<int, std::array<double, 3>>>& optNormals() { return m_optnrmmap; }
    void fillFaceNormals();

private:
    // Corner data of one face in the order in force.
    struct FaceFrame {
        int vid[3];
        double pnt[3][3];
        double nrm[3][3];
        double optnrm[3][2][3];
    };

    int computeColorFlag() const;
    void recognizePlaneAreas(const std::vector<int>& seeds, const char* traceName);
    int smoothVertexNormals();
    void createChildren(PolyHedronI* omesh, int fid, int colorflag, int numsubdivfaces,
                        const std::vector<Point3>& subdivvtxcoord, const std::vector<Point3>& subdivuvwcoord,
                        bool vtxsortflag, const int vtxindexsortA[3], FaceVertexMap& facevidmap);

    const double* optNormal(int vid, int fid);
    int& divisionCount(int a, int b);
    void gatherCorners(int tgtfid, const int vids[3], FaceFrame& frame);
    static bool cornersFail(const FaceFrame& frame, double eps);
    int sideSegment(const FaceFrame& frame, int side, bool fromLarger, double cp[4][3], bool& startsAtCorner) const;
    void passThrough(int tgtfid, int& numsubdivfaces, std::vector<Point3>& subdivvtxcoord,
                     std::vector<Point3>& subdivuvwcoord, int vtxindexsortA[3]) const;

    const PolyHedronI* m_mesh = nullptr;
    const PointCloudI* m_cloud = nullptr;
    double viewvct[3] = {0.0, 0.0, 0.0};
    std::vector<EdgeCrossPointS> selectinfo;
    int ndivmax = 0;
    int uniformflag = 0;
    double stepangle = 0.0;
    std::vector<int> subdivfaces;
    double SEangle = 0.0;
    double PLANEangle = 0.0;
    double told = 0.0;
    double tola = 0.0;
    std::map<int, std::map<int, std::array<double, 3>>> m_optnrmmap;
    std::map<int, std::map<int, int>> m_ndivmap;
    std::vector<Point3> m_facenrmtable;
    std::vector<PlaneAreaS> m_planeareaSA;
    std::vector<int> m_planeidtable;
    bool crossdepthflag = false;
};

} // namespace Facetta
