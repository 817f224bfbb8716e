#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "formats/common/BlockInput.h"

namespace Ioxen {

struct PlyElementS;

// The values of one body row in file order (a list gives its count, then its
// items). Text rows keep their words and convert on demand, as atof or atoi
// would; binary rows hold converted values.
class PlyRow {
public:
    std::size_t size() const { return m_text ? m_words.size() : m_slots.size(); }
    // The value as a real number (atof of a word).
    double real(std::size_t i) const;
    // The value as a 32-bit integer (atoi of a word; a real value is cut
    // towards zero and saturates).
    std::int32_t integer(std::size_t i) const;

private:
    friend class PlyBodyReader;
    struct Word {
        const char* begin;
        const char* end;
    };
    struct Slot {
        double real;
        std::int64_t integer;
        bool isInteger;
    };
    bool m_text = true;
    std::vector<Word> m_words;
    std::vector<Slot> m_slots;
};

// Reads the body of a PLY file after its header through a block buffer.
class PlyBodyReader {
public:
    PlyBodyReader(std::istream& in, bool bigEndian);

    // Bytes from the current position to the end of the data.
    long long remaining() const { return m_remaining; }

    // Text: the words of the next line (split at " ,\t\r"). 0 a line with
    // words, 1 a line without words, 3 the data has ended, -105 a line
    // longer than 1023 characters. The words stay valid until the next call.
    int readLine(PlyRow& row);
    // Binary: one row of the element. 0; -105 the data ended inside the row,
    // a list count below zero, or a list of more than 1024 bytes.
    int readRow(const PlyElementS& element, PlyRow& row);
    // Binary: passes over bytes; false when the data ends first.
    bool skip(long long bytes);

private:
    bool readValue(std::int32_t type, std::int32_t size, PlyRow& row);

    BlockInput m_input;
    bool m_bigEndian;
    long long m_remaining = 0;
};

} // namespace Ioxen
