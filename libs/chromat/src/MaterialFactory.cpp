#include <chromat/MaterialFactory.h>

#include <chromat/MaterialManagerI.h>
#include <chromat/MtlGeneralMaterial.h>

#include <memory>

namespace Chromat {

MaterialI* MaterialFactory::createGeneralMaterial(MaterialManagerI& manager) {
    try {
        auto material = std::make_unique<MtlGeneralMaterial>(manager);
        int id = -1;
        if (manager.addObjectInfo(material->m_kind, material->m_type, material.get(), id) < 0) return nullptr;
        // The registry owns the material from here on.
        material->m_id = id;
        return material.release();
    } catch (...) {
        return nullptr;
    }
}

} // namespace Chromat
