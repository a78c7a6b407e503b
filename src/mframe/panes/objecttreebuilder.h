#pragma once
#include "objectdb/viewnode.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The object tree of one captured screen, built from the focused window's
// name and its view dump without touching any widget, so it can be built
// off the window's thread and put into the tree in one go.
struct ObjectTree {
    // Where a shown node goes in the tree.
    enum : int { UnderActivity = -1, TopLevel = -2 };
    struct Placement {
        int node;   // index into nodes
        int parent; // index into nodes, or UnderActivity / TopLevel
    };

    QString root;     // the model name
    QString package;
    QString activity;
    int screenWidth = 0;
    int screenHeight = 0;
    QList<ViewNode> nodes;      // every view of the dump, in dump order
    QList<Placement> shown;     // the on-screen views, level by level, in insertion order
    bool cut = false;           // the dump held more views or text than one dump may
};

namespace ObjectTreeBuilder {

// The window name split into package and activity: at the first "/", else
// at the first ":" (where an empty half takes the other's text), else both
// are the whole name. The name is trimmed first.
void SplitWindowName(const QString& name, QString& package, QString& activity);

// Image of a view in the object tree, by its class name.
int IconOf(const QString& className);

// Width and height from the agent's display-info line ("w=720,h=1280").
void ScreenSizeFrom(const QByteArray& displayInfo, int& width, int& height);

// A view that is shown and lies on the screen.
bool IsOnScreen(const ViewNode& node, int screenWidth);

// What a cut tree tells wherever it is shown or saved: where the screen was
// cut and what one screen may hold. Empty for a tree that is whole.
QString CutNotice(const ObjectTree& tree);

// Builds the tree: the dump read line by line up to "DONE" (a line whose
// depth jumps by more than one or whose class has no "@" makes no node),
// views below an off-screen or sizeless parent moved up to their nearest
// sized ancestor, and the on-screen views placed level by level. `title`,
// when not empty, names the window instead of `windowText`.
ObjectTree Build(const QString& windowText, const QByteArray& dump, const QString& title, const QString& rootText,
                 int screenWidth, int screenHeight);

} // namespace ObjectTreeBuilder
