#include <actionhub/fwInnerBaseCommand.h>

#include <cstdio>

fwInnerBaseCommand::fwInnerBaseCommand()
{
    std::printf("base class is created");
}

void fwInnerBaseCommand::Init() {}
void fwInnerBaseCommand::term() {}
void fwInnerBaseCommand::release()
{
    delete this;
}
void fwInnerBaseCommand::loadWebUI() {}
void fwInnerBaseCommand::Action(const std::string&, const std::string&, bool) {}
void fwInnerBaseCommand::interrupt() {}
void fwInnerBaseCommand::resume() {}

const std::string& fwInnerBaseCommand::getName()
{
    return name;
}

void fwInnerBaseCommand::setName(const std::string& newName)
{
    name = newName;
}

const std::string& fwInnerBaseCommand::name2() const
{
    return name;
}
