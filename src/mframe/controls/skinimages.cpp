#include "mframe/controls/skinimages.h"

#include "common/storedpath.h"

#include <QHash>

namespace SkinImages {

QImage Load(const QString& path)
{
    // Widgets are painted on the UI thread only, so the cache needs no lock.
    static QHash<QString, QImage> cache;
    auto it = cache.constFind(path);
    if (it == cache.constEnd())
        it = cache.insert(path, QImage(StoredPath::Resolve(path)));
    return *it;
}

QImage Load(const QString& folder, const QString& stored)
{
    return Load(folder + QLatin1Char('/') + StoredPath::ToNative(stored));
}

QString DisabledVariant(const QString& path)
{
    static const QLatin1String extension(".png");
    if (!path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    QString disabled = path;
    disabled.insert(path.size() - extension.size(), QLatin1Char('_'));
    return disabled;
}

} // namespace SkinImages
