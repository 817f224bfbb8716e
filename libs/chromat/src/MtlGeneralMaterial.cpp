#include <chromat/MtlGeneralMaterial.h>

#include <chromat/MaterialManagerI.h>

#include <cmath>
#include <memory>

#include <numerix/LoggerI.h>
#include <pixelry/ImageI.h>
#include <pixelry/ImageManagerI.h>

namespace Chromat {

MtlObjectI::~MtlObjectI() = default;
MaterialManagerI::~MaterialManagerI() = default;

namespace {

void copyColour(const float from[3], float to[3]) {
    for (int c = 0; c < 3; ++c) to[c] = from[c];
}

// Red, green and blue tested in turn; NaN is refused as well.
bool isUnitColour(const float colour[3]) {
    for (int c = 0; c < 3; ++c) {
        if (!(colour[c] >= 0.f && colour[c] <= 1.f)) return false;
    }
    return true;
}

bool setColour(const float* colour, float target[3]) {
    if (!colour || !isUnitColour(colour)) return false;
    copyColour(colour, target);
    return true;
}

// The fractional part, keeping values already inside [0, 1] (1.0 stays 1.0).
double wrapCoordinate(double x) { return (x < 0.0 || x > 1.0) ? x - std::floor(x) : x; }

} // namespace

MtlGeneralMaterial::MtlGeneralMaterial(MaterialManagerI& manager) : m_manager(&manager) {}

MtlGeneralMaterial::~MtlGeneralMaterial() = default;

int MtlGeneralMaterial::getId() const { return m_id; }

void MtlGeneralMaterial::addReference(int id) {
    if (id >= 0) m_references.insert(id);
}

void MtlGeneralMaterial::addReference(MtlObjectI& object) { addReference(object.getId()); }

void MtlGeneralMaterial::getReferenceIds(std::vector<int>& out) const {
    out.assign(m_references.begin(), m_references.end());
}

void MtlGeneralMaterial::getReferenceObjects(std::vector<MtlObjectI*>& out) {
    out.clear();
    for (int id : m_references) {
        MtlObjectI* object = nullptr;
        if (m_manager->onReference(id, object) >= 0 && object) out.push_back(object);
    }
}

void MtlGeneralMaterial::removeReference(int id) { m_references.erase(id); }

void MtlGeneralMaterial::removeReference(MtlObjectI& object) { removeReference(object.getId()); }

int MtlGeneralMaterial::tellReferences(Walk walk, int id, int kind, int type, int result) {
    // A referring object may change the set while it is told: walk a copy.
    const std::vector<int> ids(m_references.begin(), m_references.end());
    for (int referenceId : ids) {
        MtlObjectI* object = nullptr;
        const int found = m_manager->onReference(referenceId, object);
        if (found < 0 || !object) {
            result = found < 0 ? found : result;
            continue;
        }
        result = walk == Walk::Updated ? object->onReferenceUpdated(id, kind, type)
                                       : object->onReferenceRemoved(id, kind, type);
        if (result < 0) break;
    }
    return result;
}

int MtlGeneralMaterial::notifyUpdate() {
    const int result = m_manager->onUpdate(m_id, m_kind, m_type);
    if (result < 0 || m_references.empty()) return result;
    return tellReferences(Walk::Updated, m_id, m_kind, m_type, result);
}

int MtlGeneralMaterial::onReferenceUpdated(int id, int kind, int type) {
    if (m_references.empty()) return 0;
    return tellReferences(Walk::Updated, id, kind, type, 0);
}

int MtlGeneralMaterial::notifyRemove() {
    const int result = m_manager->onRemove(m_id, m_kind, m_type);
    if (result < 0 || m_references.empty()) return result;
    return tellReferences(Walk::Removed, m_id, m_kind, m_type, result);
}

int MtlGeneralMaterial::onReferenceRemoved(int id, int kind, int type) {
    if (m_references.empty()) return 0;
    return tellReferences(Walk::Removed, id, kind, type, 0);
}

int MtlGeneralMaterial::setTemporary() { return m_manager->setTemporary(m_id, m_kind, m_type); }

bool MtlGeneralMaterial::isTemporary() { return m_manager->isTemporary(m_id); }

int MtlGeneralMaterial::fixTemporary() { return m_manager->fixTemporary(m_id, m_kind, m_type); }

MaterialManagerI& MtlGeneralMaterial::getManager() const { return *m_manager; }

int MtlGeneralMaterial::getKind() const { return m_kind; }

int MtlGeneralMaterial::log(LoggerI& logger, int level) const {
    return logger.printLine(level, L"type:general-material id:%d", m_id);
}

MtlObjectI* MtlGeneralMaterial::clone() const {
    try {
        auto copy = std::make_unique<MtlGeneralMaterial>(*m_manager);
        copy->m_name = m_name;
        copy->m_id = m_id;
        copyColour(m_ambient, copy->m_ambient);
        copyColour(m_diffuse, copy->m_diffuse);
        copyColour(m_specular, copy->m_specular);
        copyColour(m_fourthColor, copy->m_fourthColor);
        copy->m_textureId = m_textureId;
        copy->m_colorMode = m_colorMode;
        copy->m_shininess = m_shininess;
        return copy.release();
    } catch (...) {
        return nullptr;
    }
}

const std::wstring& MtlGeneralMaterial::getName() const { return m_name; }

bool MtlGeneralMaterial::setName(const std::wstring& name) {
    if (&name != &m_name) m_name = name;
    return true;
}

bool MtlGeneralMaterial::getAmbientColor(float out[3]) const {
    copyColour(m_ambient, out);
    return true;
}

int MtlGeneralMaterial::getColorMode() const { return m_colorMode; }

bool MtlGeneralMaterial::getColorAt(Pixelry::ImageManagerI& images, double u, double v, float out[3]) const {
    if (m_colorMode == 0) {
        copyColour(m_diffuse, out);
        return true;
    }
    if (m_colorMode != 1 && m_colorMode != 2) return false;
    if (u < 0.0 || u > 1.0 || v < 0.0 || v > 1.0) {
        if (m_colorMode == 2) {
            copyColour(m_diffuse, out);
            return true;
        }
        u = wrapCoordinate(u);
        v = wrapCoordinate(v);
    }
    const Pixelry::ImageI* image = images.getObject(m_textureId);
    if (!image || image->getType() != 0) return false;
    // Images answer four channels; the material hands out three.
    float colour[4];
    if (!image->getColorAt(u, v, colour)) return false;
    copyColour(colour, out);
    return true;
}

bool MtlGeneralMaterial::getDiffuseColor(float out[3]) const {
    copyColour(m_diffuse, out);
    return true;
}

int MtlGeneralMaterial::getTextureId() const { return m_textureId; }

bool MtlGeneralMaterial::getSpecularColor(float out[3]) const {
    copyColour(m_specular, out);
    return true;
}

bool MtlGeneralMaterial::getShininess(float& out) const {
    out = m_shininess;
    return true;
}

bool MtlGeneralMaterial::getFourthColor(float out[3]) const {
    copyColour(m_fourthColor, out);
    return true;
}

bool MtlGeneralMaterial::setAmbientColor(const float colour[3]) { return setColour(colour, m_ambient); }

bool MtlGeneralMaterial::setColorMode(int mode) {
    m_colorMode = mode;
    return true;
}

bool MtlGeneralMaterial::setDiffuseColor(const float colour[3]) { return setColour(colour, m_diffuse); }

bool MtlGeneralMaterial::setTextureId(int id) {
    if (id < 0) return false;
    m_textureId = id;
    return true;
}

bool MtlGeneralMaterial::setSpecularColor(const float colour[3]) { return setColour(colour, m_specular); }

bool MtlGeneralMaterial::setShininess(float value) {
    // NaN is refused with the negative values.
    if (!(value >= 0.f)) return false;
    m_shininess = value;
    return true;
}

bool MtlGeneralMaterial::setFourthColor(const float colour[3]) { return setColour(colour, m_fourthColor); }

} // namespace Chromat
