#pragma once

// Face deletion: faces chosen by picks and regions (tab 1), by an
// axis-aligned box typed, stepped or dragged in the view (tab 2, optionally
// the faces outside it), or by overlap with a picked seed (tab 3) are deleted
// from a copy of the model on one worker thread.

#include "frame/StageBaseCommand1.h"

#include <ioxen/CDAOI.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StageBoxHandle;

namespace Facetta {
class BVHFaceI;
}

class cmdoDeleteFace : public StageBaseCommand1 {
public:
    cmdoDeleteFace();

    void Init() override;
    void term() override;
    void inProgress(const std::string& argument) override;
    void startProgress() override;
    void endProgress() override;
    void locate(const std::string& argument) override;
    void region() override;
    void moveStart(const std::string& argument) override;
    void moveMotion(const std::string& argument, bool pending) override;
    void moveEnd(const std::string& argument) override;
    void updateParam(const std::string& argument, bool pending) override;
    void workerException(const std::string& argument) override;
    void release() override;

    virtual void reset();
    virtual bool selectByBox();
    virtual bool drawSelection();
    virtual bool reselectOverlap();

    // What tests see.
    const std::string& currentTab() const { return currentTab_; }
    const std::vector<std::int32_t>& boxFaces() const { return boxFaces_; }
    const double* box() const { return box_; }
    double overlapThreshold() const { return overlapThreshold_; }
    StageBoxHandle& boxHandle() { return *boxHandle_; }

protected:
    ~cmdoDeleteFace() override;

private:
    void runWorker();
    void updateBox();
    bool haveModelWithFaces() const;
    bool valid(const std::string& control);
    void overlapUpdate(const std::vector<std::int32_t>& work);
    void drawBox(const double* minimum, const double* maximum);

    std::vector<std::int32_t> workFaces_;
    Ioxen::CDAOPolyHedronI* rememberedModel_ = nullptr;
    Ioxen::IDENT rememberedIdentity_{};
    double modelBox_[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    double modelTolerance_ = 0.0;
    std::string currentTab_ = "tab1";
    double box_[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    Facetta::BVHFaceI* faceTree_ = nullptr;
    std::vector<std::int32_t> boxFaces_;
    std::vector<std::int32_t> seedFaces_;
    double overlapThreshold_ = 0.0;
    StageBoxHandle* boxHandle_ = nullptr;
    double dragFactor_ = 1.0;
    int draggedPart_ = -1;
    std::vector<std::string> boxControls_;
    bool initFlag_ = false;

    // Fixed at "exec" for the worker.
    std::vector<std::int32_t> runFaces_;
    bool runFailed_ = false;
};
