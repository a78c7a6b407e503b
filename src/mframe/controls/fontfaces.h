#pragma once
#include <QString>

// The window's texts name faces of the desktop it was first drawn on
// ("Segoe UI", "Arial", "Fixedsys", ...). A face that is not installed costs
// a search of every installed font at its first use, and the window uses
// five such faces before it shows. Each named face stands for the first
// installed family of its row, found once in the font database's list.
namespace FontFaces {

// The family to ask for in place of `face`: the face itself where it is
// installed, else the first installed family of its row, else `face` (the
// font matching then chooses as before).
QString Installed(const QString& face);

} // namespace FontFaces
