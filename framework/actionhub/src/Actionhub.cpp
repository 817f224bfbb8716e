#include <actionhub/Actionhub.h>

const std::string& Actionhub::getName()
{
    return name;
}
