#pragma once

#include <string>
#include <vector>

// The error-list rows "id;description;status" as a JSON array of objects with
// the members "id", "description" and "status". The texts are encoded as JSON
// strings, so no row can change the array's shape or the page's script.
class ErrorListJson {
public:
    static std::string build(const std::vector<std::string>& rows);
};
