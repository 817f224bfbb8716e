#pragma once

#include <QString>

// The dialogs' filter text "description|pattern|...||" as the file dialog's
// name filters "description (pattern pattern)" joined with ";;".
class FileFilter {
public:
    static QString toNameFilters(const QString& filter);
};
