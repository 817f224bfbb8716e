#pragma once

#include <basekit/BasekitExport.h>
#include <basekit/JsonValue.h>

#include <cstdint>
#include <string>

// A JSON text loaded from a UTF-8 file or given as text. Line feeds of a file
// are removed before parsing, so a value cannot span lines.
class BASEKIT_EXPORT JsonDocument {
public:
    enum Status : std::int32_t { Loaded = 0, NotOpened = -1, ParseError = -2, EmptySource = -3 };

    // With sourceIsText false the source is a file path, else the JSON text.
    JsonDocument(const std::wstring& source, bool sourceIsText);

    std::int32_t status() const { return status_; }
    const JsonValue& root() const { return root_; }
    JsonValue& root() { return root_; }

private:
    std::int32_t status_ = EmptySource;
    JsonValue root_;
};
