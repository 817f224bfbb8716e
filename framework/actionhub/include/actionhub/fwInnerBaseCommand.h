#pragma once

#include <actionhub/Actionhub.h>
#include <actionhub/ActionhubExport.h>

#include <string>

// A command that does nothing; release() deletes it.
class ACTIONHUB_EXPORT fwInnerBaseCommand : public Actionhub {
public:
    fwInnerBaseCommand();

    void Init() override;
    void term() override;
    void release() override;
    void loadWebUI() override;
    void Action(const std::string& method, const std::string& argument, bool pending) override;
    void interrupt() override;
    void resume() override;
    const std::string& getName() override;
    virtual void setName(const std::string& newName);
    virtual const std::string& name2() const;

protected:
    // Virtual so that release() also deletes objects of derived classes whole.
    virtual ~fwInnerBaseCommand() = default;
};
