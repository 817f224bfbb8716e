#pragma once

#include <memory>

#include <arbex/ArbexExport.h>
#include <flexora/ConstraintStorageI.h>
#include <flexora/DerivativeConstraintStorageI.h>
#include <flexora/VolumeFunctionI.h>
#include <vectora/ResultI.h>

namespace Arbex {

// Result of the volume deformers (status -1 at start): the estimated volume
// function and the constraint storages solved with, owned by the holder
// until taken, and a detail value (-1 at start).
class ARBEX_EXPORT TplResultVolumeFunctionI : public ResultI {
public:
    ~TplResultVolumeFunctionI() override;
    // False when the holder has none; else the object moves into the
    // caller's pointer (deleting what it held) and the holder forgets it.
    virtual bool takeVolumeFunction(std::unique_ptr<Flexora::VolumeFunctionI>& function) = 0;
    // As take, handing out a raw pointer the caller then owns.
    virtual bool releaseVolumeFunction(Flexora::VolumeFunctionI*& function) = 0;
    virtual bool takeDerivativeConstraintStorage(std::unique_ptr<Flexora::DerivativeConstraintStorageI>& storage) = 0;
    virtual bool takeConstraintStorage(std::unique_ptr<Flexora::ConstraintStorageI>& storage) = 0;
    virtual int getDetail() const = 0;
};

} // namespace Arbex
