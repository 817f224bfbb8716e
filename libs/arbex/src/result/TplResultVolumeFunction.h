#pragma once

#include <arbex/TplResultVolumeFunctionI.h>

namespace Arbex {

class ARBEX_EXPORT TplResultVolumeFunction final : public TplResultVolumeFunctionI {
public:
    ~TplResultVolumeFunction() override;
    int getStatus() const override { return m_status; }
    void setStatus(int status) override { m_status = status; }
    bool takeVolumeFunction(std::unique_ptr<Flexora::VolumeFunctionI>& function) override;
    bool releaseVolumeFunction(Flexora::VolumeFunctionI*& function) override;
    bool takeDerivativeConstraintStorage(std::unique_ptr<Flexora::DerivativeConstraintStorageI>& storage) override;
    bool takeConstraintStorage(std::unique_ptr<Flexora::ConstraintStorageI>& storage) override;
    int getDetail() const override { return m_detail; }

    // Filled by the deformers.
    void setVolumeFunction(std::unique_ptr<Flexora::VolumeFunctionI> function) { m_function = std::move(function); }
    void setConstraintStorage(std::unique_ptr<Flexora::ConstraintStorageI> storage) {
        m_storage = std::move(storage);
    }
    void setDerivativeConstraintStorage(std::unique_ptr<Flexora::DerivativeConstraintStorageI> storage) {
        m_derivativeStorage = std::move(storage);
    }
    void setDetail(int detail) { m_detail = detail; }

private:
    std::unique_ptr<Flexora::VolumeFunctionI> m_function;
    std::unique_ptr<Flexora::ConstraintStorageI> m_storage;
    std::unique_ptr<Flexora::DerivativeConstraintStorageI> m_derivativeStorage;
    int m_status = -1;
    int m_detail = -1;
};

} // namespace Arbex
