#include "formats/obj/ObjTextReader.h"

namespace Ioxen {

namespace {

// White space as the "C" locale classifies it.
bool isSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

} // namespace

int ObjTextReader::get() {
    if (m_pushed != kEnd) {
        const int c = m_pushed;
        m_pushed = kEnd;
        return c;
    }
    const int c = m_input.get();
    if (c == kEnd) return kEnd;
    if (c == '\r') {
        // A lone CR stays what it is.
        if (m_input.peek() != '\n') return '\r';
        m_input.consume(1);
        return '\n';
    }
    if (c != '\\') return c;
    // A backslash ending a line continues it on the next one.
    if (m_input.peek() == '\n') {
        m_input.consume(1);
        return ' ';
    }
    if (m_input.ensure(2) && m_input.current()[0] == '\r' && m_input.current()[1] == '\n') {
        m_input.consume(2);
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
