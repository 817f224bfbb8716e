#pragma once

// The polygon cleaner: inspects the current model with the mesh core's
// inspection orders the page lists ("exec" "c"), or repairs a copy with them
// and inspects what is left ("exec" "" / "r"). Each kind of defect is drawn
// into a shape list of its own and counted on the page; "saveResult" hands
// the lists to the error list. On the page's first tab a run can be limited
// to shells ticked in a grid or picked in the view.

#include "frame/StageBaseCommand1.h"

#include <ioxen/CDAOI.h>

#include <facetta/PolyInspectTypes.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class ListRootNode;

namespace Numerix {
template <typename T, int N>
class AABBT;
}

namespace Facetta {
class PolyCleanerI;
}

class cmdoPolyCleaner : public StageBaseCommand1 {
public:
    cmdoPolyCleaner();

    void Init() override;
    void term() override;
    void interrupt() override;
    void resume() override;
    void inProgress(const std::string& argument) override;
    void startProgress() override;
    void endProgress() override;
    void locate(const std::string& argument) override;
    void region() override;
    void updateParam(const std::string& argument, bool pending) override;
    void gridItemsChecked(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;
    void gridItemsUnchecked(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;
    void sortNodeItem(const std::string& request) override;
    void workerException(const std::string& argument) override;

    // What tests and the page see of the state.
    double modelTolerance() const { return modelTolerance_; }
    int modificationCount() const { return modificationCount_; }
    bool resultsAvailable() const { return resultsAvailable_; }
    const std::vector<int>& selectedShellIds() const { return selectedIds_; }
    std::size_t shellCount() const { return shells_.size(); }
    const std::vector<ShapePickRecord>& focusRecords() const { return records_; }
    int lastStatus() const { return lastStatus_; }
    int tabNumber() const { return tabNumber_; }

    // The visibility of one result list (0 to 14) or of all (-1).
    static void setResultListsVisible(int index, bool visible);

protected:
    ~cmdoPolyCleaner() override;

private:
    // What "exec" fixes for the worker; page events during the run do not
    // reach it.
    struct RunInput {
        std::string orderText;
        int drawLimit = std::numeric_limits<int>::max();
        bool selectedShellsOnly = false;
        std::vector<int> selectedIds;
        std::vector<std::vector<std::int32_t>> shellFaces; // per shell index
        std::vector<int> faceToShell;
        double modelTolerance = 0.01;
        double meanEdgeLength = 0.0;
        bool onSelectionTab = false;
        bool check = true;
    };

    void workerMain();
    void runCleaning();
    bool runRepairPhase(Facetta::PolyHedronI*& mesh);
    void runInspectionPhase(Facetta::PolyHedronI* mesh);
    void reassignPieces(Facetta::PolyHedronI& mesh);
    void drawResult(const Facetta::PolyHedronI& mesh, const Facetta::PolyInspectResultI& result, int limit);
    void drawLoops(const std::vector<Facetta::PolyLoopI*>& loops, int total, int kind, int limit, bool markTiny);
    void addPlaceholderShapes(int count, ShapeList& list);
    void fillMissingRecords(std::uint64_t firstId);
    void message(const std::string& text);
    std::string keyText(const std::string& key);

    void initPageValues();
    void buildShellGrid(bool withMessage);
    void refreshShellSelection();
    void releaseShells();
    void saveResultToErrorList();
    bool haveModelWithFaces() const;
    bool selectedShellsMode() const { return tabNumber_ == 0 && selectionMode_ != 0; }
    double meanEdgeLength();
    void emptyList(const std::string& name);

    void remember(Ioxen::CDAOPolyHedronI* model);
    bool isRemembered(Ioxen::CDAOPolyHedronI* model) const;

    Ioxen::CDAOPolyHedronI* rememberedModel_ = nullptr;
    Ioxen::IDENT rememberedIdentity_{};
    int runMode_ = 1;
    std::atomic<int> modificationCount_{0};
    Facetta::PolyHedronI* backupMesh_ = nullptr;
    double modelTolerance_ = 0.01;
    double meanEdgeLength_ = std::numeric_limits<double>::quiet_NaN();
    std::atomic<int> repairPhase_{0};
    std::atomic<int> lastStatus_{0};
    std::vector<ShapePickRecord> records_;
    // Per result kind the shape ids its last drawing issued: [first, end).
    std::array<std::pair<std::uint64_t, std::uint64_t>, 15> drawnIds_{};
    bool resultsAvailable_ = false;
    bool skipInspection_ = false;
    int holeNumber_ = 0;
    std::vector<Facetta::PolyShellI*> shells_;
    std::vector<int> faceToShell_;
    ListRootNode* shellGrid_ = nullptr;
    std::vector<int> selectedIds_;
    int tabNumber_ = 0;
    int selectionMode_ = 0;
    std::atomic<bool> badBoundary_{false};
    std::string pendingMessage_;
    Numerix::AABBT<double, 3>* boundingBox_ = nullptr;

    RunInput input_;
    // The worker's own results (read by "endProgress" after the join).
    bool ownsWorkingModel_ = false;
    bool workerFailed_ = false;
    bool shellsChanged_ = false;
    std::atomic<bool> inspectedSomething_{false};
};

extern "C" __attribute__((visibility("default"))) int PolygonTest111(const char* argument, bool pending);
