#include <glyphport/Shape.h>

#include <basekit/CommonUtility.h>
#include <platform/TextConversion.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace stagefw::display {

namespace {

std::uint32_t floatBits(double value)
{
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

// Narrow text to wide; text that is not valid in the process code page still
// shows, with replacement characters.
std::wstring toWide(const std::string& text)
{
    std::wstring wide;
    if (convertMbs2Wcs(text, wide) < 0)
        wide = Platform::fromUtf8(text);
    return wide;
}

} // namespace

Shape::Shape()
{
    clear();
}

void Shape::storePoints(std::size_t n, const double* points)
{
    vertexArray.resize(3 * n);
    for (std::size_t i = 0; i < 3 * n; ++i)
        vertexArray[i] = floatBits(points[i]);
}

bool Shape::setLine(LineType type, const Color& lineColor, const double p[3], const double q[3])
{
    return setLine(type, lineColor, p[0], p[1], p[2], q[0], q[1], q[2]);
}

bool Shape::setLine(LineType type, const Color& lineColor, double x1, double y1, double z1, double x2, double y2,
                    double z2)
{
    const double points[6] = {x1, y1, z1, x2, y2, z2};
    shapeType = LineShape;
    lineType = type;
    color = lineColor;
    numVertex = 2;
    triangleArray.clear();
    storePoints(2, points);
    return true;
}

bool Shape::setLineStrip(LineType type, const Color& lineColor, std::size_t n, const double* points)
{
    if (n > 0 && points == nullptr)
        return false;
    shapeType = LineStripShape;
    lineType = type;
    color = lineColor;
    numVertex = n;
    triangleArray.clear();
    storePoints(n, points);
    return true;
}

bool Shape::setLineStrip(LineType type, const Color& lineColor, std::size_t n, const float* points, bool closed)
{
    if (n > 0 && points == nullptr)
        return false;
    const bool close = closed && n > 0;
    shapeType = LineStripShape;
    lineType = type;
    color = lineColor;
    numVertex = close ? n + 1 : n;
    triangleArray.clear();
    vertexArray.resize(3 * numVertex);
    for (std::size_t i = 0; i < 3 * n; ++i)
        vertexArray[i] = std::bit_cast<std::uint32_t>(points[i]);
    if (close)
        std::copy_n(vertexArray.begin(), 3, vertexArray.begin() + 3 * n);
    return true;
}

bool Shape::setMarker(MarkerType type, const Color& markerColor, std::size_t n, const double* points)
{
    if (n > 0 && points == nullptr)
        return false;
    shapeType = MarkerShape;
    markerType = type;
    color = markerColor;
    numVertex = n;
    triangleArray.clear();
    storePoints(n, points);
    return true;
}

bool Shape::setMarker(MarkerType type, const Color& markerColor, double x, double y, double z)
{
    const double point[3] = {x, y, z};
    return setMarker(type, markerColor, 1, point);
}

bool Shape::setColorPoint(MarkerType type, std::size_t n)
{
    shapeType = ColorPointShape;
    markerType = type;
    numVertex = n;
    triangleArray.assign(n, ColorTriangle{});
    return true;
}

int Shape::setColorPointVertex(std::size_t index, float x, float y, float z, unsigned char red, unsigned char green,
                               unsigned char blue, unsigned char alpha, float nx, float ny, float nz)
{
    if (index >= triangleArray.size())
        return 1;
    ColorTriangle& record = triangleArray[index];
    record.x = x;
    record.y = y;
    record.z = z;
    record.r = red;
    record.g = green;
    record.b = blue;
    record.a = alpha;
    record.nx = nx;
    record.ny = ny;
    record.nz = nz;
    return 0;
}

bool Shape::setColorTriangle()
{
    shapeType = ColorTriangleShape;
    // The display draws the count as triangles: it must follow the emptied array.
    numVertex = 0;
    triangleArray.clear();
    triangleArray.reserve(kTriangleRecordLimit);
    return true;
}

bool Shape::setColorTriangleAlpha()
{
    setColorTriangle();
    shapeType = ColorTriangleAlphaShape;
    return true;
}

bool Shape::setAttributeTriangle()
{
    setColorTriangle();
    shapeType = AttributeTriangleShape;
    return true;
}

int Shape::addColorTriangle(std::size_t n, const double* points, const unsigned char* colors)
{
    if (n > 0 && (points == nullptr || colors == nullptr))
        return 0;
    const std::size_t first = triangleArray.size();
    triangleArray.resize(first + 3 * n);
    for (std::size_t k = 0; k < 3 * n; ++k) {
        ColorTriangle& record = triangleArray[first + k];
        record.x = static_cast<float>(points[3 * k]);
        record.y = static_cast<float>(points[3 * k + 1]);
        record.z = static_cast<float>(points[3 * k + 2]);
        record.r = colors[4 * k];
        record.g = colors[4 * k + 1];
        record.b = colors[4 * k + 2];
        record.a = colors[4 * k + 3];
    }
    for (std::size_t j = first / 3; 3 * j + 2 < triangleArray.size(); ++j) {
        ColorTriangle* const corner = &triangleArray[3 * j];
        const float ux = corner[1].x - corner[0].x, uy = corner[1].y - corner[0].y, uz = corner[1].z - corner[0].z;
        const float vx = corner[2].x - corner[0].x, vy = corner[2].y - corner[0].y, vz = corner[2].z - corner[0].z;
        float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
        // A degenerate triangle keeps a zero normal rather than NaNs.
        if (length > 0.0f) {
            nx /= length;
            ny /= length;
            nz /= length;
        }
        for (int c = 0; c < 3; ++c) {
            corner[c].nx = nx;
            corner[c].ny = ny;
            corner[c].nz = nz;
        }
    }
    numVertex = triangleArray.size() / 3;
    return 0;
}

int Shape::addColorTriangleVertex(double x, double y, double z, unsigned char red, unsigned char green,
                                  unsigned char blue, unsigned char alpha)
{
    if (triangleArray.size() >= kTriangleRecordLimit)
        return 1;
    ColorTriangle record;
    record.x = static_cast<float>(x);
    record.y = static_cast<float>(y);
    record.z = static_cast<float>(z);
    record.r = red;
    record.g = green;
    record.b = blue;
    record.a = alpha;
    triangleArray.push_back(record);
    // Points count records, triangles count whole triangles, so the display
    // never reads past the records.
    numVertex = shapeType == ColorPointShape ? triangleArray.size() : triangleArray.size() / 3;
    return 0;
}

int Shape::addAttributeTriangle(std::size_t n, const double* points, const float* attributes)
{
    if (n > 0 && (points == nullptr || attributes == nullptr))
        return static_cast<int>(n);
    const std::size_t first = triangleArray.size();
    const std::size_t last = std::max(first, std::min(first + 3 * n, kTriangleRecordLimit));
    triangleArray.resize(last);
    for (std::size_t k = 0; first + k < last; ++k) {
        ColorTriangle& record = triangleArray[first + k];
        record.x = static_cast<float>(points[3 * k]);
        record.y = static_cast<float>(points[3 * k + 1]);
        record.z = static_cast<float>(points[3 * k + 2]);
        record.r = 255;
        record.g = 255;
        record.b = 255;
        record.a = 0;
        record.attribute = attributes[k];
    }
    numVertex = triangleArray.size() / 3;
    return static_cast<int>(n - (last - first) / 3);
}

bool Shape::setText(TextType type, DispType placement, const Color& textColor, const std::string& text, double x,
                    double y, double z)
{
    std::wstring line = toWide(text);
    std::replace(line.begin(), line.end(), L'\n', L'*');
    std::replace(line.begin(), line.end(), L'\t', L'*');
    shapeType = TextShape;
    textType = type;
    dispType = placement;
    color = textColor;
    numVertex = 1;
    textLines.push_back(std::move(line));
    triangleArray.clear();
    vertexArray.resize(3);
    textPosition[0] = x;
    textPosition[1] = y;
    textPosition[2] = z;
    return true;
}

bool Shape::setText2D(TextType type, ViewportOrigin origin, const Color& textColor, const std::string& text, int x,
                      int y)
{
    shapeType = Text2DShape;
    textType = type;
    viewportOrigin = origin;
    color = textColor;
    numVertex = 1;
    textLines = split(toWide(text), L'\n');
    triangleArray.clear();
    textPosition[0] = x;
    textPosition[1] = y;
    textPosition[2] = 0.0;
    return true;
}

bool Shape::setConterBar(int barWidth, int firstMargin, int secondMargin, int rightMargin,
                         const std::vector<ConterbarElement>& elements)
{
    shapeType = ConterBarShape;
    conterBarGeometry[0] = barWidth;
    conterBarGeometry[1] = firstMargin;
    conterBarGeometry[2] = rightMargin;
    conterBarGeometry[3] = secondMargin;
    conterBarElements = elements;
    return true;
}

void Shape::setColor(const Color& newColor)
{
    color = newColor;
    if (shapeType == ColorTriangleShape) {
        for (ColorTriangle& record : triangleArray) {
            record.r = newColor.r;
            record.g = newColor.g;
            record.b = newColor.b;
        }
    } else if (shapeType == ColorTriangleAlphaShape) {
        for (ColorTriangle& record : triangleArray) {
            record.r = newColor.r;
            record.g = newColor.g;
            record.b = newColor.b;
            record.a = newColor.a;
        }
    }
}

void Shape::setHandleOrigin(float x, float y, float z)
{
    handleOrigin[0] = x;
    handleOrigin[1] = y;
    handleOrigin[2] = z;
}

void Shape::clear()
{
    shapeType = NoShape;
    lineType = 0;
    markerType = 0;
    color.r = color.g = color.b = 0;
    backgroundColor.r = 0;
    backgroundColor.g = 0;
    backgroundColor.b = 204;
    numVertex = 0;
    vertexArray.clear();
    triangleArray.clear();
    textLines.clear();
    conterBarElements.clear();
    id = 0;
    option = 0;
    std::fill(std::begin(handleOrigin), std::end(handleOrigin), 0.0f);
    lineWidth = 3.0f;
}

std::vector<ColorTriangle>& getTriangleArray(Shape& shape)
{
    return shape.getTriangleArray();
}

} // namespace stagefw::display
