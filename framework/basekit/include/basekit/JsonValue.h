#pragma once

#include <basekit/BasekitExport.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Orders wide keys the way their UTF-16 forms compare, code unit by code unit,
// so key order does not depend on the width of wchar_t.
struct BASEKIT_EXPORT JsonKeyLess {
    bool operator()(const std::wstring& a, const std::wstring& b) const;
};

// A tagged JSON value over wide strings. Copies are deep.
class BASEKIT_EXPORT JsonValue {
public:
    enum Type : std::int32_t { Null = 0, Boolean = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    using ArrayType = std::vector<JsonValue>;
    using ObjectType = std::map<std::wstring, JsonValue, JsonKeyLess>;

    // Deepest nesting of arrays and objects the parser accepts; deeper input is
    // a syntax error rather than a stack overflow.
    static constexpr int kMaxDepth = 512;

    JsonValue();
    explicit JsonValue(bool value);
    explicit JsonValue(double value);
    explicit JsonValue(std::wstring value);
    explicit JsonValue(const wchar_t* value);
    explicit JsonValue(ArrayType value);
    explicit JsonValue(ObjectType value);
    JsonValue(const JsonValue& other);
    JsonValue(JsonValue&& other) noexcept;
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;
    ~JsonValue();

    Type type() const { return type_; }
    bool isNull() const { return type_ == Null; }
    bool isBoolean() const { return type_ == Boolean; }
    bool isNumber() const { return type_ == Number; }
    bool isString() const { return type_ == String; }
    bool isArray() const { return type_ == Array; }
    bool isObject() const { return type_ == Object; }

    // Accessors; asking for another kind than the value holds throws std::logic_error.
    bool getBoolean() const;
    double getNumber() const;
    const std::wstring& getString() const;
    const ArrayType& getArray() const;
    ArrayType& getArray();
    const ObjectType& getObject() const;
    ObjectType& getObject();

    // Parses one value from the start of the input into this value; text after
    // the first complete value is not examined. Returns an empty text on
    // success, else "syntax error at line N near: ..." (this value is then left
    // partly filled).
    std::wstring parse(std::wstring_view input);

    // Compact JSON text of the value.
    std::wstring serialize() const;

    // "true"/"false", the number as "%f", the string itself, "array", "object" or "null".
    std::wstring toText() const;

private:
    void reset() noexcept;
    void takeFrom(JsonValue& other) noexcept;

    Type type_ = Null;
    union {
        bool boolean_;
        double number_;
        std::wstring* string_;
        ArrayType* array_;
        ObjectType* object_;
    };
};
