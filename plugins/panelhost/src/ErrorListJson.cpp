#include "ErrorListJson.h"

#include <basekit/CommonUtility.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// One JSON string literal, quotes included.
std::string encoded(const std::string& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{QString::fromStdString(text)}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2).toStdString();
}

} // namespace

std::string ErrorListJson::build(const std::vector<std::string>& rows)
{
    std::string json = "[";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> parts = split(rows[r], ';');
        auto part = [&parts](std::size_t i) { return encoded(i < parts.size() ? parts[i] : std::string()); };
        if (r > 0)
            json += ',';
        json += "{\"id\":" + part(0) + ",\"description\":" + part(1) + ",\"status\":" + part(2) + "}";
    }
    return json + "]";
}
