#include "RibbonDescription.h"

#include <QFile>
#include <QStringList>

namespace {

bool elementKind(const QString& word, RibbonElement::Kind& kind)
{
    static const struct {
        const char* word;
        RibbonElement::Kind kind;
    } kinds[] = {{"button", RibbonElement::Kind::Button}, {"large", RibbonElement::Kind::Large},
                 {"check", RibbonElement::Kind::Check},   {"menu", RibbonElement::Kind::Menu},
                 {"item", RibbonElement::Kind::Item},     {"combo", RibbonElement::Kind::Combo},
                 {"edit", RibbonElement::Kind::Edit}};
    for (const auto& entry : kinds) {
        if (word == QLatin1String(entry.word)) {
            kind = entry.kind;
            return true;
        }
    }
    return false;
}

} // namespace

bool RibbonDescription::parse(const QString& text, RibbonDescription& out)
{
    out = RibbonDescription();
    enum class Place { None, ApplicationMenu, TabRight, Panel } place = Place::None;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const int blank = line.indexOf(QLatin1Char(' '));
        const QString word = blank < 0 ? line : line.left(blank);
        const QString rest = blank < 0 ? QString() : line.mid(blank + 1);
        QList<RibbonElement>* list = nullptr;
        if (place == Place::ApplicationMenu)
            list = &out.applicationMenu;
        else if (place == Place::TabRight)
            list = &out.tabRight;
        else if (place == Place::Panel)
            list = &out.categories.last().panels.last().elements;

        RibbonElement::Kind kind;
        if (word == QLatin1String("category")) {
            out.categories.append(RibbonCategory{rest, {}});
            place = Place::None;
        } else if (word == QLatin1String("panel")) {
            if (out.categories.isEmpty())
                return false;
            out.categories.last().panels.append(RibbonPanel{rest, {}});
            place = Place::Panel;
        } else if (word == QLatin1String("appmenu")) {
            out.applicationMenuName = rest;
            place = Place::ApplicationMenu;
        } else if (word == QLatin1String("tabright")) {
            place = Place::TabRight;
        } else if (word == QLatin1String("recent")) {
            out.recentLabel = rest;
        } else if (word == QLatin1String("quick")) {
            for (const QString& id : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                out.quickAccess.append(id.toInt());
        } else if (word == QLatin1String("bottom")) {
            const int space = rest.indexOf(QLatin1Char(' '));
            out.exitElement.id = rest.left(space).toInt();
            out.exitElement.label = space < 0 ? QString() : rest.mid(space + 1);
        } else if (word == QLatin1String("separator")) {
            if (list == nullptr)
                return false;
            RibbonElement separator;
            separator.kind = RibbonElement::Kind::Separator;
            list->append(separator);
        } else if (elementKind(word, kind)) {
            if (list == nullptr)
                return false;
            const int space = rest.indexOf(QLatin1Char(' '));
            RibbonElement element;
            element.kind = kind;
            bool ok = false;
            element.id = (space < 0 ? rest : rest.left(space)).toInt(&ok);
            if (!ok)
                return false;
            element.label = space < 0 ? QString() : rest.mid(space + 1);
            if (kind == RibbonElement::Kind::Item) {
                if (list->isEmpty() || list->last().kind != RibbonElement::Kind::Menu)
                    return false;
                list->last().items.append(element);
            } else {
                list->append(element);
            }
        } else {
            return false;
        }
    }
    return !out.categories.isEmpty();
}

bool RibbonDescription::load(const QString& path, RibbonDescription& out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return parse(QString::fromUtf8(file.readAll()), out);
}
