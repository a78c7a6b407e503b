#pragma once
#include <QList>
#include <QString>

// What the page layer takes from a page file: its script elements in order,
// its input elements and the body's onload. Nothing else of HTML matters to
// the script pages.
struct PageScript {
    QString text;      // inline text (empty when src is set)
    QString src;       // the src attribute as written
    bool hasSrc = false;
    int line = 1;      // page line where the element's text starts
};

struct PageInput {
    QString id;        // id, else name
    QString value;
    bool hasValue = false;
};

struct PageDocument {
    QList<PageScript> scripts;
    QList<PageInput> inputs;
    QString onload;
};

namespace PageParser {

PageDocument Parse(const QString& html);

// The file a script src names: local files only. A URL (scheme:...) or a
// source holding '"', '<' or '>' gives an empty text. Relative sources are
// taken from the page's folder; stored paths are resolved as everywhere.
QString ResolveScriptSource(const QString& src, const QString& pageFolder);

} // namespace PageParser
