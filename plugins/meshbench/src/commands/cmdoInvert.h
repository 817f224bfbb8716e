#pragma once

// Orientation inversion: the shells of the model are listed in a grid; the
// chosen ones (ticks, picks, regions, face-count threshold) have the vertex
// order of every face reversed in a copy of the model.

#include "commands/ShellChoiceCommand.h"

class cmdoInvert : public ShellChoiceCommand {
public:
    cmdoInvert();

    void Init() override;
    void term() override;
    void release() override;
    void inProgress(const std::string& argument) override;
    void endProgress() override;

    // 1 before the first run, -1 while one runs, 0 after a completed run,
    // 256 after a stop, -2 after a failure.
    int runStatus() const { return runStatus_; }

protected:
    ~cmdoInvert() override = default;
    void editCopy(Facetta::PolyHedronI& mesh, const std::vector<std::vector<std::int32_t>>& faceLists) override;

private:
    int runStatus_ = 1;
};
