#pragma once
#include <QImage>
#include <QString>

// Skin and button images of the program folder's "Image" folder. Each path
// is read from disk the first time it is asked for and kept for the life of
// the program, so painting never touches the disk; a missing or unreadable
// file is kept as a null image (nothing is drawn for it), and so is an
// image far larger than a skin needs (refused with a warning in the log).
namespace SkinImages {

// `path` may use "\" or "/" and any letter case in its components: it is
// resolved against what is on disk the first time.
QImage Load(const QString& path);

// The image `stored` ("Image\sa_handler.png") below `folder`.
QImage Load(const QString& folder, const QString& stored);

// The disabled look of a button image: "_" before the ".png" extension
// ("\image\11.png" gives "\image\11_.png"; the letter case is resolved on
// disk, so "IMAGE/11_.PNG" is found too).
QString DisabledVariant(const QString& path);

} // namespace SkinImages
