#include "fontfaces.h"

#include <QFontDatabase>
#include <QHash>
#include <QSet>
#include <array>

namespace {

struct FaceRow {
    const char* face;
    std::array<const char*, 3> standIns; // in order of preference
};

// The stand-ins are the families the font matching chose for these faces on
// a Debian desktop without them.
const FaceRow kRows[] = {
    {"Fixedsys", {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}},
    {"Courier New", {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono"}},
    {"Arial", {"Liberation Sans", "Arimo", "Nimbus Sans"}},
    {"Segoe UI", {"DejaVu Sans", "Noto Sans", "Liberation Sans"}},
    {"맑은고딕", {"DejaVu Sans", "Noto Sans", "Liberation Sans"}},
};

QHash<QString, QString> ResolveRows()
{
    QSet<QString> installed;
    for (QString family : QFontDatabase::families()) {
        // A family offered by several foundries is listed as "Name [foundry]".
        const qsizetype bracket = family.indexOf(QLatin1String(" ["));
        if (bracket > 0)
            family.truncate(bracket);
        installed.insert(family.toCaseFolded());
    }
    QHash<QString, QString> chosen;
    for (const FaceRow& row : kRows) {
        const QString face = QString::fromUtf8(row.face);
        if (installed.contains(face.toCaseFolded()))
            continue;
        for (const char* standIn : row.standIns) {
            const QString family = QString::fromUtf8(standIn);
            if (installed.contains(family.toCaseFolded())) {
                chosen.insert(face, family);
                break;
            }
        }
    }
    return chosen;
}

} // namespace

QString FontFaces::Installed(const QString& face)
{
    static const QHash<QString, QString> chosen = ResolveRows();
    return chosen.value(face, face);
}
