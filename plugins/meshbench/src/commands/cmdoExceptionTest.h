#pragma once

#include "frame/StageBaseCommand1.h"

// A diagnostic command: its run raises the failure named by the argument
// ("memory", "structure" or "access") or ends normally.
class cmdoExceptionTest : public StageBaseCommand1 {
public:
    cmdoExceptionTest();
    void inProgress(const std::string& argument) override;
    void startProgress() override;
    void endProgress() override;

protected:
    ~cmdoExceptionTest() override;

private:
    void runWorker(std::string argument);
};
