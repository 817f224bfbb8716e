// The base command's drawing helpers: temporary shapes for picks, previews
// and results.

#include "frame/StageBaseCommand1.h"

#include "history/ModelHistory.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolygonFaceS.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/AABBT.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/Matrix4.h>
#include <numerix/PointT.h>
#include <trivanapi/TvDisplayShellI.h>
#include <trivanapi/TvSystemOperator.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using stagefw::display::Color;
using stagefw::display::Shape;

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr double kTinyLength = 2.220446049250313e-16; // 2^-52
constexpr int kLineType = 1;
constexpr int kMidpointMarker = 8;
constexpr int kEndMarker = 6;
constexpr int kOpaque = 3;
const Color kLabelColor{0, 0, 0, 255};

double dot(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double length(const double* a)
{
    return std::sqrt(dot(a, a));
}

bool normalize(double* a)
{
    const double l = length(a);
    if (l < kTinyLength)
        return false;
    for (int i = 0; i < 3; ++i)
        a[i] /= l;
    return true;
}

void copy3(double* out, const double* in)
{
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

// A unit vector perpendicular to v; false for a (near) zero vector.
bool perpendicularUnitVector(const double* v, double* out)
{
    constexpr double tiny = 1.024e-11;
    if (std::fabs(v[0]) > tiny || std::fabs(v[1]) > tiny) {
        out[0] = -v[1];
        out[1] = v[0];
        out[2] = 0.0;
    } else if (std::fabs(v[2]) > tiny) {
        out[0] = 0.0;
        out[1] = -v[2];
        out[2] = v[1];
    } else {
        return false;
    }
    return normalize(out);
}

// The model transformation of the view, when the display has one.
bool viewTransform(Numerix::Matrix4& matrix)
{
    double columns[16];
    if (!getMultMatrix(columns))
        return false;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            matrix(row, column) = columns[4 * column + row];
    return true;
}

void moveBy(const Numerix::Matrix4& matrix, double* point)
{
    double moved[3];
    Numerix::MathematicalOperator::movePoint(moved, matrix, point);
    copy3(point, moved);
}

bool readPoint(const Facetta::PolyHedronI& mesh, std::int32_t vertex, double* out)
{
    Point3 p;
    if (mesh.getCoordinatesOfPoint(vertex, p) != 0)
        return false;
    copy3(out, p.data());
    return true;
}

// The three corners of a triangle face; false for a quadrangle or an
// unreadable face or vertex.
bool readTriangle(const Facetta::PolyHedronI& mesh, std::int32_t faceId, double* nine)
{
    Facetta::PolygonFaceS face;
    if (faceId < 0 || !mesh.isEffectiveFace(faceId) || mesh.getPolygonFace(faceId, face) != 0 || !face.isTriangle())
        return false;
    for (int k = 0; k < 3; ++k)
        if (!readPoint(mesh, face[k], nine + 3 * k))
            return false;
    return true;
}

void appendColor(std::vector<unsigned char>& colors, const Color& color, unsigned char alpha, int vertices)
{
    for (int k = 0; k < vertices; ++k) {
        colors.push_back(color.r);
        colors.push_back(color.g);
        colors.push_back(color.b);
        colors.push_back(alpha);
    }
}

// Shapes of the chosen kind holding all gathered triangles, in order.
void addTriangleShapes(std::vector<Shape>& list, const std::vector<double>& positions,
                       const std::vector<unsigned char>& colors, bool opaque, const std::uint64_t* id)
{
    std::size_t done = 0;
    const std::size_t total = positions.size() / 9;
    while (done < total) {
        Shape shape;
        if (opaque)
            shape.setColorTriangle();
        else
            shape.setColorTriangleAlpha();
        const std::size_t left = total - done;
        const int refused = shape.addColorTriangle(left, positions.data() + 9 * done, colors.data() + 12 * done);
        const std::size_t taken = left - static_cast<std::size_t>(refused < 0 ? 0 : refused);
        if (taken == 0)
            break; // a shape that takes nothing would loop forever
        if (id)
            shape.setID(*id);
        list.push_back(std::move(shape));
        done += taken;
    }
}

// The least-squares plane of the points with the farthest point as the
// reference; false when the plane cannot be fitted.
bool planeRecord(const std::vector<Point3>& points, ShapePickRecord& record)
{
    Point3 origin;
    Point3 normal;
    if (points.empty() || Numerix::MathematicalOperator::fittingPlaneByLSM(points, origin, normal) != 0)
        return false;
    copy3(record.origin, origin.data());
    copy3(record.normal, normal.data());
    double best = -1.0;
    for (const Point3& p : points) {
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        const double l = length(d);
        if (l > best) {
            best = l;
            copy3(record.reference, p.data());
        }
    }
    return true;
}

std::string numberText(double value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string extentText(double extent)
{
    return numberText(std::fabs(extent) <= 1e-14 ? 0.0 : extent);
}

} // namespace

namespace {

// Negates a record normal that points towards the reference box centre.
void orientAwayFromBox(bool hasBox, const double* box, ShapePickRecord& record)
{
    if (!hasBox)
        return;
    const double toCentre[3] = {(box[0] + box[3]) / 2 - record.origin[0], (box[1] + box[4]) / 2 - record.origin[1],
                                (box[2] + box[5]) / 2 - record.origin[2]};
    if (dot(toCentre, record.normal) > 1e-14)
        for (double& n : record.normal)
            n = -n;
}

void nextItem(std::uint64_t* id)
{
    if (id)
        ++*id;
}

} // namespace

bool StageBaseCommand1::drawText(const double point[3], ShapeList& list, const std::string& label, int dispType,
                                 int textType, const Color& color)
{
    Shape shape;
    shape.setText(textType, dispType, color, label, point[0], point[1], point[2]);
    list.push_back(std::move(shape));
    return true;
}

bool StageBaseCommand1::drawMarker(const double point[3], ShapeList& list, const Color& color, int markerType)
{
    Shape shape;
    shape.setMarker(markerType, color, point[0], point[1], point[2]);
    list.push_back(std::move(shape));
    return true;
}

bool StageBaseCommand1::drawMarker(const double point[3], ShapeList& list, int markerType)
{
    return drawMarker(point, list, commandColor, markerType);
}

bool StageBaseCommand1::drawPoints(const std::vector<Point3>& points, ShapeList& list, const Color& color,
                                   int markerType, std::uint64_t* id, std::vector<ShapePickRecord>* records)
{
    if (points.empty())
        return false;
    std::vector<double> flat;
    flat.reserve(points.size() * 3);
    for (const Point3& p : points)
        flat.insert(flat.end(), p.data(), p.data() + 3);
    Shape shape;
    shape.setMarker(markerType, color, points.size(), flat.data());
    if (id)
        shape.setID(*id);
    list.push_back(std::move(shape));
    if (id && records) {
        ShapePickRecord record;
        record.id = *id;
        if (planeRecord(points, record)) {
            orientAwayFromBox(hasReferenceBox, referenceBox, record);
            records->push_back(record);
        }
    }
    nextItem(id);
    return true;
}

bool StageBaseCommand1::drawPointList(const std::vector<Point3>& points, ShapeList& list, int markerType)
{
    for (const Point3& p : points)
        drawMarker(p.data(), list, commandColor, markerType);
    return true;
}

bool StageBaseCommand1::drawPointStrip(const std::vector<Point3>& points, ShapeList& list, bool closed,
                                       std::uint64_t* id, std::vector<ShapePickRecord>* records)
{
    std::vector<double> flat;
    flat.reserve(points.size() * 3 + 3);
    for (const Point3& p : points)
        flat.insert(flat.end(), p.data(), p.data() + 3);
    if (closed && !points.empty())
        flat.insert(flat.end(), points.front().data(), points.front().data() + 3);
    Shape shape;
    shape.setLineStrip(kLineType, commandColor, flat.size() / 3, flat.data());
    if (id)
        shape.setID(*id);
    list.push_back(std::move(shape));
    if (id && records) {
        ShapePickRecord record;
        record.id = *id;
        if (planeRecord(points, record)) {
            orientAwayFromBox(hasReferenceBox, referenceBox, record);
            records->push_back(record);
        }
    }
    nextItem(id);
    return true;
}

bool StageBaseCommand1::drawEdges(const Facetta::PolyHedronI& mesh, const EdgeList& edges, ShapeList& list,
                                  bool midpointMarkers)
{
    std::vector<double> midpoints;
    for (const auto& [a, b] : edges) {
        double p[3];
        double q[3];
        if (!readPoint(mesh, a, p) || !readPoint(mesh, b, q))
            continue;
        Shape line;
        line.setLine(kLineType, commandColor, p, q);
        list.push_back(std::move(line));
        for (int i = 0; i < 3; ++i)
            midpoints.push_back((p[i] + q[i]) / 2);
    }
    if (midpointMarkers && !midpoints.empty()) {
        Shape marker;
        marker.setMarker(kMidpointMarker, commandColor, midpoints.size() / 3, midpoints.data());
        list.push_back(std::move(marker));
    }
    return true;
}

bool StageBaseCommand1::drawEdgesWithId(const Facetta::PolyHedronI& mesh, const EdgeList& edges, ShapeList& list,
                                        bool midpointMarkers, std::uint64_t* id,
                                        std::vector<ShapePickRecord>* records)
{
    for (const auto& [a, b] : edges) {
        double p[3];
        double q[3];
        if (!readPoint(mesh, a, p) || !readPoint(mesh, b, q))
            continue;
        const double mid[3] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2, (p[2] + q[2]) / 2};
        Shape line;
        line.setLine(kLineType, commandColor, p, q);
        if (id)
            line.setID(*id);
        list.push_back(std::move(line));
        if (midpointMarkers) {
            Shape marker;
            marker.setMarker(kMidpointMarker, commandColor, mid[0], mid[1], mid[2]);
            if (id)
                marker.setID(*id);
            list.push_back(std::move(marker));
        }
        if (id && records) {
            ShapePickRecord record;
            record.id = *id;
            copy3(record.origin, mid);
            std::vector<std::int32_t> faces;
            double sum[3] = {0.0, 0.0, 0.0};
            if (mesh.getAdjacentFacesOfEdge(a, b, faces) == 0)
                for (std::int32_t f : faces) {
                    Point3 n;
                    if (mesh.getNormalOfFace(f, n) == 0)
                        for (int i = 0; i < 3; ++i)
                            sum[i] += n[i];
                }
            if (length(sum) >= kTinyLength) {
                normalize(sum);
                copy3(record.normal, sum);
            } else {
                const double direction[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
                if (!perpendicularUnitVector(direction, record.normal))
                    record.normal[2] = 1.0;
            }
            orientAwayFromBox(hasReferenceBox, referenceBox, record);
            copy3(record.reference, q);
            records->push_back(record);
        }
        nextItem(id);
    }
    return true;
}

bool StageBaseCommand1::drawTransformedFaces(const Facetta::PolyHedronI& mesh, std::int32_t faceId, ShapeList& list)
{
    double corners[9];
    if (!readTriangle(mesh, faceId, corners))
        return false;
    Numerix::Matrix4 matrix;
    if (viewTransform(matrix))
        for (int k = 0; k < 3; ++k)
            moveBy(matrix, corners + 3 * k);
    std::vector<unsigned char> colors;
    appendColor(colors, commandColor, 0, 3);
    // The first shape collects the triangles; one of another kind is not
    // filled, a new collecting shape goes in front of it.
    if (list.empty() || list.front().getShapeType() != stagefw::display::ColorTriangleShape) {
        Shape shape;
        shape.setColorTriangle();
        list.insert(list.begin(), std::move(shape));
    }
    list.front().addColorTriangle(1, corners, colors.data());
    return true;
}

bool StageBaseCommand1::drawFacesWithId(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                        ShapeList& list, bool triangles, bool markers, std::uint64_t* id,
                                        std::vector<ShapePickRecord>* records)
{
    Numerix::Matrix4 matrix;
    const bool moved = viewTransform(matrix);
    for (std::int32_t faceId : faceIds) {
        double corners[9];
        if (!readTriangle(mesh, faceId, corners))
            continue;
        if (moved)
            for (int k = 0; k < 3; ++k)
                moveBy(matrix, corners + 3 * k);
        double centroid[3];
        for (int i = 0; i < 3; ++i)
            centroid[i] = (corners[i] + corners[3 + i] + corners[6 + i]) / 3;
        if (triangles) {
            std::vector<unsigned char> colors;
            appendColor(colors, commandColor, 0, 3);
            Shape shape;
            shape.setColorTriangle();
            shape.addColorTriangle(1, corners, colors.data());
            if (id)
                shape.setID(*id);
            list.push_back(std::move(shape));
        }
        if (markers) {
            Shape marker;
            marker.setMarker(kMidpointMarker, commandColor, centroid[0], centroid[1], centroid[2]);
            if (id)
                marker.setID(*id);
            list.push_back(std::move(marker));
        }
        if (id && records) {
            ShapePickRecord record;
            record.id = *id;
            copy3(record.origin, centroid);
            Point3 normal;
            if (mesh.getNormalOfFace(faceId, normal) == 0) {
                copy3(record.normal, normal.data());
            } else {
                double sum[3] = {0.0, 0.0, 0.0};
                Facetta::PolygonFaceS face;
                mesh.getPolygonFace(faceId, face);
                for (int k = 0; k < 3; ++k) {
                    std::vector<std::int32_t> across;
                    if (mesh.getAdjacentFacesOfEdge(face[k], face[(k + 1) % 3], across) != 0)
                        continue;
                    for (std::int32_t other : across)
                        if (other != faceId) {
                            Point3 n;
                            if (mesh.getNormalOfFace(other, n) == 0)
                                for (int i = 0; i < 3; ++i)
                                    sum[i] += n[i];
                            break;
                        }
                }
                if (normalize(sum))
                    copy3(record.normal, sum);
                else
                    record.normal[2] = 1.0;
            }
            double best = -1.0;
            for (int k = 0; k < 3; ++k) {
                const double d[3] = {corners[3 * k] - centroid[0], corners[3 * k + 1] - centroid[1],
                                     corners[3 * k + 2] - centroid[2]};
                if (length(d) > best) {
                    best = length(d);
                    copy3(record.reference, corners + 3 * k);
                }
            }
            records->push_back(record);
        }
        nextItem(id);
    }
    return true;
}

bool StageBaseCommand1::drawFaces(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                  ShapeList& list, const Color* color, int step)
{
    if (step < 1)
        return false;
    const Color& use = color ? *color : commandColor;
    std::vector<double> positions;
    std::vector<unsigned char> colors;
    for (std::size_t i = 0; i < faceIds.size(); i += static_cast<std::size_t>(step)) {
        Facetta::PolygonFaceS face;
        const std::int32_t faceId = faceIds[i];
        if (faceId < 0 || !mesh.isEffectiveFace(faceId) || mesh.getPolygonFace(faceId, face) != 0)
            return false;
        double corners[12];
        for (int k = 0; k < face.getNumberOfVertex(); ++k)
            if (!readPoint(mesh, face[k], corners + 3 * k))
                return false;
        const int order[2][3] = {{0, 1, 2}, {2, 3, 0}};
        for (int t = 0; t < (face.isTriangle() ? 1 : 2); ++t) {
            for (int k : order[t])
                positions.insert(positions.end(), corners + 3 * k, corners + 3 * k + 3);
            appendColor(colors, use, 0, 3);
        }
    }
    addTriangleShapes(list, positions, colors, true, nullptr);
    return true;
}

bool StageBaseCommand1::drawAttributeFaces(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faceIds,
                                           const std::vector<float>& values, ShapeList& list,
                                           const std::string& listName, int displayTarget)
{
    (void)displayTarget; // the refresh takes the list's history type, 0
    if (faceIds.empty())
        return true;
    if (values.size() < 3 * faceIds.size())
        return false;
    // Shapes are built in filling order, then put in front of the list at
    // once, the one filled last first.
    std::vector<Shape> built(1);
    built.back().setAttributeTriangle();
    for (std::size_t i = 0; i < faceIds.size(); ++i) {
        double corners[9];
        if (!readTriangle(mesh, faceIds[i], corners))
            continue;
        if (built.back().addAttributeTriangle(1, corners, values.data() + 3 * i) != 0) {
            built.emplace_back();
            built.back().setAttributeTriangle();
            built.back().addAttributeTriangle(1, corners, values.data() + 3 * i);
        }
    }
    list.insert(list.begin(), std::make_move_iterator(built.rbegin()), std::make_move_iterator(built.rend()));
    execTemporaryShapeListFunction(listName.c_str(), 0);
    return true;
}

bool StageBaseCommand1::drawColorTriangles(const std::vector<std::int32_t>& triangles,
                                           const std::vector<Point3>& vertices, const Color& color, ShapeList& list,
                                           int opacityMode)
{
    if (triangles.size() % 3 != 0)
        return false;
    for (std::int32_t v : triangles)
        if (v < 0 || static_cast<std::size_t>(v) >= vertices.size())
            return false;
    const bool opaque = opacityMode == kOpaque;
    std::vector<double> positions;
    std::vector<unsigned char> colors;
    positions.reserve(triangles.size() * 3);
    for (std::int32_t v : triangles) {
        positions.insert(positions.end(), vertices[v].data(), vertices[v].data() + 3);
        appendColor(colors, color, opaque ? 255 : color.a, 1);
    }
    addTriangleShapes(list, positions, colors, opaque, nullptr);
    return true;
}

namespace {

// Corner positions of the faces split into triangles (a, b, c) and, for a
// quadrangle, (c, d, a); false for a corner outside the vertex array.
bool faceTriangles(const std::vector<Facetta::PolygonFaceS>& faces, std::size_t vertexCount,
                   std::vector<std::int32_t>& corners)
{
    for (const Facetta::PolygonFaceS& face : faces) {
        for (int k = 0; k < face.getNumberOfVertex(); ++k)
            if (face[k] < 0 || static_cast<std::size_t>(face[k]) >= vertexCount)
                return false;
        corners.insert(corners.end(), {face[0], face[1], face[2]});
        if (!face.isTriangle())
            corners.insert(corners.end(), {face[2], face[3], face[0]});
    }
    return true;
}

} // namespace

bool StageBaseCommand1::drawColorFaces(const std::vector<Facetta::PolygonFaceS>& faces,
                                       const std::vector<Point3>& vertices, const Color& color, ShapeList& list,
                                       int opacityMode)
{
    std::vector<std::int32_t> corners;
    if (!faceTriangles(faces, vertices.size(), corners))
        return false;
    return drawColorTriangles(corners, vertices, color, list, opacityMode);
}

bool StageBaseCommand1::drawColorFaces(const std::vector<Facetta::PolygonFaceS>& faces,
                                       const std::vector<Point3>& vertices, const std::vector<Color>& vertexColors,
                                       ShapeList& list, int opacityMode)
{
    std::vector<std::int32_t> corners;
    if (vertexColors.size() < vertices.size() || !faceTriangles(faces, vertices.size(), corners))
        return false;
    const bool opaque = opacityMode == kOpaque;
    std::vector<double> positions;
    std::vector<unsigned char> colors;
    for (std::int32_t v : corners) {
        positions.insert(positions.end(), vertices[v].data(), vertices[v].data() + 3);
        appendColor(colors, vertexColors[v], opaque ? 255 : vertexColors[v].a, 1);
    }
    addTriangleShapes(list, positions, colors, opaque, nullptr);
    return true;
}

bool StageBaseCommand1::drawColorMesh(const TrivanApi::TvDisplayShellI& shell, ShapeList& list, int channels)
{
    if (channels < 3)
        return false;
    const auto& faces = shell.getFaces();
    const auto& values = shell.getFaceColors();
    const auto& points = shell.getPoints();
    if (values.size() < faces.size() * static_cast<std::size_t>(channels))
        return false;
    std::vector<std::int32_t> corners;
    std::vector<Color> faceColors;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const float* v = values.data() + f * static_cast<std::size_t>(channels);
        auto byte = [](float x) { return static_cast<unsigned char>(std::clamp(x, 0.0f, 1.0f) * 255.0f); };
        const Color color(static_cast<int>(byte(v[0])), static_cast<int>(byte(v[1])), static_cast<int>(byte(v[2])),
                          channels != 3 ? static_cast<int>(byte(v[3])) : 255);
        const Facetta::PolygonFaceS& face = faces[f];
        const int n = face.getNumberOfVertex();
        for (int k = 0; k < n; ++k)
            if (face[k] < 0 || static_cast<std::size_t>(face[k]) >= points.size())
                return false;
        corners.insert(corners.end(), {face[0], face[1], face[2]});
        faceColors.push_back(color);
        if (n == 4) {
            corners.insert(corners.end(), {face[2], face[3], face[0]});
            faceColors.push_back(color);
        }
    }
    const bool opaque = channels == 3;
    std::vector<double> positions;
    std::vector<unsigned char> colors;
    positions.reserve(corners.size() * 3);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Point3& p = points[static_cast<std::size_t>(corners[i])];
        positions.insert(positions.end(), p.data(), p.data() + 3);
        const Color& c = faceColors[i / 3];
        appendColor(colors, c, opaque ? 255 : c.a, 1);
    }
    addTriangleShapes(list, positions, colors, opaque, nullptr);
    return true;
}

namespace {

// The eight corners of a box in the order the dimension drawing uses.
void boxCorners(const double* lo, const double* hi, Point3 (&p)[8])
{
    p[0] = Point3(lo[0], lo[1], lo[2]);
    p[1] = Point3(hi[0], lo[1], lo[2]);
    p[2] = Point3(hi[0], hi[1], lo[2]);
    p[3] = Point3(lo[0], hi[1], lo[2]);
    p[4] = Point3(lo[0], lo[1], hi[2]);
    p[5] = Point3(hi[0], lo[1], hi[2]);
    p[6] = Point3(hi[0], hi[1], hi[2]);
    p[7] = Point3(lo[0], hi[1], hi[2]);
}

Point3 midpoint(const Point3& a, const Point3& b)
{
    return Point3((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
}

} // namespace

bool StageBaseCommand1::drawBoxDimensions(const double minimum[3], const double maximum[3], ShapeList& list,
                                          bool labels)
{
    Point3 p[8];
    boxCorners(minimum, maximum, p);
    if (labels) {
        drawText(midpoint(p[0], p[1]).data(), list, "X:" + extentText(maximum[0] - minimum[0]), 0, 0, kLabelColor);
        drawText(midpoint(p[0], p[3]).data(), list, "Y:" + extentText(maximum[1] - minimum[1]), 0, 0, kLabelColor);
        drawText(midpoint(p[0], p[4]).data(), list, "Z:" + extentText(maximum[2] - minimum[2]), 0, 0, kLabelColor);
    }
    drawPointStrip({p[0], p[1], p[1], p[2], p[2], p[3], p[3], p[0]}, list, false, nullptr, nullptr);
    drawPointStrip({p[6], p[7], p[7], p[4], p[4], p[5], p[5], p[6]}, list, false, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        drawPointStrip({p[i], p[i + 4]}, list, false, nullptr, nullptr);
    return true;
}

bool StageBaseCommand1::drawModelDimensions(const Facetta::PolyHedronI& mesh, ShapeList& list, bool ringsX,
                                            bool ringsY, bool ringsZ, bool sizeLabels, double ringStep,
                                            bool cornerLabels)
{
    Numerix::AABBT<double, 3> box;
    if (Facetta::PolyHedronOperator::getBoundaryBox(mesh, box) != 0 || box.isEmpty())
        return false;
    const double* lo = box.getMin().data();
    const double* hi = box.getMax().data();
    Point3 p[8];
    boxCorners(lo, hi, p);
    if (cornerLabels) {
        drawText(hi, list, numberText(hi[0]) + ", " + numberText(hi[1]) + ", " + numberText(hi[2]), 0, 0,
                 kLabelColor);
        drawText(lo, list, numberText(lo[0]) + ", " + numberText(lo[1]) + ", " + numberText(lo[2]), 0, 0,
                 kLabelColor);
    }
    if (sizeLabels) {
        drawText(midpoint(p[0], p[1]).data(), list, "X:" + extentText(hi[0] - lo[0]), 0, 0, kLabelColor);
        drawText(midpoint(p[0], p[3]).data(), list, "Y:" + extentText(hi[1] - lo[1]), 0, 0, kLabelColor);
        drawText(midpoint(p[0], p[4]).data(), list, "Z:" + extentText(hi[2] - lo[2]), 0, 0, kLabelColor);
    }
    drawPointStrip({p[0], p[1], p[1], p[2], p[2], p[3], p[3], p[0]}, list, false, nullptr, nullptr);
    // A rectangle around the box across one axis, each corner repeated as
    // the bottom edges are.
    auto ring = [&](const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
        drawPointStrip({a, b, b, c, c, d, d, a}, list, false, nullptr, nullptr);
    };
    if (ringStep > 0.0 && std::isfinite(ringStep)) {
        // The same cap the contour levels use keeps a tiny step from drawing
        // without end.
        constexpr double ringCap = 100000.0;
        const double counts[3] = {std::floor((hi[0] - lo[0]) / ringStep), std::floor((hi[1] - lo[1]) / ringStep),
                                  std::floor((hi[2] - lo[2]) / ringStep)};
        if (ringsX && counts[0] <= ringCap)
            for (int i = 1; i <= static_cast<int>(counts[0]); ++i) {
                const double x = lo[0] + i * ringStep;
                ring(Point3(x, lo[1], lo[2]), Point3(x, hi[1], lo[2]), Point3(x, hi[1], hi[2]),
                     Point3(x, lo[1], hi[2]));
            }
        if (ringsY && counts[1] <= ringCap)
            for (int i = 0; i <= static_cast<int>(counts[1]); ++i) {
                const double y = lo[1] + i * ringStep;
                ring(Point3(lo[0], y, lo[2]), Point3(hi[0], y, lo[2]), Point3(hi[0], y, hi[2]),
                     Point3(lo[0], y, hi[2]));
            }
        if (ringsZ && counts[2] <= ringCap)
            for (int i = 0; i <= static_cast<int>(counts[2]); ++i) {
                const double z = lo[2] + i * ringStep;
                ring(Point3(lo[0], lo[1], z), Point3(hi[0], lo[1], z), Point3(hi[0], hi[1], z),
                     Point3(lo[0], hi[1], z));
            }
    }
    drawPointStrip({p[6], p[7], p[7], p[4], p[4], p[5], p[5], p[6]}, list, false, nullptr, nullptr);
    for (int i = 0; i < 4; ++i)
        drawPointStrip({p[i], p[i + 4]}, list, false, nullptr, nullptr);
    return true;
}

bool StageBaseCommand1::drawLine(const double p[3], const double q[3], const Color& color, ShapeList& list)
{
    Shape shape;
    shape.setLine(kLineType, color, p, q);
    list.push_back(std::move(shape));
    return true;
}

bool StageBaseCommand1::drawLineStrip(int count, const double* points, const Color& color, ShapeList& list,
                                      bool closed)
{
    if (count < 0 || (count > 0 && points == nullptr))
        return false;
    std::vector<double> flat(points, points + 3 * count);
    if (closed && count > 0)
        flat.insert(flat.end(), points, points + 3);
    Shape shape;
    shape.setLineStrip(kLineType, color, flat.size() / 3, flat.data());
    list.push_back(std::move(shape));
    return true;
}

bool StageBaseCommand1::drawColoredText(const double point[3], const std::string& label, int dispType, int textType,
                                        const Color& color, ShapeList& list)
{
    return drawText(point, list, label, dispType, textType, color);
}

void StageBaseCommand1::drawIndexLabels(ShapeList& list, bool faceLabels, bool vertexLabels)
{
    const Facetta::PolyHedronI* mesh = workingModel ? workingModel->GetPolyHedron() : nullptr;
    if (!mesh)
        return;
    if (faceLabels && mesh->getNumberOfFaces() > 0)
        for (int i = 0; i < mesh->getNumberOfFaces(); ++i) {
            Point3 centre;
            if (mesh->getGravityPointOfFace(i, centre) == 0)
                drawText(centre.data(), list, "f" + std::to_string(i), 0, 0, kLabelColor);
        }
    const Facetta::PointCloudI* cloud = mesh->getPointCloudI();
    if (vertexLabels && cloud)
        for (int i = 0; i < cloud->getNumberOfEffectivePoints(); ++i) {
            double point[3];
            if (cloud->getCoordinatesOfPoint(i, point, false) == 0)
                drawText(point, list, "v" + std::to_string(i), 0, 0, kLabelColor);
        }
}

bool StageBaseCommand1::drawMeshFaces(const Facetta::PolyHedronI& mesh, const Color& color, ShapeList& list,
                                      int opacityMode)
{
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud)
        return false;
    const int slots = cloud->getNumberOfPointSlots();
    std::vector<Point3> vertices(static_cast<std::size_t>(slots < 0 ? 0 : slots));
    for (int v = 0; v < slots; ++v)
        cloud->getCoordinatesOfPoint(v, vertices[static_cast<std::size_t>(v)].data(), false);
    std::vector<Facetta::PolygonFaceS> faces;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;)
        if (const Facetta::PolygonFaceS* face = mesh.getPointerOfFace(f))
            faces.push_back(*face);
    return drawColorFaces(faces, vertices, color, list, opacityMode);
}

namespace {

// Mean distance from the vertex to its ring, else the mesh's mean edge length.
double referenceDistance(const Facetta::PolyHedronI& mesh, std::int32_t vertex, const double* at)
{
    std::vector<std::int32_t> ring;
    double total = 0.0;
    int count = 0;
    if (mesh.getAdjacentVerticesOfVertex(vertex, ring) == 0)
        for (std::int32_t v : ring) {
            double q[3];
            if (readPoint(mesh, v, q)) {
                const double d[3] = {q[0] - at[0], q[1] - at[1], q[2] - at[2]};
                total += length(d);
                ++count;
            }
        }
    if (count > 0)
        return total / count;
    double mean = 0.0;
    TrivanApi::TvSystemOperator::estimateMeanEdgeLength(mesh, mean);
    return mean;
}

// Sum of the normals of the mesh faces on the edge between two vertices.
void addEdgeFaceNormals(const Facetta::PolyHedronI& mesh, std::int32_t a, std::int32_t b, double* sum,
                        bool onlyBoundary)
{
    std::vector<std::int32_t> faces;
    if (mesh.getAdjacentFacesOfEdge(a, b, faces) != 0 || (onlyBoundary && faces.size() != 1))
        return;
    for (std::int32_t f : faces) {
        Point3 n;
        if (mesh.getNormalOfFace(f, n) == 0)
            for (int i = 0; i < 3; ++i)
                sum[i] += n[i];
    }
}

} // namespace

bool StageBaseCommand1::drawVertices(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& vertexIds,
                                     ShapeList& list, int markerType, std::uint64_t* id,
                                     std::vector<ShapePickRecord>* records)
{
    for (std::int32_t v : vertexIds) {
        double p[3];
        if (!readPoint(mesh, v, p))
            continue;
        Shape marker;
        marker.setMarker(markerType, commandColor, p[0], p[1], p[2]);
        if (id)
            marker.setID(*id);
        list.push_back(std::move(marker));
        if (id && records) {
            ShapePickRecord record;
            record.id = *id;
            copy3(record.origin, p);
            Point3 normal;
            if (mesh.getNormalOfVertex(v, 1, normal) == 0)
                copy3(record.normal, normal.data());
            else
                record.normal[2] = 1.0;
            orientAwayFromBox(hasReferenceBox, referenceBox, record);
            double side[3] = {0.0, 0.0, 0.0};
            perpendicularUnitVector(record.normal, side);
            const double d = referenceDistance(mesh, v, p);
            for (int i = 0; i < 3; ++i)
                record.reference[i] = p[i] + d * side[i];
            records->push_back(record);
        }
        nextItem(id);
    }
    return true;
}

bool StageBaseCommand1::drawPolyline(const Facetta::PolyLineI& polyline, ShapeList& list, bool midpointMarkers,
                                     std::uint64_t* id, std::vector<ShapePickRecord>* records, bool endMarkers)
{
    std::vector<Point3> points;
    std::vector<std::int32_t> ids;
    polyline.getPoints(points, false, false);
    polyline.getIdsOfPoints(ids);
    const bool closed = polyline.isClosed();
    // A closed polyline stores its first id again at the end.
    if (closed && points.size() > 1 && ids.size() == points.size() && ids.front() == ids.back()) {
        points.pop_back();
        ids.pop_back();
    }
    if (points.empty())
        return false;
    std::vector<Point3> strip = points;
    std::vector<std::int32_t> stripIds = ids;
    if (closed) {
        strip.push_back(points.front());
        if (!ids.empty())
            stripIds.push_back(ids.front());
    }
    std::vector<double> flat;
    for (const Point3& p : strip)
        flat.insert(flat.end(), p.data(), p.data() + 3);
    Shape line;
    line.setLineStrip(kLineType, commandColor, strip.size(), flat.data());
    if (id)
        line.setID(*id);
    list.push_back(std::move(line));
    if (midpointMarkers && strip.size() > 1) {
        std::vector<double> mids;
        for (std::size_t i = 0; i + 1 < strip.size(); ++i)
            for (int c = 0; c < 3; ++c)
                mids.push_back((strip[i][c] + strip[i + 1][c]) / 2);
        Shape marker;
        marker.setMarker(kMidpointMarker, commandColor, mids.size() / 3, mids.data());
        if (id)
            marker.setID(*id);
        list.push_back(std::move(marker));
    }
    if (!closed && endMarkers) {
        const double ends[6] = {points.front()[0], points.front()[1], points.front()[2],
                                points.back()[0],  points.back()[1],  points.back()[2]};
        Shape marker;
        marker.setMarker(kEndMarker, commandColor, 2, ends);
        if (id)
            marker.setID(*id);
        list.push_back(std::move(marker));
    }
    if (id && records) {
        ShapePickRecord record;
        record.id = *id;
        Ioxen::CDAOPolyHedronI* model = meshbench::currentModel();
        const Facetta::PolyHedronI* mesh = model ? model->GetPolyHedron() : nullptr;
        const bool onMesh = mesh && polyline.getPointCloudI() && polyline.getPointCloudI() == mesh->getPointCloudI() &&
                            stripIds.size() == strip.size() && strip.size() >= 2;
        bool made = false;
        if (onMesh) {
            const std::size_t n = strip.size();
            const Point3& a = strip[n / 2 - 1];
            const Point3& b = strip[n / 2];
            for (int c = 0; c < 3; ++c)
                record.origin[c] = (a[c] + b[c]) / 2;
            double sum[3] = {0.0, 0.0, 0.0};
            addEdgeFaceNormals(*mesh, stripIds[n / 2 - 1], stripIds[n / 2], sum, false);
            if (normalize(sum)) {
                copy3(record.normal, sum);
            } else {
                const double direction[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                if (!perpendicularUnitVector(direction, record.normal))
                    record.normal[2] = 1.0;
            }
            copy3(record.reference, b.data());
            made = true;
        } else {
            made = planeRecord(points, record);
        }
        if (made) {
            orientAwayFromBox(hasReferenceBox, referenceBox, record);
            records->push_back(record);
        }
    }
    nextItem(id);
    return true;
}

bool StageBaseCommand1::drawColoredPolyline(const Facetta::PolyLineI& polyline, const Color& color, ShapeList& list,
                                            bool endMarkers)
{
    const std::size_t before = list.size();
    if (!drawPolyline(polyline, list, false, nullptr, nullptr, false))
        return false;
    for (std::size_t i = before; i < list.size(); ++i)
        list[i].setColor(color);
    if (endMarkers && !polyline.isClosed()) {
        std::vector<Point3> points;
        polyline.getPoints(points, false, false);
        if (!points.empty())
            drawPoints({points.front(), points.back()}, list, color, kEndMarker, nullptr, nullptr);
    }
    return true;
}

bool StageBaseCommand1::drawLoop(const Facetta::PolyLoopI& loop, ShapeList& list, bool midpointMarkers,
                                 std::uint64_t* id, std::vector<ShapePickRecord>* records)
{
    std::vector<Point3> points;
    if (!loop.getCoordinatesOfVertices(points) || points.empty())
        return false;
    std::vector<Point3> strip = points;
    strip.push_back(points.front());
    std::vector<double> flat;
    for (const Point3& p : strip)
        flat.insert(flat.end(), p.data(), p.data() + 3);
    Shape line;
    line.setLineStrip(kLineType, commandColor, strip.size(), flat.data());
    if (id)
        line.setID(*id);
    list.push_back(std::move(line));
    if (midpointMarkers) {
        std::vector<double> mids;
        for (std::size_t i = 0; i + 1 < strip.size(); ++i)
            for (int c = 0; c < 3; ++c)
                mids.push_back((strip[i][c] + strip[i + 1][c]) / 2);
        Shape marker;
        marker.setMarker(kMidpointMarker, commandColor, mids.size() / 3, mids.data());
        if (id)
            marker.setID(*id);
        list.push_back(std::move(marker));
    }
    if (id && records) {
        ShapePickRecord record;
        record.id = *id;
        Point3 normal;
        Point3 centre;
        if (loop.leastSquarePlane(normal, &centre)) {
            copy3(record.origin, centre.data());
            copy3(record.normal, normal.data());
            std::vector<std::int32_t> ids;
            double sum[3] = {0.0, 0.0, 0.0};
            const Facetta::PolyHedronI* mesh = loop.getPolyHedronI();
            if (mesh && loop.getVertexIds(ids) && !ids.empty())
                for (std::size_t i = 0; i + 1 < ids.size(); ++i)
                    addEdgeFaceNormals(*mesh, ids[i], ids[i + 1], sum, true);
            if (sum[0] != 0.0 || sum[1] != 0.0 || sum[2] != 0.0) {
                if (dot(record.normal, sum) < 0)
                    for (double& n : record.normal)
                        n = -n;
            } else {
                orientAwayFromBox(hasReferenceBox, referenceBox, record);
            }
            double best = -1.0;
            for (std::size_t i = 1; i < points.size(); ++i) {
                const double d[3] = {points[i][0] - centre[0], points[i][1] - centre[1], points[i][2] - centre[2]};
                if (length(d) > best) {
                    best = length(d);
                    copy3(record.reference, points[i].data());
                }
            }
            if (points.size() == 1)
                copy3(record.reference, points[0].data());
            records->push_back(record);
        }
    }
    nextItem(id);
    return true;
}

bool StageBaseCommand1::drawLoopMidpoints(const Facetta::PolyLoopI& loop, ShapeList& list)
{
    std::vector<Point3> points;
    if (!loop.getCoordinatesOfVertices(points) || points.empty())
        return false;
    std::vector<double> mids;
    auto add = [&](const Point3& a, const Point3& b) {
        for (int c = 0; c < 3; ++c)
            mids.push_back((a[c] + b[c]) / 2);
    };
    add(points.back(), points.front());
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        add(points[i], points[i + 1]);
    Shape marker;
    marker.setMarker(kMidpointMarker, commandColor, mids.size() / 3, mids.data());
    list.push_back(std::move(marker));
    return true;
}

bool StageBaseCommand1::drawInspectionResult(const Facetta::PolyHedronI& mesh,
                                             const Facetta::PolyInspectResultI& result, ShapeList& list, bool faces,
                                             bool markers, bool edges, std::uint64_t* id,
                                             std::vector<ShapePickRecord>* records, int step)
{
    const std::vector<std::int32_t>* found = result.getFaces();
    if (!found || found->empty() || step < 1)
        return false;
    std::vector<double> positions;
    std::vector<unsigned char> colors;
    std::vector<double> centroids;
    std::vector<std::pair<std::int32_t, std::int32_t>> edgeOrder;
    std::map<std::pair<std::int32_t, std::int32_t>, std::array<double, 6>> edgeEnds;
    for (std::size_t i = 0; i < found->size(); i += static_cast<std::size_t>(step)) {
        Facetta::PolygonFaceS face;
        const std::int32_t f = (*found)[i];
        if (f < 0 || mesh.getPolygonFace(f, face) != 0)
            continue;
        double corners[9];
        bool readable = true;
        for (int k = 0; k < 3 && readable; ++k)
            readable = readPoint(mesh, face[k], corners + 3 * k);
        if (!readable)
            continue;
        positions.insert(positions.end(), corners, corners + 9);
        appendColor(colors, commandColor, 255, 3);
        for (int c = 0; c < 3; ++c)
            centroids.push_back((corners[c] + corners[3 + c] + corners[6 + c]) / 3);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = face[k];
            const std::int32_t b = face[(k + 1) % 3];
            const auto key = std::make_pair(std::max(a, b), std::min(a, b));
            if (edgeEnds.count(key))
                continue;
            std::array<double, 6> ends;
            std::copy(corners + 3 * k, corners + 3 * k + 3, ends.begin());
            std::copy(corners + 3 * ((k + 1) % 3), corners + 3 * ((k + 1) % 3) + 3, ends.begin() + 3);
            edgeEnds[key] = ends;
            edgeOrder.push_back(key);
        }
    }
    if (faces)
        addTriangleShapes(list, positions, colors, true, id);
    if (markers && !centroids.empty()) {
        Shape marker;
        marker.setMarker(kMidpointMarker, commandColor, centroids.size() / 3, centroids.data());
        if (id)
            marker.setID(*id);
        list.push_back(std::move(marker));
    }
    if (edges)
        for (const auto& key : edgeOrder) {
            const auto& ends = edgeEnds[key];
            Shape line;
            line.setLine(kLineType, commandColor, ends.data(), ends.data() + 3);
            if (id)
                line.setID(*id);
            list.push_back(std::move(line));
        }
    const std::vector<std::int32_t>* vertices = result.getVertices();
    if (id && records && vertices && !vertices->empty()) {
        std::unique_ptr<Facetta::PolyLoopI> loop(
            Facetta::PolyLineFactory::createPolyLoop(const_cast<Facetta::PolyHedronI*>(&mesh), *vertices));
        Point3 normal;
        Point3 centre;
        std::vector<Point3> points;
        if (loop && loop->leastSquarePlane(normal, &centre) && loop->getCoordinatesOfVertices(points)) {
            ShapePickRecord record;
            record.id = *id;
            copy3(record.origin, centre.data());
            copy3(record.normal, normal.data());
            Point3 first;
            if (mesh.getNormalOfFace(found->front(), first) == 0 && dot(record.normal, first.data()) < 0)
                for (double& n : record.normal)
                    n = -n;
            double best = -1.0;
            for (const Point3& p : points) {
                const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
                if (length(d) > best) {
                    best = length(d);
                    copy3(record.reference, p.data());
                }
            }
            records->push_back(record);
        }
    }
    nextItem(id);
    return true;
}
