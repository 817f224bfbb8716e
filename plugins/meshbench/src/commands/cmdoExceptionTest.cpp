#include "commands/cmdoExceptionTest.h"

#include "frame/ProgressScope.h"
#include "frame/ScopeTimer.h"

#include <basekit/FaultHooks.h>
#include <panelport/Panelport.h>

#include <new>

cmdoExceptionTest::cmdoExceptionTest()
{
    progressManager = new StageProgressManagerI("ExceptionTest", &previewQueue);
}

cmdoExceptionTest::~cmdoExceptionTest()
{
    // The worker uses the bridge until it ends.
    if (workerThread.joinable())
        workerThread.join();
    delete progressManager;
    progressManager = nullptr;
}

void cmdoExceptionTest::inProgress(const std::string& argument)
{
    progressManager->updateProgress(1);
    delete runStopwatch;
    runStopwatch = new ScopeTimer("#xxxxxxxxxx");
    workerThread = std::thread(&cmdoExceptionTest::runWorker, this, argument);
}

void cmdoExceptionTest::runWorker(std::string argument)
{
    meshbench::runWorkerBody(*this, getName(), [&argument] {
        if (argument == "memory")
            throw std::bad_alloc();
        if (argument == "structure" || argument == "access")
            shefunc(0xC0000005u, nullptr);
    });
}

void cmdoExceptionTest::startProgress()
{
    outputMessage("Execute xxxxxxxxxx algo ...");
    StageBaseCommand1::startProgress();
}

void cmdoExceptionTest::endProgress()
{
    progressManager->updateProgress(100);
    StageBaseCommand1::endProgress();
    progressManager->updateProgress(0);
}
