#pragma once

#include <basekit/BasekitExport.h>

#include <exception>
#include <string>

// The framework's exception: a standard exception with a narrow message.
class BASEKIT_EXPORT StageException : public std::exception {
public:
    explicit StageException(std::string message);
    const char* what() const noexcept override;

private:
    std::string message_;
};
