#pragma once

#include "frame/StageBaseCommand1.h"

#include <optional>

// The command "Export": writes the whole current model to one file.
class cmdoExport : public StageBaseCommand1 {
public:
    cmdoExport();
    void Init() override;
    void term() override;
    void inProgress(const std::string& argument) override;
    void updateParam(const std::string& argument, bool pending) override;

protected:
    ~cmdoExport() override;

private:
    Ioxen::CDAOPolyHedronI* lastModel = nullptr;
    std::optional<bool> textureFlag;
};
