#include <numerix/LogCapture.h>

#include <numerix/LoggerI.h>

namespace Numerix {

LogCapture::LogCapture(const char* tracePatterns, int level)
    : m_previousLevel(GetLogger().getLogLevel()),
      m_patternsReplaced(tracePatterns != nullptr),
      m_levelReplaced(level >= 0) {
    if (m_patternsReplaced) {
        m_previousPatterns = LogControl::getTracePatterns();
        LogControl::setTracePatterns(tracePatterns);
    }
    if (m_levelReplaced) GetLogger().setLogLevel(static_cast<ELogLevel>(level));
    m_previousSink = LogControl::setSink([this](int lineLevel, const std::wstring& text) {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(Line{lineLevel, text});
    });
}

LogCapture::~LogCapture() {
    LogControl::flush();
    LogControl::setSink(std::move(m_previousSink));
    if (m_patternsReplaced) LogControl::setTracePatterns(m_previousPatterns);
    if (m_levelReplaced) GetLogger().setLogLevel(static_cast<ELogLevel>(m_previousLevel));
}

std::vector<LogCapture::Line> LogCapture::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::wstring> LogCapture::texts() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::wstring> out;
    out.reserve(m_lines.size());
    for (const Line& l : m_lines) out.push_back(l.text);
    return out;
}

bool LogCapture::contains(const std::wstring& text) const {
    std::lock_guard lock(m_mutex);
    for (const Line& l : m_lines)
        if (l.text.find(text) != std::wstring::npos) return true;
    return false;
}

void LogCapture::clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

} // namespace Numerix
