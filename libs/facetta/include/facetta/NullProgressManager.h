#pragma once

#include <facetta/FacettaExport.h>
#include <facetta/PolyProgressManagerI.h>

// The default progress sink: ignores progress and meshes, never asks to stop.
class FACETTA_EXPORT NullProgressManager final : public Facetta::PolyProgressManagerI {
public:
    void updateProgress(int percent) override;
    bool checkStopRequest() override;
    bool checkCancel(bool doThrow) override;
    void updateModel(const Facetta::PolyHedronI* mesh, bool notify) override;
    bool isUpdateTime() override;
};
