#pragma once

#include "frame/StageBaseCommand1.h"

// The command base of the grid commands: resume always runs Init.
class StageBaseCommand3 : public StageBaseCommand1 {
public:
    StageBaseCommand3() = default;
    StageBaseCommand3(const std::wstring& commandName, const std::wstring& pageName);
    void resume() override;

protected:
    ~StageBaseCommand3() override;
};
