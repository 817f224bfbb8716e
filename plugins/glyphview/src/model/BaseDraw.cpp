#include "model/BaseDraw.h"

#include <algorithm>
#include <cmath>

#include <GL/gl.h>

#include "camera/ViewCamera.h"

BaseDraw::~BaseDraw() = default;

void BaseDraw::setupLights()
{
    glEnable(GL_DEPTH_TEST);
}

void BaseDraw::setSourceData(std::uint64_t, const float*, const float*, const float*) {}

void BaseDraw::setBounds(const float* min, const float* max)
{
    std::copy(min, min + 3, bounds);
    std::copy(max, max + 3, bounds + 3);
}

void BaseDraw::getBounds(float* min, float* max) const
{
    std::copy(bounds, bounds + 3, min);
    std::copy(bounds + 3, bounds + 6, max);
}

void fitBox(const float* bounds, const BaseDraw::ExtraVolumes* extraVolumes, float* box)
{
    std::copy(bounds, bounds + 6, box);
    if (!extraVolumes)
        return;
    for (const auto& entry : *extraVolumes) {
        const std::vector<float>& v = entry.second;
        if (v.size() != 6)
            continue;
        for (int a = 0; a < 3; ++a) {
            box[a] = std::min(box[a], v[a]);
            box[3 + a] = std::max(box[3 + a], v[3 + a]);
        }
    }
}

void BaseDraw::fitView(ViewCamera& camera, const ExtraVolumes* extraVolumes, const int* mode)
{
    float box[6];
    fitBox(bounds, extraVolumes, box);
    const float dx = box[3] - box[0], dy = box[4] - box[1], dz = box[5] - box[2];
    camera.setPinPoint((box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2);
    camera.setFitScale(0.4f * std::sqrt(dx * dx + dy * dy + dz * dz));
    if (!mode || *mode == 1)
        camera.resetView(true);
}

void BaseDraw::getBoundsArray(float* out) const
{
    std::copy(bounds, bounds + 6, out);
}

void BaseDraw::centreView(ViewCamera& camera)
{
    camera.setPinPoint((bounds[0] + bounds[3]) / 2, (bounds[1] + bounds[4]) / 2, (bounds[2] + bounds[5]) / 2);
}

bool BaseDraw::drawStep()
{
    return false;
}

void BaseDraw::markStarted()
{
    started = true;
}

bool BaseDraw::pickNearest(const float*, const float*, std::vector<std::uint32_t>&, const float*, float*)
{
    return false;
}

bool BaseDraw::pickEach(const float*, const float*, std::vector<std::uint32_t>&, const float*, float*)
{
    return false;
}

bool BaseDraw::getTriangle(std::uint32_t, float*) const
{
    return false;
}
