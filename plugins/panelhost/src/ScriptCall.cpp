#include "ScriptCall.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QVariantMap>

QString ScriptCall::wrapperScript(const QString& name, const QStringList& arguments)
{
    QJsonArray call;
    call.append(name);
    call.append(QJsonArray::fromStringList(arguments));
    const QString encoded = QString::fromUtf8(QJsonDocument(call).toJson(QJsonDocument::Compact));
    return QStringLiteral(
               "(function(c){var f=window[c[0]];"
               "if(typeof f!=='function')return {found:false};"
               "try{var r=f.apply(window,c[1]);"
               "return {found:true,value:(r===undefined||r===null)?'':String(r)};}"
               "catch(e){return {found:true,error:String(e)};}})(%1)")
        .arg(encoded);
}

ScriptCall::Outcome ScriptCall::readResult(const QVariant& result)
{
    Outcome outcome;
    const QVariantMap map = result.toMap();
    if (!map.value(QStringLiteral("found")).toBool()) {
        outcome.error = QStringLiteral("JSCall Error:\nUnknown name.");
        return outcome;
    }
    outcome.found = true;
    if (map.contains(QStringLiteral("error")))
        outcome.error = QStringLiteral("JSCall Error:\n") + map.value(QStringLiteral("error")).toString();
    else
        outcome.value = map.value(QStringLiteral("value")).toString();
    return outcome;
}
