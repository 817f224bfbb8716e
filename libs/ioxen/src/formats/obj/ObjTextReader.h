#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "formats/common/BlockInput.h"

namespace Ioxen {

// Words and lines of an OBJ file through a block buffer. A CR LF pair reads
// as one line feed, as a text stream would give it, and a backslash at the
// end of a line joins the next line to it.
class ObjTextReader {
public:
    // Longest word kept; the rest of a longer word is read over.
    static constexpr std::size_t kMaxWord = 1023;

    explicit ObjTextReader(std::istream& in) : m_input(in) {}

    // The next word between white space; the white space after it is not
    // read. False when the data ended before a word.
    bool nextWord(std::string& word);
    // The rest of the current line without its line end, which is read over.
    void restOfLine(std::string& line);
    void skipLine();

private:
    static constexpr int kEnd = -1;

    // The next character with line ends and continuations translated.
    int get();
    void unget(int c) { m_pushed = c; }

    BlockInput m_input;
    int m_pushed = kEnd;
};

} // namespace Ioxen
