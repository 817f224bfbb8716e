#include "formats/obj/ObjTextReader.h"

#include <cstring>

namespace Ioxen {

namespace {

// White space as the "C" locale classifies it.
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

bool ObjTextReader::ensure(std::size_t count) {
    if (m_size - m_at >= count) return true;
    if (m_at > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_at, m_size - m_at);
        m_size -= m_at;
        m_at = 0;
    }
    while (m_size < count && m_in) {
        m_in.read(m_buffer.data() + m_size, static_cast<std::streamsize>(m_buffer.size() - m_size));
        m_size += static_cast<std::size_t>(m_in.gcount());
    }
    return m_size - m_at >= count;
}

int ObjTextReader::get() {
    if (m_pushed != kEnd) {
        const int c = m_pushed;
        m_pushed = kEnd;
        return c;
    }
    if (!ensure(1)) return kEnd;
    const int c = static_cast<unsigned char>(m_buffer[m_at++]);
    if (c == '\r') {
        // A lone CR stays what it is.
        if (!ensure(1) || m_buffer[m_at] != '\n') return '\r';
        ++m_at;
        return '\n';
    }
    if (c != '\\') return c;
    // A backslash ending a line continues it on the next one.
    if (ensure(1) && m_buffer[m_at] == '\n') {
        ++m_at;
        return ' ';
    }
    if (ensure(2) && m_buffer[m_at] == '\r' && m_buffer[m_at + 1] == '\n') {
        m_at += 2;
        return ' ';
    }
    return c;
}

bool ObjTextReader::nextWord(std::string& word) {
    word.clear();
    int c = get();
    while (c != kEnd && isSpace(c)) c = get();
    if (c == kEnd) return false;
    for (; c != kEnd && !isSpace(c); c = get())
        if (word.size() < kMaxWord) word.push_back(static_cast<char>(c));
    unget(c);
    return true;
}

void ObjTextReader::restOfLine(std::string& line) {
    line.clear();
    for (int c = get(); c != kEnd && c != '\n'; c = get()) line.push_back(static_cast<char>(c));
}

void ObjTextReader::skipLine() {
    for (int c = get(); c != kEnd && c != '\n'; c = get()) {
    }
}

} // namespace Ioxen
