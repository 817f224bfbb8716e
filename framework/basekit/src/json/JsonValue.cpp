#include <basekit/JsonValue.h>

#include "json/JsonParser.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace {

// One UTF-16 code unit sequence element: code points above the BMP sort by
// their lead surrogate, then by their trail surrogate.
void utf16Units(wchar_t c, unsigned& lead, unsigned& trail)
{
    const auto cp = static_cast<std::uint32_t>(c);
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
        lead = 0xD800 + ((cp - 0x10000) >> 10);
        trail = 0xDC00 + ((cp - 0x10000) & 0x3FF);
    } else {
        lead = cp;
        trail = 0;
    }
}

std::wstring numberText(double value)
{
    // "%f" in the "C" locale; large magnitudes are written out in full.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::wstring(buffer, result.ptr);
}

bool droppedControl(wchar_t c)
{
    const auto cp = static_cast<std::uint32_t>(c);
    return cp < 32 || (cp >= 127 && cp <= 159);
}

void serializeString(const std::wstring& text, std::wstring& out)
{
    out += L'"';
    for (const wchar_t c : text) {
        switch (c) {
        case L'\b': out += L"\\b"; break;
        case L'\t': out += L"\\t"; break;
        case L'\n': out += L"\\n"; break;
        case L'\f': out += L"\\f"; break;
        case L'\r': out += L"\\r"; break;
        case L'"': out += L"\\\""; break;
        case L'/': out += L"\\/"; break;
        case L'\\': out += L"\\\\"; break;
        default:
            if (!droppedControl(c))
                out += c;
        }
    }
    out += L'"';
}

void serializeValue(const JsonValue& value, std::wstring& out)
{
    switch (value.type()) {
    case JsonValue::Null: out += L"null"; break;
    case JsonValue::Boolean: out += value.getBoolean() ? L"true" : L"false"; break;
    case JsonValue::Number:
        // Infinity and NaN have no JSON form; null keeps the text readable.
        out += std::isfinite(value.getNumber()) ? numberText(value.getNumber()) : L"null";
        break;
    case JsonValue::String: serializeString(value.getString(), out); break;
    case JsonValue::Array: {
        out += L'[';
        bool first = true;
        for (const JsonValue& element : value.getArray()) {
            if (!first)
                out += L',';
            first = false;
            serializeValue(element, out);
        }
        out += L']';
        break;
    }
    case JsonValue::Object: {
        out += L'{';
        bool first = true;
        for (const auto& [key, member] : value.getObject()) {
            if (!first)
                out += L',';
            first = false;
            serializeString(key, out);
            out += L':';
            serializeValue(member, out);
        }
        out += L'}';
        break;
    }
    }
}

[[noreturn]] void wrongKind()
{
    throw std::logic_error("JsonValue: value holds another kind");
}

} // namespace

bool JsonKeyLess::operator()(const std::wstring& a, const std::wstring& b) const
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        unsigned aLead, aTrail, bLead, bTrail;
        utf16Units(a[i], aLead, aTrail);
        utf16Units(b[i], bLead, bTrail);
        if (aLead != bLead)
            return aLead < bLead;
        return aTrail < bTrail;
    }
    return a.size() < b.size();
}

JsonValue::JsonValue() : number_(0.0) {}
JsonValue::JsonValue(bool value) : type_(Boolean), boolean_(value) {}
JsonValue::JsonValue(double value) : type_(Number), number_(value) {}
JsonValue::JsonValue(std::wstring value) : type_(String), string_(new std::wstring(std::move(value))) {}
JsonValue::JsonValue(const wchar_t* value) : JsonValue(std::wstring(value)) {}
JsonValue::JsonValue(ArrayType value) : type_(Array), array_(new ArrayType(std::move(value))) {}
JsonValue::JsonValue(ObjectType value) : type_(Object), object_(new ObjectType(std::move(value))) {}

JsonValue::JsonValue(const JsonValue& other) : type_(Null), number_(0.0)
{
    *this = other;
}

JsonValue::JsonValue(JsonValue&& other) noexcept : type_(Null), number_(0.0)
{
    takeFrom(other);
}

void JsonValue::takeFrom(JsonValue& other) noexcept
{
    type_ = other.type_;
    switch (type_) {
    case Boolean: boolean_ = other.boolean_; break;
    case Number: number_ = other.number_; break;
    case String: string_ = other.string_; break;
    case Array: array_ = other.array_; break;
    case Object: object_ = other.object_; break;
    default: number_ = 0.0; break;
    }
    other.type_ = Null;
    other.number_ = 0.0;
}

JsonValue& JsonValue::operator=(const JsonValue& other)
{
    if (this == &other)
        return *this;
    JsonValue copy;
    switch (other.type_) {
    case Null: break;
    case Boolean: copy = JsonValue(other.boolean_); break;
    case Number: copy = JsonValue(other.number_); break;
    case String: copy = JsonValue(*other.string_); break;
    case Array: copy = JsonValue(*other.array_); break;
    case Object: copy = JsonValue(*other.object_); break;
    }
    return *this = std::move(copy);
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept
{
    if (this == &other)
        return *this;
    // other may live inside this value: detach it before freeing the payload.
    JsonValue moved;
    moved.takeFrom(other);
    reset();
    takeFrom(moved);
    return *this;
}

JsonValue::~JsonValue()
{
    reset();
}

void JsonValue::reset() noexcept
{
    switch (type_) {
    case String: delete string_; break;
    case Array: delete array_; break;
    case Object: delete object_; break;
    default: break;
    }
    type_ = Null;
    number_ = 0.0;
}

bool JsonValue::getBoolean() const
{
    if (type_ != Boolean)
        wrongKind();
    return boolean_;
}

double JsonValue::getNumber() const
{
    if (type_ != Number)
        wrongKind();
    return number_;
}

const std::wstring& JsonValue::getString() const
{
    if (type_ != String)
        wrongKind();
    return *string_;
}

const JsonValue::ArrayType& JsonValue::getArray() const
{
    if (type_ != Array)
        wrongKind();
    return *array_;
}

JsonValue::ArrayType& JsonValue::getArray()
{
    if (type_ != Array)
        wrongKind();
    return *array_;
}

const JsonValue::ObjectType& JsonValue::getObject() const
{
    if (type_ != Object)
        wrongKind();
    return *object_;
}

JsonValue::ObjectType& JsonValue::getObject()
{
    if (type_ != Object)
        wrongKind();
    return *object_;
}

std::wstring JsonValue::parse(std::wstring_view input)
{
    JsonParser parser(input);
    return parser.parse(*this);
}

std::wstring JsonValue::serialize() const
{
    std::wstring out;
    serializeValue(*this, out);
    return out;
}

std::wstring JsonValue::toText() const
{
    switch (type_) {
    case Boolean: return boolean_ ? L"true" : L"false";
    case Number: return numberText(number_);
    case String: return *string_;
    case Array: return L"array";
    case Object: return L"object";
    default: return L"null";
    }
}
