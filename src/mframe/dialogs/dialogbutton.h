#pragma once
#include <QPushButton>

// A named push button of a dialog that Enter in an edit does not press.
inline QPushButton* NewButton(const QString& text, const QString& name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}
