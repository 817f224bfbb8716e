#pragma once

#include <string>
#include <unordered_set>

#include <chromat/ChromatExport.h>
#include <chromat/MaterialI.h>

namespace Chromat {

class MaterialFactory;

// The one material class. Made through MaterialFactory, which registers it;
// copies made by clone keep the id but are not registered.
class CHROMAT_EXPORT MtlGeneralMaterial final : public MaterialI {
public:
    explicit MtlGeneralMaterial(MaterialManagerI& manager);
    ~MtlGeneralMaterial() override;
    MtlGeneralMaterial(const MtlGeneralMaterial&) = delete;
    MtlGeneralMaterial& operator=(const MtlGeneralMaterial&) = delete;

    int getId() const override;
    void addReference(int id) override;
    void addReference(MtlObjectI& object) override;
    void getReferenceIds(std::vector<int>& out) const override;
    void getReferenceObjects(std::vector<MtlObjectI*>& out) override;
    void removeReference(int id) override;
    void removeReference(MtlObjectI& object) override;
    int notifyUpdate() override;
    int onReferenceUpdated(int id, int kind, int type) override;
    int notifyRemove() override;
    int onReferenceRemoved(int id, int kind, int type) override;
    int setTemporary() override;
    bool isTemporary() override;
    int fixTemporary() override;
    MaterialManagerI& getManager() const override;
    int getKind() const override;
    int log(LoggerI& logger, int level) const override;
    MtlObjectI* clone() const override;

    const std::wstring& getName() const override;
    bool setName(const std::wstring& name) override;
    bool getAmbientColor(float out[3]) const override;
    int getColorMode() const override;
    bool getColorAt(Pixelry::ImageManagerI& images, double u, double v, float out[3]) const override;
    bool getDiffuseColor(float out[3]) const override;
    int getTextureId() const override;
    bool getSpecularColor(float out[3]) const override;
    bool getShininess(float& out) const override;
    bool getFourthColor(float out[3]) const override;
    bool setAmbientColor(const float colour[3]) override;
    bool setColorMode(int mode) override;
    bool setDiffuseColor(const float colour[3]) override;
    bool setTextureId(int id) override;
    bool setSpecularColor(const float colour[3]) override;
    bool setShininess(float value) override;
    bool setFourthColor(const float colour[3]) override;

private:
    friend class MaterialFactory;

    enum class Walk { Updated, Removed };
    // Tells each referring object of a change of (id, kind, type); the
    // result is the last answer obtained, the first failure ending the walk.
    int tellReferences(Walk walk, int id, int kind, int type, int result);

    MaterialManagerI* m_manager;
    std::wstring m_name;
    int m_id = -1;
    int m_kind = 0;
    int m_type = 0;
    std::unordered_set<int> m_references;
    float m_ambient[3] = {1.f, 1.f, 1.f};
    float m_diffuse[3] = {0.5f, 0.5f, 0.5f};
    int m_textureId = -1;
    int m_colorMode = 0;
    float m_specular[3] = {1.f, 1.f, 1.f};
    float m_shininess = 0.1f;
    float m_fourthColor[3] = {0.1f, 0.1f, 0.1f};
};

} // namespace Chromat
