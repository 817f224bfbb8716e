#pragma once

// The part shared by the commands that work on whole shells chosen in a grid
// ("grid1": id, face count, area, volume), by picks, regions and a
// face-count threshold; the chosen shells are drawn green in the command's
// own shape list. A run works on a copy; the choice is fixed at "exec" and
// selection events are ignored while the worker runs.

#include "frame/StageBaseCommand1.h"

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

class ListRootNode;

class ShellChoiceCommand : public StageBaseCommand1 {
public:
    ShellChoiceCommand(const std::wstring& commandName, const std::wstring& pageName, int regionTypes,
                       int displayRegionType);

    void locate(const std::string& argument) override;
    void region() override;
    void updateParam(const std::string& argument, bool pending) override;
    void gridItemsChecked(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;
    void gridItemsUnchecked(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;
    void gridItemFocused(const std::wstring& gridId, std::vector<std::uint64_t> ids) override;
    void sortNodeItem(const std::string& request) override;
    void selectNodeItem(const std::string& request) override;
    void inProgress(const std::string& argument) override;
    void startProgress() override;
    void workerException(const std::string& argument) override;

    // What tests see.
    const std::unordered_set<int>& selectedShells() const { return selected_; }
    std::size_t shellCount() const { return shellFaces_.size(); }
    const std::vector<std::int32_t>& shellFaces(std::size_t shell) const { return shellFaces_[shell]; }
    ListRootNode& grid() { return *grid_; }

protected:
    ~ShellChoiceCommand() override;

    // Lists the shells of the current mesh into the tables and the grid;
    // sortBySize: largest first (else in the mesh's order). Returns the
    // largest face count (-1 without a mesh with faces).
    int listShells(bool sortBySize);
    void forgetShells();
    // Threshold selection from "faceNum"; warn: the "select" code.
    void selectByThreshold(bool warn);
    void clearChoice();
    void drawChosen();
    void drawShell(int shell);
    void sendHeaderState();
    void sendGrid();
    bool haveModelWithFaces() const;
    // The first shell holding the face, -1 when none.
    int shellOfFace(std::int32_t face) const;
    void setRowTick(int shell, bool ticked);
    const char* listName() const { return listName_.c_str(); }

    // The edit of the run on the copy's mesh: the face lists of the shells
    // fixed at "exec".
    virtual void editCopy(Facetta::PolyHedronI& mesh, const std::vector<std::vector<std::int32_t>>& faceLists) = 0;
    // Applied when a colour pick is asked of the page (a command without a
    // colour tab answers false).
    virtual bool colourPick(std::int32_t) { return false; }

    std::string listName_;
    std::vector<Facetta::PolyShellI*> shells_;
    std::vector<std::vector<std::int32_t>> shellFaces_;
    std::vector<ShellPlaneRecord> focusRecords_;
    std::vector<int> faceToShell_;
    std::unordered_set<int> selected_;
    ListRootNode* grid_ = nullptr;
    std::string pageNarrow_;

    // Fixed at "exec" for the worker.
    std::vector<std::vector<std::int32_t>> runFaces_;
    bool runFailed_ = false;
    bool runStopped_ = false;

private:
    void runWorker();
};
