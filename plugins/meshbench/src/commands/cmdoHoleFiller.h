#pragma once

// The command "HoleFiller": lists the open boundary loops of the current
// model as numbered holes, lets the user choose whole holes (method 0), one
// side of a hole cut between two vertices (method 1) or a bridge strip
// between two edges or four vertices (method 2), and fills the choice on a
// copy of the model on its worker thread.

#include "frame/StageBaseCommand1.h"

#include <glyphport/StageEventMove.h>
#include <ioxen/CDAOI.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Facetta {
class PolyHoleFillerI;
}

namespace stagefw::display {
class StageEventPick;
}

class cmdoHoleFiller : public StageBaseCommand1 {
public:
    using Pair = std::pair<std::int32_t, std::int32_t>; // hole number, vertex position
    using Edge = std::pair<std::int32_t, std::int32_t>; // first vertex, second vertex
    using Chain = std::vector<Edge>;

    cmdoHoleFiller();

    void Init() override;
    void term() override;
    void inProgress(const std::string& argument) override;
    void startProgress() override;
    void endProgress() override;
    void workerException(const std::string& argument) override;
    void locate(const std::string& argument) override;
    void moveStart(const std::string& argument) override;
    void moveMotion(const std::string& argument, bool pending) override;
    void moveEnd(const std::string& argument) override;
    void updateParam(const std::string& argument, bool pending) override;

    // Progress of method 0: report after fill k when (k AND mask) is 0, the
    // percent when it lies in 2 to 99.
    static int progressMask(int holeCount);
    static int progressPercent(int k, int holeCount);
    // Open border chains of the faces on the mesh.
    static std::vector<Chain> collectOpenBorderChains(const Facetta::PolyHedronI& mesh,
                                                      const std::vector<std::int32_t>& faceIds);
    // Inserts each chain after the first occurrence of its first vertex in
    // the first side holding it (the chain's vertices from its second edge on).
    static void spliceChains(std::vector<std::vector<std::int32_t>>& sides, const std::vector<Chain>& chains);

    // What tests and the page see.
    const std::vector<Facetta::PolyLoopI*>& getHoles() const { return holes; }
    const std::vector<Pair>& getSelection() const { return selection; }
    const std::vector<Facetta::PolyLoopI*>& getCandidatesA() const { return candidatesA; }
    const std::vector<Facetta::PolyLoopI*>& getCandidatesB() const { return candidatesB; }
    int getListedCount() const { return listedCount; }
    int getOutermostCount() const { return outermostCount; }
    int getFillMethod() const { return fillMethod; }
    const double* getFillDirection() const { return fillDirection; }
    const std::string& getResultMessage() const { return resultMessage; }
    const std::vector<std::int32_t>& getPickedVertices() const { return pickedVertices; }

protected:
    ~cmdoHoleFiller() override;

private:
    // The part of a run that the worker reads: fixed at "exec".
    struct RunPlan {
        int method = 0;
        bool remesh = false;
        bool fair = false;
        double ratio = 0.0;
        bool useDirection = false;
        double direction[3] = {0.0, 0.0, 1.0};
        // Method 0: the holes in selection order and their vertex ids.
        std::vector<std::pair<int, std::vector<std::int32_t>>> wholeHoles;
        // Methods 1 and 2.
        std::vector<std::int32_t> target;
        std::vector<std::int32_t> secondTarget;
        std::vector<std::vector<std::int32_t>> remainingSides;
        int holeA = -1;
        int holeB = -1;
    };
    // What a successful run changes in the hole list, applied on the loop
    // thread once the copy has entered the history.
    struct RunOutcome {
        std::vector<int> filledHoles;
        std::vector<std::pair<int, std::optional<std::vector<std::int32_t>>>> replacedHoles;
        std::vector<std::vector<std::int32_t>> appendedHoles;
    };

    void registerPicks();
    void removePicks();
    ShapeList& shapes(const char* name);
    void resetDisplay();
    void updateSelectInfo();
    void colourHole(int hole, bool selected);
    void showHole(int hole, bool shown);
    bool hasModelWithFaces() const;
    bool runActive() const { return hasWorker(); }
    void listHoles(Facetta::PolyHedronI& mesh);
    void drawHoleList();
    void selectWholeHoles(int firstHole, int vertexLimit);

    // Picks.
    bool findPickedHole(bool onModel, const double point[3], const double lineDirection[3], std::int32_t faceId,
                        int& hole, int& position);
    bool nearestLoopVertex(const double point[3], const double* lineDirection, int& hole, int& position);
    bool edgeFromPoint(int hole, int position, const double point[3], Edge& edge);
    bool findPickedEdge(bool onModel, const double point[3], const double lineDirection[3], std::int32_t faceId,
                        int& hole, Edge& edge);
    void toggleWholeHole(int hole, int position);
    void togglePartVertex(int hole, int position);
    void toggleBridgeEdge(int hole, const Edge& edge);
    void toggleBridgeVertex(int hole, int position);
    void showPartSelection();
    void showBridgeSelection(bool allowRotation);
    void buildPreviewLoop();
    void buildBridgeLoops(bool allowRotation);
    void drawMarkerAt(int slot, const double point[3]);
    void drawCandidate(int slot, const Facetta::PolyLoopI* loop, bool closed);
    bool holePoint(int hole, int position, double point[3]) const;
    std::vector<std::int32_t> arcIds(int hole, int from, int to) const;
    double arcLength(int hole, int from, int to) const;
    Facetta::PolyLoopI* loopOf(const std::vector<std::int32_t>& ids) const;
    void replaceCandidates(std::vector<Facetta::PolyLoopI*>& target, std::vector<Facetta::PolyLoopI*> loops);
    bool dragLine(double point[3], double direction[3]);
    void dragTo(const double point[3], const double direction[3]);

    // Fill direction.
    void drawDirection(bool writeText);
    bool directionPick(const double point[3], std::int32_t faceId);

    // The run.
    void fillHoles(const RunPlan& plan);
    bool fillOne(Facetta::PolyHoleFillerI& filler, const RunPlan& plan, const std::vector<std::int32_t>& ids,
                 std::vector<std::int32_t>* created);
    void applyOutcome();

    Ioxen::CDAOPolyHedronI* listedModel = nullptr;
    Ioxen::IDENT listedIdentity;
    double modelTolerance = 0.0;
    int fillMethod = 0;
    int bridgeKind = 0;
    std::vector<Facetta::PolyLoopI*> holes;
    std::vector<int> holeVertexCounts;
    std::vector<Pair> selection;
    std::vector<Facetta::PolyLoopI*> candidatesA;
    std::vector<Facetta::PolyLoopI*> candidatesB;
    int notchInvert = 0;
    int outermostCount = 0;
    int listedCount = 0;
    int fillStatus = 0;
    bool fillWarning = false;
    bool useDirection = false;
    double fillDirection[3] = {0.0, 0.0, 1.0};
    std::string resultMessage;
    std::vector<stagefw::display::StageEventPick*> holePicks;
    std::optional<stagefw::display::StageEventMove> vertexMover;
    double grabPoint[3] = {0.0, 0.0, 0.0};
    int grabbedMarker = -1;
    int grabPrevPos = 0;
    int grabNextPos = 0;
    bool edgePickMode = false;
    bool vertexPickMode = false;
    std::vector<std::pair<std::int32_t, std::int32_t>> pickedEdges;
    std::vector<std::int32_t> pickedVertices;
    bool openBoundaries = false;

    // Run bookkeeping (the worker writes, the loop thread reads after the join).
    RunPlan runPlan;
    RunOutcome runOutcome;
    bool runThrew = false;
};
