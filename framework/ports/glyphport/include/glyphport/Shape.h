#pragma once

#include <glyphport/Color.h>
#include <glyphport/ColorTriangle.h>
#include <glyphport/ConterbarElement.h>
#include <glyphport/GlyphportExport.h>
#include <glyphport/ShapeTypes.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace stagefw::display {

// One temporary shape that the display draws over the model: a value type
// whose fields the display reads directly. A shape in a list the display may
// be drawing is changed only while getDisplayMutex() is held.
class GLYPHPORT_EXPORT Shape {
public:
    // Records that coloured and attribute triangles hold when filled one
    // vertex or one batch at a time (twelve triangles).
    static constexpr std::size_t kTriangleRecordLimit = 36;

    Shape();

    // Kind 1: one segment from p to q.
    bool setLine(LineType lineType, const Color& color, const double p[3], const double q[3]);
    bool setLine(LineType lineType, const Color& color, double x1, double y1, double z1, double x2, double y2,
                 double z2);
    // Kind 2: n points (3n values); closed repeats the first point at the end.
    bool setLineStrip(LineType lineType, const Color& color, std::size_t n, const double* points);
    bool setLineStrip(LineType lineType, const Color& color, std::size_t n, const float* points, bool closed);
    // Kind 3: markers at n points, or at one.
    bool setMarker(MarkerType markerType, const Color& color, std::size_t n, const double* points);
    bool setMarker(MarkerType markerType, const Color& color, double x, double y, double z);
    // Kind 9: n zeroed point records to fill with setColorPointVertex.
    bool setColorPoint(MarkerType markerType, std::size_t n);
    // 0, or 1 (nothing done) when index is not below the record count.
    int setColorPointVertex(std::size_t index, float x, float y, float z, unsigned char red, unsigned char green,
                            unsigned char blue, unsigned char alpha, float nx, float ny, float nz);
    // Kinds 4, 10 and 6: no triangles yet.
    bool setColorTriangle();
    bool setColorTriangleAlpha();
    bool setAttributeTriangle();
    // Appends n triangles (9n coordinates, 12n colour bytes RGBA per vertex)
    // with their unit normals; no limit. Returns 0.
    int addColorTriangle(std::size_t n, const double* points, const unsigned char* colors);
    // One vertex record; 1 and nothing added once the limit is reached.
    int addColorTriangleVertex(double x, double y, double z, unsigned char red, unsigned char green,
                               unsigned char blue, unsigned char alpha);
    // Appends up to the limit n triangles (9n coordinates, 3n attributes) in
    // white with alpha 0; returns the number of triangles not added.
    int addAttributeTriangle(std::size_t n, const double* points, const float* attributes);
    // Kind 5: appends one line of 3D text; line feeds and tabs become "*".
    bool setText(TextType textType, DispType dispType, const Color& color, const std::string& text, double x,
                 double y, double z);
    // Kind 7: 2D text at window position (x, y), one line per line feed.
    bool setText2D(TextType textType, ViewportOrigin origin, const Color& color, const std::string& text, int x,
                   int y);
    // Kind 8: a colour bar.
    bool setConterBar(int barWidth, int firstMargin, int secondMargin, int rightMargin,
                      const std::vector<ConterbarElement>& elements);

    // Also recolours the records of coloured triangles (RGB for kind 4,
    // RGBA for kind 10).
    void setColor(const Color& color);
    const Color& getColor() const { return color; }
    void setBackgroundColor(const Color& background) { backgroundColor = background; }
    const Color& getBackgroundColor() const { return backgroundColor; }
    void setLineType(LineType type) { lineType = type; }
    LineType getLineType() const { return lineType; }
    MarkerType getMarkerType() const { return markerType; }
    void forceEchoMarker(MarkerType type) { markerType = type; }
    void setOption(std::uint32_t bits) { option = bits; }
    void addOption(std::uint32_t bits) { option |= bits; }
    void removeOption(std::uint32_t bits) { option &= ~bits; }
    std::uint32_t getOption() const { return option; }
    void setLineWidth(float width) { lineWidth = width; }
    void setPointSize(float size) { lineWidth = size; }
    float getLineWidth() const { return lineWidth; }
    void setHandleOrigin(float x, float y, float z);
    void setVisible(bool shown) { visible = shown; }
    bool getVisible() const { return visible; }
    void setID(std::uint64_t value) { id = value; }
    std::uint64_t getID() const { return id; }
    ShapeType getShapeType() const { return shapeType; }
    std::uint64_t getNumVertex() const { return numVertex; }
    std::vector<std::uint32_t>& getVertexArray() { return vertexArray; }
    const std::vector<std::uint32_t>& getVertexArray() const { return vertexArray; }
    std::vector<ColorTriangle>& getTriangleArray() { return triangleArray; }
    const std::vector<ColorTriangle>& getTriangleArray() const { return triangleArray; }

    // Back to an empty shape of kind 0. Visibility, text type, display type,
    // viewport origin, text position, colour-bar geometry, the secondary
    // triangles and both alphas stay.
    void clear();

    bool visible = true;
    ShapeType shapeType = NoShape;
    LineType lineType = 0;
    MarkerType markerType = 0;
    TextType textType = 7;
    DispType dispType = 1;
    ViewportOrigin viewportOrigin = 2;
    Color color;
    Color backgroundColor{0, 0, 204, 255};
    std::uint32_t option = 0;
    // Points of lines, strips and markers; triangles of kinds 4, 6 and 10;
    // records of kind 9; 1 for texts.
    std::uint64_t numVertex = 0;
    // x, y, z of each point as the bit patterns of floats.
    std::vector<std::uint32_t> vertexArray;
    std::vector<ColorTriangle> triangleArray;
    double textPosition[3] = {0.0, 0.0, 0.0};
    std::vector<std::wstring> textLines;
    // Bar width, first vertical margin, right margin, second vertical margin.
    std::int32_t conterBarGeometry[4] = {0, 0, 0, 0};
    std::vector<ConterbarElement> conterBarElements;
    float handleOrigin[3] = {0.0f, 0.0f, 0.0f};
    // Filled and read by the display only.
    std::vector<ColorTriangle> scaledTriangles;
    std::uint64_t id = 0;
    float lineWidth = 3.0f;

private:
    void storePoints(std::size_t n, const double* points);
};

// The shape's triangle records.
GLYPHPORT_EXPORT std::vector<ColorTriangle>& getTriangleArray(Shape& shape);

} // namespace stagefw::display
