#include <numerix/ProcessAnnotationMapI.h>

#include <bitset>
#include <cstdlib>
#include <mutex>
#include <string>
#include <variant>

namespace PAnnotation {

namespace {

constexpr int kCategories = eAnnotationLast + 1;
// Diagnostics must not exhaust memory in a long session.
constexpr std::size_t kMaxAnnotations = 1000000;

struct Text {
    std::wstring text;
    std::wstring detail;
    ProcessAnnotationMapI::Point3 position;
};
struct Shape {
    std::vector<ProcessAnnotationMapI::Point3> points;
    int colour = 0;
    int style = 0;
};
struct Annotation {
    EAnnotationID id;
    std::variant<Text, Shape> value;
};

class ProcessAnnotationMap final : public ProcessAnnotationMapI {
public:
    ProcessAnnotationMap() {
        if (const char* env = std::getenv("TRIVANTA_ANNOTATIONS")) enableFromText(env);
    }

    bool isEnabled(EAnnotationID id) const override {
        std::lock_guard lock(m_mutex);
        return valid(id) && m_enabled.test(static_cast<std::size_t>(id));
    }
    bool addTextAnnotation(EAnnotationID id, const std::wstring& text, const Point3& position) override {
        return add(id, Text{text, std::wstring(), position});
    }
    bool addTextAnnotation(EAnnotationID id, const std::wstring& text, const std::wstring& detail) override {
        return add(id, Text{text, detail, Point3()});
    }
    bool addPointAnnotation(EAnnotationID id, const Point3& point, int style) override {
        return add(id, Shape{{point}, 0, style});
    }
    bool addSegmentAnnotation(EAnnotationID id, const Point3& start, const Point3& end, int colour,
                              int style) override {
        return add(id, Shape{{start, end}, colour, style});
    }
    bool addPolyLineAnnotation(EAnnotationID id, const std::vector<Point3>& points, int colour, int style) override {
        return add(id, Shape{points, colour, style});
    }
    bool addPolyLineAnnotation(EAnnotationID id, const std::vector<std::vector<Point3>>& polylines, int colour,
                               int style) override {
        if (!isEnabled(id)) return false;
        bool all = true;
        for (const auto& line : polylines) all = add(id, Shape{line, colour, style}) && all;
        return all;
    }

    void setEnabled(EAnnotationID id, bool enabled) override {
        std::lock_guard lock(m_mutex);
        if (valid(id)) m_enabled.set(static_cast<std::size_t>(id), enabled);
    }
    std::size_t getNumberOfAnnotations(EAnnotationID id) const override {
        std::lock_guard lock(m_mutex);
        std::size_t n = 0;
        for (const Annotation& a : m_annotations)
            if (a.id == id) ++n;
        return n;
    }
    void clear() override {
        std::lock_guard lock(m_mutex);
        m_annotations.clear();
    }

private:
    static bool valid(EAnnotationID id) { return id >= 0 && id < kCategories; }

    template <typename T>
    bool add(EAnnotationID id, T&& value) {
        std::lock_guard lock(m_mutex);
        if (!valid(id) || !m_enabled.test(static_cast<std::size_t>(id))) return false;
        if (m_annotations.size() >= kMaxAnnotations) return false;
        try {
            m_annotations.push_back(Annotation{id, std::forward<T>(value)});
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    void enableFromText(const std::string& text) {
        std::string item;
        auto apply = [&] {
            std::size_t b = item.find_first_not_of(" \t");
            std::size_t e = item.find_last_not_of(" \t");
            if (b != std::string::npos) {
                const std::string token = item.substr(b, e - b + 1);
                if (token == "*" || token == "all") {
                    m_enabled.set();
                } else {
                    char* end = nullptr;
                    const long v = std::strtol(token.c_str(), &end, 10);
                    if (end && *end == '\0' && v >= 0 && v < kCategories) m_enabled.set(static_cast<std::size_t>(v));
                }
            }
            item.clear();
        };
        for (char c : text) {
            if (c == ',' || c == ';') apply();
            else item.push_back(c);
        }
        apply();
    }

    mutable std::mutex m_mutex;
    std::bitset<kCategories> m_enabled;
    std::vector<Annotation> m_annotations;
};

} // namespace

ProcessAnnotationMapI* ProcessAnnotationMapI::getProcessAnnotationMap() {
    // Never destroyed: annotations may still arrive from static destructors.
    static ProcessAnnotationMap* map = new ProcessAnnotationMap();
    return map;
}

} // namespace PAnnotation
