#include "result/TplResultVolumeFunction.h"

namespace Arbex {

TplResultVolumeFunctionI::~TplResultVolumeFunctionI() = default;
TplResultVolumeFunction::~TplResultVolumeFunction() = default;

bool TplResultVolumeFunction::takeVolumeFunction(std::unique_ptr<Flexora::VolumeFunctionI>& function) {
    if (!m_function) return false;
    function = std::move(m_function);
    return true;
}

bool TplResultVolumeFunction::releaseVolumeFunction(Flexora::VolumeFunctionI*& function) {
    if (!m_function) return false;
    function = m_function.release();
    return true;
}

bool TplResultVolumeFunction::takeDerivativeConstraintStorage(
    std::unique_ptr<Flexora::DerivativeConstraintStorageI>& storage) {
    if (!m_derivativeStorage) return false;
    storage = std::move(m_derivativeStorage);
    return true;
}

bool TplResultVolumeFunction::takeConstraintStorage(std::unique_ptr<Flexora::ConstraintStorageI>& storage) {
    if (!m_storage) return false;
    storage = std::move(m_storage);
    return true;
}

} // namespace Arbex
