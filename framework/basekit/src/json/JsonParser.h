#pragma once

#include <basekit/JsonValue.h>

#include <string>
#include <string_view>

// Recursive-descent reader of the configuration JSON dialect: wide text, a
// character source with one character of push-back and a line counter.
class JsonParser {
public:
    explicit JsonParser(std::wstring_view input) : input_(input) {}

    // Parses one value into out; returns an empty text or the error text.
    std::wstring parse(JsonValue& out);

private:
    static constexpr int kEnd = -1;

    int get();
    void unget();
    void skipSpace();
    bool parseValue(JsonValue& out, int depth);
    bool parseString(std::wstring& out);
    bool parseNumber(JsonValue& out);
    bool parseLiteral(const wchar_t* word);
    bool parseArray(JsonValue& out, int depth);
    bool parseObject(JsonValue& out, int depth);
    bool fail();
    std::wstring errorText() const;

    std::wstring_view input_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::size_t errorPos_ = 0;
};
