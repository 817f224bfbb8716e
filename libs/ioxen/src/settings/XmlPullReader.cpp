#include "settings/XmlPullReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <libxml/xmlreader.h>

#include <platform/TextConversion.h>

namespace Ioxen {

struct XmlPullReader::State {
    int fd = -1;
    xmlTextReaderPtr reader = nullptr;
};

namespace {

void keepQuiet(void*, xmlErrorPtr) {}

std::wstring wide(const xmlChar* text) {
    return text ? Platform::fromUtf8(reinterpret_cast<const char*>(text)) : std::wstring();
}

} // namespace

XmlPullReader::XmlPullReader() : m_state(new State) {}

XmlPullReader::~XmlPullReader() {
    if (m_state->reader) xmlFreeTextReader(m_state->reader);
    if (m_state->fd >= 0) ::close(m_state->fd);
    delete m_state;
}

XmlPullReader::OpenResult XmlPullReader::open(const std::string& path) {
    m_state->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_state->fd < 0) return OpenResult::FileNotOpened;
    // No network, no external entities, no entity expansion.
    m_state->reader = xmlReaderForFd(m_state->fd, path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!m_state->reader) return OpenResult::ReaderNotMade;
    xmlTextReaderSetStructuredErrorHandler(m_state->reader, keepQuiet, nullptr);
    return OpenResult::Opened;
}

XmlPullReader::Node XmlPullReader::next() {
    if (!m_state->reader) return Node::Error;
    const int result = xmlTextReaderRead(m_state->reader);
    if (result == 0) return Node::End;
    if (result < 0) return Node::Error;
    switch (xmlTextReaderNodeType(m_state->reader)) {
    case XML_READER_TYPE_ELEMENT: return Node::Element;
    case XML_READER_TYPE_END_ELEMENT: return Node::EndElement;
    case XML_READER_TYPE_DOCUMENT_TYPE:
    case XML_READER_TYPE_ENTITY_REFERENCE:
        return Node::Error;
    default: return Node::Other;
    }
}

std::wstring XmlPullReader::name() const {
    return m_state->reader ? wide(xmlTextReaderConstName(m_state->reader)) : std::wstring();
}

bool XmlPullReader::isEmptyElement() const {
    return m_state->reader && xmlTextReaderIsEmptyElement(m_state->reader) == 1;
}

std::optional<std::wstring> XmlPullReader::attribute(const char* name) const {
    if (!m_state->reader) return std::nullopt;
    xmlChar* value = xmlTextReaderGetAttribute(m_state->reader, reinterpret_cast<const xmlChar*>(name));
    if (!value) return std::nullopt;
    std::wstring text = wide(value);
    xmlFree(value);
    return text;
}

} // namespace Ioxen
