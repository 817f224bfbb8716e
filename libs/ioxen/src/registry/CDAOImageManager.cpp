#include "registry/CDAOImageManager.h"

#include <opencv2/core/mat.hpp>

#include <ioxen/CDAOOpenCVImgAdapter.h>
#include <ioxen/EIoxenReturn.h>
#include <pixelry/ImageFactory.h>
#include <pixelry/ImageI.h>

namespace Ioxen {

CDAOImageManagerI& CDAOImageManagerI::getDAOImageManager() {
    static CDAOImageManager registry;
    return registry;
}

CDAOImageManager::CDAOImageManager() : m_table(2, L"Ioxen::CDAOImageManager::addObjectInfo") {}

CDAOImageManager::~CDAOImageManager() = default;

int CDAOImageManager::onUpdate(int, int, int) { return 0; }

// A reused entry keeps the path it had; an appended one starts without.
int CDAOImageManager::addObjectInfo(int kind, int type, Pixelry::ImgObjectI* object, int& id) {
    id = m_table.add(kind, type, object);
    return 0;
}

int CDAOImageManager::onRemove(int id, int, int) { return m_table.remove(id); }

int CDAOImageManager::setTemporary(int id, int, int) { return m_table.setTemporary(id); }

bool CDAOImageManager::isTemporary(int id) { return m_table.isTemporary(id); }

int CDAOImageManager::fixTemporary(int id, int, int) { return m_table.fixTemporary(id); }

int CDAOImageManager::onReference(int, Pixelry::ImgObjectI*&) { return -5; }

// Any kind of entry answers its object.
Pixelry::ImageI* CDAOImageManager::getObject(int id) {
    const auto* entry = m_table.entry(id);
    return entry ? dynamic_cast<Pixelry::ImageI*>(entry->object.get()) : nullptr;
}

const Pixelry::ImageI* CDAOImageManager::getObject(int id) const {
    return const_cast<CDAOImageManager*>(this)->getObject(id);
}

int CDAOImageManager::importImageFile(Pixelry::ImageI*& image, const wchar_t* path) {
    cv::Mat pixels;
    const int status = CDAOOpenCVImgAdapter::ImportFile(pixels, path);
    if (status < 0) return status;
    Pixelry::ImageI* made = Pixelry::ImageFactory::createSingleLayerImage(*this);
    if (!made) return eIoxenStepFailed;
    const int id = made->getID();
    if (!made->setMatrix(pixels)) {
        // Give the position back rather than keep an image without pixels.
        m_table.setTemporary(id);
        m_table.remove(id);
        return eIoxenStepFailed;
    }
    if (auto* entry = m_table.entry(id)) entry->path = path;
    image = made;
    return eIoxenSuccess;
}

int CDAOImageManager::createImage(Pixelry::ImageI*& image) {
    Pixelry::ImageI* made = Pixelry::ImageFactory::createSingleLayerImage(*this);
    if (!made) return eIoxenStepFailed;
    image = made;
    return eIoxenSuccess;
}

int CDAOImageManager::writeImage(int id, const std::wstring& path) {
    const auto* entry = m_table.entry(id);
    if (!entry) return eIoxenIdOutOfRange;
    const auto* image = dynamic_cast<const Pixelry::ImageI*>(entry->object.get());
    if (entry->kind != 0 || !image) return eIoxenObjectIncomplete;
    if (CDAOOpenCVImgAdapter::ExportFile(image->getMatrix(), path.c_str()) < 0) return eIoxenFileAccess;
    return eIoxenSuccess;
}

int CDAOImageManager::exportImage(int id) {
    const auto* entry = m_table.entry(id);
    return writeImage(id, entry ? entry->path : std::wstring());
}

int CDAOImageManager::exportImageFile(int id, const wchar_t* path) { return writeImage(id, path ? path : L""); }

int CDAOImageManager::getImagePath(int id, std::wstring& path) const {
    const auto* entry = m_table.entry(id);
    if (!entry) return eIoxenIdOutOfRange;
    path = entry->path;
    return eIoxenSuccess;
}

bool CDAOImageManager::createMemento() { return m_table.createMemento(); }

bool CDAOImageManager::hasMemento() const { return m_table.hasMemento(); }

bool CDAOImageManager::restoreMemento() { return m_table.restoreMemento(); }

int CDAOImageManager::takeMemento(CMementoI*& memento) { return m_table.takeMemento(memento); }

int CDAOImageManager::discardTemporary() { return m_table.discardTemporary(); }

int CDAOImageManager::swapMemento(CMementoI* memento, CMementoI*& reverse) {
    return m_table.swapMemento(memento, reverse);
}

int CDAOImageManager::applyMemento(CMementoI* memento) { return m_table.applyMemento(memento); }

int CDAOImageManager::clear() { return m_table.clear(); }

} // namespace Ioxen
