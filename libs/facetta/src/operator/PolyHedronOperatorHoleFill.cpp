// Hole filling entry of PolyHedronOperator: a thin driver of the hole filler.
#include <facetta/PolyHedronOperator.h>

#include <facetta/EPolyReturn.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>

#include <numerix/LoggerI.h>

#include <memory>

namespace Facetta {

int PolyHedronOperator::fillHole(PolyHedronI* mesh, const PolyLoopI* loop, bool reverse, bool remesh, bool fair,
                                 std::vector<std::int32_t>* newFaces, double targetLength) {
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHedronOperator::fillHole"))
        logger.printLine(eLogLevelInfo,
                         L"enter PolyHedronOperator::fillHole. loop has %d vertices. cclw= %s, remsh= %s, fair= %s.",
                         loop ? loop->getNumberOfVertices() : 0, reverse ? L"true" : L"false",
                         remesh ? L"true" : L"false", fair ? L"true" : L"false");
    std::unique_ptr<PolyHoleFillerI> filler(createHoleFiller());
    if (!filler) {
        logger.printLine(eLogLevelError, L"PolyHedronOperator::fillHole: ERROR at createHoleFiller");
        return ePolyAllocationFailed;
    }
    // The loop may come from another mesh object with the same numbering.
    std::vector<std::int32_t> ids;
    if (loop) loop->getVertexIds(ids);
    std::unique_ptr<PolyLoopI> local(PolyLineFactory::createPolyLoop(mesh, ids));

    filler->setLoop(local.get(), reverse);
    filler->setParameters(remesh, fair, targetLength);
    filler->setOutputType(0);
    filler->execute();
    const int status = filler->getStatus();
    if (status < 0) {
        logger.printLine(eLogLevelError, L"PolyHedronOperator::fillHole: ERROR at PolyHoleFiller::execute. status= %d",
                         status);
        return ePolyStepFailed;
    }
    if (status == ePolyStopped) {
        logger.printLine(eLogLevelInfo, L"PolyHedronOperator::fillHole: Aborted!!");
        return ePolyStopped;
    }
    if (newFaces) filler->getFaces(*newFaces);
    // 1: filled, but the asked-for fairing failed.
    return status == 1 || status == 2 ? status : ePolySuccess;
}

} // namespace Facetta
