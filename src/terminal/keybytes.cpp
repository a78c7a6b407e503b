/*
 * Maps a typed key and its text to the bytes written to the port.
 */
#include "terminal/keybytes.h"
#include <Qt>

QByteArray KeyToBytes(int key, const QString& text)
{
    switch (key) {
    case Qt::Key_Backspace:
        return QByteArray(1, char(127));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QByteArray(1, char(13));
    case Qt::Key_Escape:
        return QByteArray(1, char(27));
    case Qt::Key_Tab:
        return QByteArray(1, char(9));
    default:
        break;
    }
    // A key whose text is character 8 is sent as 127, like Backspace.
    if (text.size() == 1 && text[0] == QChar(8))
        return QByteArray(1, char(127));
    return text.toUtf8();
}
