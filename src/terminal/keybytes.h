#pragma once
#include <QByteArray>
#include <QString>

// The bytes a typed key sends to the port: Backspace as 127, Enter as 13,
// Esc as 27, Tab as 9, any other key its text in UTF-8 (control characters
// included); nothing for keys without text. Local echo is left to the
// device.
QByteArray KeyToBytes(int key, const QString& text);
