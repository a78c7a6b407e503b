#include "mframe/controls/skinimages.h"

#include "common/storedpath.h"

#include <QHash>
#include <QImageReader>
#include <QtGlobal>

namespace SkinImages {

namespace {

// Far more than any button, divider or toolbar face needs (faces are
// stretched sideways, so they may be wide). A bigger image would only cost
// start-up time and memory.
constexpr int kMaxWidth = 2048;
constexpr int kMaxHeight = 256;

QImage Read(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size(); // from the header: nothing is decoded yet
    if (size.width() > kMaxWidth || size.height() > kMaxHeight) {
        qWarning("Skin image %s is %dx%d pixels, larger than %dx%d: not used", qUtf8Printable(path), size.width(),
                 size.height(), kMaxWidth, kMaxHeight);
        return QImage();
    }
    return reader.read();
}

} // namespace

QImage Load(const QString& path)
{
    // Widgets are painted on the UI thread only, so the cache needs no lock.
    // Each image is read once, and so is each folder listing that matches
    // a stored name to the disk's letter case ("\image\11.png" in "Image"):
    // the toolbar's sixteen images list the same two folders.
    static QHash<QString, QImage> cache;
    static StoredPath::Resolver folders;
    auto it = cache.constFind(path);
    if (it == cache.constEnd())
        it = cache.insert(path, Read(folders.Resolve(path)));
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
