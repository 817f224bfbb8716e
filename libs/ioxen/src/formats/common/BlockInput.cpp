#include "formats/common/BlockInput.h"

#include <algorithm>
#include <cstring>
#include <istream>

namespace Ioxen {

bool BlockInput::ensure(std::size_t count) {
    while (m_size - m_at < count) {
        if (m_ended) return false;
        if (m_at > 0) {
            std::memmove(m_buffer.data(), m_buffer.data() + m_at, m_size - m_at);
            m_size -= m_at;
            m_at = 0;
        }
        if (m_buffer.size() - m_size < count) m_buffer.resize(m_size + std::max(count, kBlock));
        m_in.read(m_buffer.data() + m_size, static_cast<std::streamsize>(m_buffer.size() - m_size));
        const std::streamsize got = m_in.gcount();
        if (got <= 0) {
            m_ended = true;
            return false;
        }
        m_size += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace Ioxen
