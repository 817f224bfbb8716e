#include "formats/ply/PlyBodyReader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <string>

#include <ioxen/EIoxenReturn.h>

#include "formats/common/ReaderFile.h"
#include "formats/ply/CDAOPlyAdapter.h"
#include "text/CLocale.h"

namespace Ioxen {

namespace {

constexpr std::size_t kLongestLine = 1023;
constexpr std::int64_t kLongestList = 1024;

bool separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r' || c == '\0'; }

std::int32_t saturate(double value) {
    if (!(value == value)) return 0;
    if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

} // namespace

double PlyRow::real(std::size_t i) const {
    if (!m_text) {
        const Slot& s = m_slots[i];
        return s.isInteger ? static_cast<double>(s.integer) : s.real;
    }
    const char* first = m_words[i].begin;
    const char* last = m_words[i].end;
    if (first != last && *first == '+') ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error == std::errc() && end != first) return value;
    // What from_chars leaves (hexadecimal, out of range) goes to the C library.
    char text[kLongestLine + 1];
    const std::size_t n = static_cast<std::size_t>(m_words[i].end - m_words[i].begin);
    std::memcpy(text, m_words[i].begin, n);
    text[n] = '\0';
    return ::strtod_l(text, nullptr, cLocale());
}

std::int32_t PlyRow::integer(std::size_t i) const {
    if (!m_text) {
        const Slot& s = m_slots[i];
        return s.isInteger ? static_cast<std::int32_t>(static_cast<std::uint32_t>(s.integer)) : saturate(s.real);
    }
    const char* first = m_words[i].begin;
    const char* last = m_words[i].end;
    if (first != last && *first == '+') ++first;
    long long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    (void)end;
    if (error == std::errc::result_out_of_range)
        return *first == '-' ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
    if (error != std::errc()) return 0;
    return saturate(static_cast<double>(value));
}

PlyBodyReader::PlyBodyReader(std::istream& in, bool bigEndian) : m_input(in), m_bigEndian(bigEndian) {
    if (const std::streamoff bytes = ReaderFile::remaining(in); bytes >= 0) m_remaining = static_cast<long long>(bytes);
    in.clear();
}

int PlyBodyReader::readLine(PlyRow& row) {
    row.m_text = true;
    row.m_words.clear();
    // The line must lie whole in the buffer; it is never longer than the
    // limit plus its line feed.
    const char* nl = nullptr;
    for (std::size_t scanned = 0;;) {
        nl = static_cast<const char*>(std::memchr(m_input.current() + scanned, '\n', m_input.available() - scanned));
        if (nl) break;
        scanned = m_input.available();
        if (scanned > kLongestLine) return eIoxenNotRecognised;
        if (!m_input.ensure(scanned + 1)) break;
    }
    const char* begin = m_input.current();
    const char* end = nl ? nl : m_input.limit();
    if (!nl && begin == end) return eIoxenDataShort;
    if (static_cast<std::size_t>(end - begin) > kLongestLine) return eIoxenNotRecognised;
    const std::size_t consumed = static_cast<std::size_t>(end - begin) + (nl ? 1 : 0);
    m_input.consume(consumed);
    m_remaining -= static_cast<long long>(consumed);
    for (const char* p = begin; p < end;) {
        while (p < end && separator(*p)) ++p;
        if (p == end) break;
        const char* start = p;
        while (p < end && !separator(*p)) ++p;
        row.m_words.push_back({start, p});
    }
    return row.m_words.empty() ? 1 : 0;
}

bool PlyBodyReader::skip(long long bytes) {
    while (bytes > 0) {
        if (m_input.available() == 0 && !m_input.ensure(1)) return false;
        const std::size_t step =
            static_cast<std::size_t>(std::min<long long>(bytes, static_cast<long long>(m_input.available())));
        m_input.consume(step);
        m_remaining -= static_cast<long long>(step);
        bytes -= static_cast<long long>(step);
    }
    return true;
}

bool PlyBodyReader::readValue(std::int32_t type, std::int32_t size, PlyRow& row) {
    const std::size_t n = static_cast<std::size_t>(size);
    if (m_input.available() < n && !m_input.ensure(n)) return false;
    unsigned char bytes[8] = {};
    const unsigned char* from = reinterpret_cast<const unsigned char*>(m_input.current());
    // Values are assembled in little-endian order, then read on the host.
    const bool reverse = m_bigEndian != (std::endian::native == std::endian::big);
    if (reverse)
        for (std::size_t k = 0; k < n; ++k) bytes[k] = from[n - 1 - k];
    else
        std::memcpy(bytes, from, n);
    if constexpr (std::endian::native == std::endian::big) std::reverse(bytes, bytes + 8);
    m_input.consume(n);
    m_remaining -= static_cast<long long>(n);
    PlyRow::Slot slot{0.0, 0, true};
    switch (type) {
    case 0: slot.integer = static_cast<std::int8_t>(bytes[0]); break;
    case 1: slot.integer = bytes[0]; break;
    case 2: {
        std::int16_t v;
        std::memcpy(&v, bytes, 2);
        slot.integer = v;
        break;
    }
    case 3: {
        std::uint16_t v;
        std::memcpy(&v, bytes, 2);
        slot.integer = v;
        break;
    }
    case 4: {
        std::int32_t v;
        std::memcpy(&v, bytes, 4);
        slot.integer = v;
        break;
    }
    case 5: {
        std::uint32_t v;
        std::memcpy(&v, bytes, 4);
        slot.integer = v;
        break;
    }
    case 6: {
        float f;
        std::memcpy(&f, bytes, 4);
        slot.real = f;
        slot.isInteger = false;
        break;
    }
    default: {
        double d;
        std::memcpy(&d, bytes, 8);
        slot.real = d;
        slot.isInteger = false;
        break;
    }
    }
    row.m_slots.push_back(slot);
    return true;
}

int PlyBodyReader::readRow(const PlyElementS& element, PlyRow& row) {
    row.m_text = false;
    row.m_slots.clear();
    // One refill for the whole row where the data allows: a row is never
    // longer than its scalars and its lists at their largest.
    std::size_t longest = 0;
    for (const PlyPropertyS& property : element.properties)
        longest += property.isList ? static_cast<std::size_t>(property.countSize) + kLongestList
                                   : static_cast<std::size_t>(property.size);
    if (longest <= BlockInput::kBlock / 2 && m_input.available() < longest) m_input.ensure(longest);
    for (const PlyPropertyS& property : element.properties) {
        if (property.type < 0 || property.type > 7 || property.size < 1 || property.size > 8)
            return eIoxenStepFailed;
        if (!property.isList) {
            if (!readValue(property.type, property.size, row)) return eIoxenNotRecognised;
            continue;
        }
        if (property.countType < 0 || property.countType > 7 || property.countSize < 1 || property.countSize > 8)
            return eIoxenStepFailed;
        if (!readValue(property.countType, property.countSize, row)) return eIoxenNotRecognised;
        const PlyRow::Slot& c = row.m_slots.back();
        const double count = c.isInteger ? static_cast<double>(c.integer) : std::trunc(c.real);
        if (!(count >= 0) || count * property.size > static_cast<double>(kLongestList)) return eIoxenNotRecognised;
        const std::int64_t items = static_cast<std::int64_t>(count);
        // The count slot keeps the number of items that follow.
        row.m_slots.back() = PlyRow::Slot{static_cast<double>(items), items, true};
        for (std::int64_t k = 0; k < items; ++k)
            if (!readValue(property.type, property.size, row)) return eIoxenNotRecognised;
    }
    return 0;
}

} // namespace Ioxen
