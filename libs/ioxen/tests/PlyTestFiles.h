#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// PLY bytes for the tests, made independently of the adapter: a header body
// (element and property lines) and rows of typed values in any encoding.
namespace PlyTest {

struct Value {
    char type;  // 'b' int8, 'B' uint8, 'h' int16, 'H' uint16, 'i' int32, 'I' uint32, 'f' float, 'd' double
    double value;
};

inline Value u8(double v) { return {'B', v}; }
inline Value i32(double v) { return {'i', v}; }
inline Value f32(double v) { return {'f', v}; }
inline Value f64(double v) { return {'d', v}; }

using Rows = std::vector<std::vector<Value>>;

template <typename T>
void append(std::string& out, T value, bool bigEndian) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if (bigEndian)
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    out.append(bytes, sizeof(T));
}

// encoding: "ascii", "binary_little_endian" or "binary_big_endian".
inline std::string file(const std::string& encoding, const std::string& headerBody, const Rows& rows) {
    std::string out = "ply\nformat " + encoding + " 1.0\n" + headerBody + "end_header\n";
    const bool ascii = encoding == "ascii";
    const bool big = encoding == "binary_big_endian";
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const Value& v = row[i];
            if (ascii) {
                char text[64];
                std::snprintf(text, sizeof text, "%s%.17g", i ? " " : "", v.value);
                out += text;
                continue;
            }
            switch (v.type) {
            case 'b': append(out, static_cast<std::int8_t>(v.value), big); break;
            case 'B': append(out, static_cast<std::uint8_t>(v.value), big); break;
            case 'h': append(out, static_cast<std::int16_t>(v.value), big); break;
            case 'H': append(out, static_cast<std::uint16_t>(v.value), big); break;
            case 'i': append(out, static_cast<std::int32_t>(v.value), big); break;
            case 'I': append(out, static_cast<std::uint32_t>(v.value), big); break;
            case 'f': append(out, static_cast<float>(v.value), big); break;
            default: append(out, v.value, big); break;
            }
        }
        if (ascii) out += "\n";
    }
    return out;
}

// Unit cube [0, 1]^3 of six outward quadrangles with vertex colours (vertex i
// has red 10 i) and face colours (face j has blue 40 j), in every property
// type the readers meet in practice.
inline std::string colouredCube(const std::string& encoding) {
    const double p[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int q[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    Rows rows;
    for (int i = 0; i < 8; ++i)
        rows.push_back({f32(p[i][0]), f32(p[i][1]), f64(p[i][2]), {'h', 7}, u8(10 * i), u8(0), u8(255)});
    for (int j = 0; j < 6; ++j)
        rows.push_back({u8(4), i32(q[j][0]), i32(q[j][1]), i32(q[j][2]), i32(q[j][3]), u8(0), u8(0), u8(40 * j),
                        {'I', 9}});
    return file(encoding,
                "comment made by hand\n"
                "element vertex 8\nproperty float x\nproperty float32 y\nproperty double z\n"
                "property int16 quality\nproperty uchar red\nproperty uint8 green\nproperty uchar blue\n"
                "element face 6\nproperty list uchar int vertex_indices\n"
                "property uchar red\nproperty uchar green\nproperty uchar blue\nproperty uint flags\n",
                rows);
}

} // namespace PlyTest
