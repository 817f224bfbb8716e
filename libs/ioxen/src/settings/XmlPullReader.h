#pragma once

#include <optional>
#include <string>

namespace Ioxen {

// A pull reader over an XML file, node by node (libxml2's text reader).
// Document type declarations are refused: a document that has one ends
// with an error at that point. Diagnostics are kept, not printed.
class XmlPullReader {
public:
    enum class Node { Element, EndElement, Other, End, Error };
    enum class OpenResult { Opened, FileNotOpened, ReaderNotMade };

    XmlPullReader();
    ~XmlPullReader();
    XmlPullReader(const XmlPullReader&) = delete;
    XmlPullReader& operator=(const XmlPullReader&) = delete;

    OpenResult open(const std::string& path);
    Node next();
    // Of the current element or end tag.
    std::wstring name() const;
    bool isEmptyElement() const;
    // An attribute of the current element; none when it is absent.
    std::optional<std::wstring> attribute(const char* name) const;

private:
    struct State;
    State* m_state;
};

} // namespace Ioxen
