#pragma once

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace Ioxen {

// The bytes of a stream through a block buffer that refills on demand, so
// that a reader looks at many bytes at a time without a stream call each.
class BlockInput {
public:
    static constexpr std::size_t kBlock = std::size_t(1) << 20;

    explicit BlockInput(std::istream& in) : m_in(in), m_buffer(kBlock) {}

    // Makes at least count bytes available from the read position (the
    // buffer grows for a count beyond a block); false when the data ends
    // first. Pointers into the buffer do not outlive the call.
    bool ensure(std::size_t count);

    std::size_t available() const { return m_size - m_at; }
    const char* current() const { return m_buffer.data() + m_at; }
    const char* limit() const { return m_buffer.data() + m_size; }
    void consume(std::size_t count) { m_at += count; }

    // The next byte (0 to 255), or -1 when the data has ended.
    int get() { return m_at < m_size || ensure(1) ? static_cast<unsigned char>(m_buffer[m_at++]) : -1; }
    int peek() { return m_at < m_size || ensure(1) ? static_cast<unsigned char>(m_buffer[m_at]) : -1; }

private:
    std::istream& m_in;
    std::vector<char> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_size = 0;
    bool m_ended = false;
};

} // namespace Ioxen
