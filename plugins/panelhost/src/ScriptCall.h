#pragma once

// One call of a page's script function by name. The function name and the
// text arguments travel JSON-encoded inside one fixed wrapper, so no page
// text is ever spliced into script source.

#include <QString>
#include <QStringList>
#include <QVariant>

class ScriptCall {
public:
    // Script text that calls window[name](arguments...) and evaluates to an
    // object: {found: false} when the page has no such function, else
    // {found: true, value: <the result as text, "" for none>} or
    // {found: true, error: <text>} when the function threw.
    static QString wrapperScript(const QString& name, const QStringList& arguments);

    struct Outcome {
        bool found = false;
        QString value;
        // "JSCall Error:\n" followed by what failed; empty when it worked.
        QString error;
    };
    // Reads the wrapper's evaluation result.
    static Outcome readResult(const QVariant& result);
};
