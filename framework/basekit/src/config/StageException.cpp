#include <basekit/StageException.h>

StageException::StageException(std::string message) : message_(std::move(message)) {}

const char* StageException::what() const noexcept
{
    return message_.c_str();
}
