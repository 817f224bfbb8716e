#pragma once

// Shell deletion: the shells of the model are listed in a grid; shells below
// a face-count threshold, ticked rows, picked or region-selected shells, or
// the shells holding a picked face colour (colour tab) are deleted from a
// copy of the model.

#include "commands/ShellChoiceCommand.h"

class cmdoDeleteShell : public ShellChoiceCommand {
public:
    cmdoDeleteShell();

    void Init() override;
    void term() override;
    void endProgress() override;
    void updateParam(const std::string& argument, bool pending) override;

protected:
    ~cmdoDeleteShell() override = default;
    void editCopy(Facetta::PolyHedronI& mesh, const std::vector<std::vector<std::int32_t>>& faceLists) override;
    bool colourPick(std::int32_t face) override;

private:
    std::vector<int> colourGroups_;
    bool keepRunMessage_ = false;
};
