#include "json/JsonParser.h"

#include <clocale>
#include <cwchar>
#include <locale.h>

namespace {

// Numbers are read in the "C" locale whatever the process locale says.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool isNumberChar(int c)
{
    return (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.' || c == L'e' || c == L'E';
}

} // namespace

int JsonParser::get()
{
    if (pos_ >= input_.size()) {
        ++pos_; // so that a following unget() is symmetric
        return kEnd;
    }
    const wchar_t c = input_[pos_++];
    if (c == L'\n')
        ++line_;
    return static_cast<int>(c);
}

void JsonParser::unget()
{
    if (pos_ == 0)
        return;
    --pos_;
    if (pos_ < input_.size() && input_[pos_] == L'\n')
        --line_;
}

void JsonParser::skipSpace()
{
    for (;;) {
        const int c = get();
        if (c != L' ' && c != L'\t' && c != L'\n' && c != L'\r') {
            unget();
            return;
        }
    }
}

bool JsonParser::fail()
{
    // Point at the character that broke the rule (the one just read).
    errorPos_ = pos_ > 0 ? pos_ - 1 : 0;
    return false;
}

std::wstring JsonParser::errorText() const
{
    std::wstring text = L"syntax error at line " + std::to_wstring(line_) + L" near: ";
    for (std::size_t i = errorPos_; i < input_.size() && input_[i] != L'\n'; ++i)
        text += input_[i];
    return text;
}

std::wstring JsonParser::parse(JsonValue& out)
{
    if (parseValue(out, 0))
        return {};
    return errorText();
}

bool JsonParser::parseValue(JsonValue& out, int depth)
{
    skipSpace();
    const int c = get();
    if (c == L'"') {
        std::wstring text;
        if (!parseString(text))
            return false;
        out = JsonValue(std::move(text));
        return true;
    }
    if (c == L'-' || (c >= L'0' && c <= L'9')) {
        unget();
        return parseNumber(out);
    }
    switch (c) {
    case L't':
        unget();
        if (!parseLiteral(L"true"))
            return false;
        out = JsonValue(true);
        return true;
    case L'f':
        unget();
        if (!parseLiteral(L"false"))
            return false;
        out = JsonValue(false);
        return true;
    case L'n':
        unget();
        if (!parseLiteral(L"null"))
            return false;
        out = JsonValue();
        return true;
    case L'[':
        if (depth >= JsonValue::kMaxDepth)
            return fail();
        return parseArray(out, depth + 1);
    case L'{':
        if (depth >= JsonValue::kMaxDepth)
            return fail();
        return parseObject(out, depth + 1);
    default:
        return fail();
    }
}

bool JsonParser::parseString(std::wstring& out)
{
    for (;;) {
        const int c = get();
        if (c == kEnd || c < 32)
            return fail();
        if (c == L'"')
            return true;
        if (c != L'\\') {
            out += static_cast<wchar_t>(c);
            continue;
        }
        switch (get()) {
        case L'"': out += L'"'; break;
        case L'/': out += L'/'; break;
        case L'\\': out += L'\\'; break;
        case L'b': out += L'\b'; break;
        case L'f': out += L'\f'; break;
        case L'n': out += L'\n'; break;
        case L'r': out += L'\r'; break;
        case L't': out += L'\t'; break;
        default: return fail(); // includes the four-hex-digit form
        }
    }
}

bool JsonParser::parseNumber(JsonValue& out)
{
    const std::size_t start = pos_;
    std::wstring run;
    for (int c = get(); isNumberChar(c); c = get())
        run += static_cast<wchar_t>(c);
    unget();
    wchar_t* end = nullptr;
    const double value = wcstod_l(run.c_str(), &end, cLocale());
    if (run.empty() || end != run.c_str() + run.size()) {
        errorPos_ = start;
        return false;
    }
    out = JsonValue(value);
    return true;
}

bool JsonParser::parseLiteral(const wchar_t* word)
{
    for (const wchar_t* p = word; *p; ++p) {
        if (get() != static_cast<int>(*p))
            return fail();
    }
    return true;
}

bool JsonParser::parseArray(JsonValue& out, int depth)
{
    out = JsonValue(JsonValue::ArrayType{});
    skipSpace();
    if (get() == L']')
        return true;
    unget();
    for (;;) {
        JsonValue element;
        const bool ok = parseValue(element, depth);
        out.getArray().push_back(std::move(element));
        if (!ok)
            return false;
        skipSpace();
        const int c = get();
        if (c == L']')
            return true;
        if (c != L',')
            return fail();
    }
}

bool JsonParser::parseObject(JsonValue& out, int depth)
{
    out = JsonValue(JsonValue::ObjectType{});
    skipSpace();
    int c = get();
    if (c == L'}')
        return true;
    for (;;) {
        if (c != L'"')
            return fail();
        std::wstring key;
        if (!parseString(key))
            return false;
        skipSpace();
        if (get() != L':')
            return fail();
        JsonValue member;
        const bool ok = parseValue(member, depth);
        out.getObject()[key] = std::move(member); // a repeated key: the last one wins
        if (!ok)
            return false;
        skipSpace();
        c = get();
        if (c == L'}')
            return true;
        if (c != L',')
            return fail();
        skipSpace();
        c = get();
    }
}
