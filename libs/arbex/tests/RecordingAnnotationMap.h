#pragma once

// An annotation map that keeps what it is given, so tests can read back the
// texts, positions and polylines that entities hand to it.

#include <string>
#include <vector>

#include <numerix/ProcessAnnotationMapI.h>

namespace ArbexTest {

class RecordingAnnotationMap final : public PAnnotation::ProcessAnnotationMapI {
public:
    struct Text {
        std::wstring text;
        Point3 position;
    };
    struct Line {
        std::vector<Point3> points;
        int option1, option2;
    };

    bool enabled = true;
    std::vector<Text> texts;
    std::vector<Line> lines;

    bool isEnabled(PAnnotation::EAnnotationID) const override { return enabled; }
    bool addTextAnnotation(PAnnotation::EAnnotationID, const std::wstring& text, const Point3& position) override {
        texts.push_back({text, position});
        return true;
    }
    bool addTextAnnotation(PAnnotation::EAnnotationID, const std::wstring&, const std::wstring&) override {
        return false;
    }
    bool addPointAnnotation(PAnnotation::EAnnotationID, const Point3&, int) override { return false; }
    bool addSegmentAnnotation(PAnnotation::EAnnotationID, const Point3&, const Point3&, int, int) override {
        return false;
    }
    bool addPolyLineAnnotation(PAnnotation::EAnnotationID, const std::vector<Point3>& points, int option1,
                               int option2) override {
        lines.push_back({points, option1, option2});
        return true;
    }
    bool addPolyLineAnnotation(PAnnotation::EAnnotationID, const std::vector<std::vector<Point3>>& polylines,
                               int option1, int option2) override {
        for (const auto& p : polylines) lines.push_back({p, option1, option2});
        return true;
    }
    void setEnabled(PAnnotation::EAnnotationID, bool on) override { enabled = on; }
    std::size_t getNumberOfAnnotations(PAnnotation::EAnnotationID) const override {
        return texts.size() + lines.size();
    }
    void clear() override {
        texts.clear();
        lines.clear();
    }
};

} // namespace ArbexTest
