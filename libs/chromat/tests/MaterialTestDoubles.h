#pragma once

#include <chromat/MaterialI.h>
#include <chromat/MaterialManagerI.h>
#include <chromat/MtlObjectI.h>

#include <memory>
#include <utility>
#include <vector>

#include <pixelry/ImageI.h>
#include <pixelry/ImageManagerI.h>

// A material registry over a plain vector; it can be told to refuse.
class VectorMaterialManager final : public Chromat::MaterialManagerI {
public:
    int onUpdate(int, int, int) override { return updateAnswer; }
    int addObjectInfo(int, int, Chromat::MtlObjectI* object, int& id) override {
        if (refuse) return -1;
        id = static_cast<int>(objects.size());
        objects.emplace_back(object);
        return 0;
    }
    int onRemove(int, int, int) override { return removeAnswer; }
    int setTemporary(int, int, int) override { return 0; }
    bool isTemporary(int) override { return false; }
    int fixTemporary(int, int, int) override { return 0; }
    int onReference(int id, Chromat::MtlObjectI*& object) override {
        if (id < 0 || id >= static_cast<int>(objects.size())) return -5;
        object = objects[id].get();
        return 0;
    }
    Chromat::MaterialI* getObject(int id) override {
        if (id < 0 || id >= static_cast<int>(objects.size())) return nullptr;
        return dynamic_cast<Chromat::MaterialI*>(objects[id].get());
    }
    const Chromat::MaterialI* getObject(int id) const override {
        return const_cast<VectorMaterialManager*>(this)->getObject(id);
    }
    bool findMaterialByColor(const float*, int*, float) override { return false; }

    bool refuse = false;
    int updateAnswer = 0;
    int removeAnswer = 0;
    std::vector<std::unique_ptr<Chromat::MtlObjectI>> objects;
};

// An image that answers a fixed colour and remembers where it was asked.
class ProbeImage final : public Pixelry::ImageI {
public:
    int getID() const override { return 0; }
    int getType() const override { return type; }
    Pixelry::ImgObjectI* clone() const override { return nullptr; }
    cv::Mat getMatrix() const override { return {}; }
    bool setMatrix(const cv::Mat&) override { return false; }
    bool isEmpty() const override { return false; }
    bool getColorAt(double u, double v, float* out) const override {
        asked.emplace_back(u, v);
        for (int c = 0; c < 4; ++c) out[c] = colour[c];
        return answer;
    }
    bool sampleValue(double, double, float*) const override { return false; }
    int setUp() override { return 0; }
    const std::wstring& getName() const override { return name; }
    void setName(const std::wstring& n) override { name = n; }

    int type = 0;
    bool answer = true;
    float colour[4] = {0.25f, 0.5f, 0.75f, 1.f};
    mutable std::vector<std::pair<double, double>> asked;
    std::wstring name;
};

// An image registry holding at most one image, under id 0.
class OneImageManager final : public Pixelry::ImageManagerI {
public:
    int onUpdate(int, int, int) override { return 0; }
    int addObjectInfo(int, int, Pixelry::ImgObjectI*, int&) override { return -1; }
    int onRemove(int, int, int) override { return 0; }
    int setTemporary(int, int, int) override { return 0; }
    bool isTemporary(int) override { return false; }
    int fixTemporary(int, int, int) override { return 0; }
    int onReference(int, Pixelry::ImgObjectI*&) override { return -5; }
    Pixelry::ImageI* getObject(int id) override {
        ++lookups;
        return id == 0 ? image : nullptr;
    }
    const Pixelry::ImageI* getObject(int id) const override {
        return const_cast<OneImageManager*>(this)->getObject(id);
    }

    Pixelry::ImageI* image = nullptr;
    int lookups = 0;
};
