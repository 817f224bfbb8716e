#pragma once

#include <cstdarg>
#include <string>

#include <numerix/ELogLevel.h>
#include <numerix/NumerixExport.h>

// The process logger. Formats are wide printf formats in the convention of the
// texts written against it: %s is a wide string, %S and %hs narrow ones, %ld a
// 32-bit integer and %I64d a 64-bit one. Numbers are always written in the
// "C" locale.
class NUMERIX_EXPORT LoggerI {
public:
    virtual ~LoggerI();

    // Whether tracing is switched on for a qualified function name such as
    // "Facetta::PolyHedron::flipTriangleEdge".
    virtual bool isEnabled(const char* qualifiedName) const = 0;
    virtual bool isEnabled(const wchar_t* qualifiedName) const = 0;

    virtual void setLogLevel(ELogLevel level) = 0;
    virtual ELogLevel getLogLevel() const = 0;

    // One whole line at a level; the line end is added. Returns the number of
    // characters written, 0 when the level filters the line out.
    virtual int vprintLine(int level, const wchar_t* format, va_list args) = 0;
    // A fragment without line end; it is completed by the next line this
    // thread writes, so fragments of different threads never mix.
    virtual int vprint(int level, const wchar_t* format, va_list args) = 0;

    int printLine(int level, const wchar_t* format, ...);
    int print(int level, const wchar_t* format, ...);

    bool isEnabled(const std::string& qualifiedName) const { return isEnabled(qualifiedName.c_str()); }
    bool isEnabled(const std::wstring& qualifiedName) const { return isEnabled(qualifiedName.c_str()); }
};

// The process logger; the name is not used (callers pass null). Never fails.
NUMERIX_EXPORT LoggerI& GetLogger(const char* name = nullptr);
