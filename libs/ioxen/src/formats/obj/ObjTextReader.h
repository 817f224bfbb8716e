#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace Ioxen {

// Words and lines of an OBJ file through a block buffer. A CR LF pair reads
// as one line feed, as a text stream would give it, and a backslash at the
// end of a line joins the next line to it.
class ObjTextReader {
public:
    // Longest word kept; the rest of a longer word is read over.
    static constexpr std::size_t kMaxWord = 1023;

    explicit ObjTextReader(std::istream& in) : m_in(in), m_buffer(1 << 20) {}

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
    // At least count bytes in the buffer unless the data ends first.
    bool ensure(std::size_t count);

    std::istream& m_in;
    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_size = 0;
    int m_pushed = kEnd;
};

} // namespace Ioxen
