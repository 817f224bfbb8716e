#include "frame/StageBaseCommand3.h"

#include <cstdio>

StageBaseCommand3::StageBaseCommand3(const std::wstring& commandName, const std::wstring& pageName)
    : StageBaseCommand1(commandName, pageName)
{
}

StageBaseCommand3::~StageBaseCommand3()
{
    std::printf("Create Command\n");
}

void StageBaseCommand3::resume()
{
    Init();
}
