#pragma once
#include <QString>

// One view of a captured view tree, as the object pane builds it from a dump
// line, and the record of one stored repository object, as the repository
// stores and returns it. Texts are empty when absent; a record that a
// repository lookup returns empty-handed has an empty DisplayName.
struct ViewNode {
    // Opaque tree items of the object tree pane (the complete tree and the
    // tree of shown views); nothing else reads or stores them.
    using TreeItemHandle = void*;

    int ID = 0;              // repository row key; 0 in a node built from a dump
    QString DisplayName;     // "<TitleName>_<Index>", given when stored
    QString TitleName;       // label: Text (2+ characters), else ShortId, else ClassName
    QString ClassName;
    QString FullId;          // value of "id="
    QString ShortId;         // FullId after its first '/'
    QString Text;            // value of "text=", at most 100 characters
    QString ParentGuid;      // MyGuid of the parent, "0" for the root
    QString MyGuid;
    int Depth = 0;
    int Index = 0;           // repository sequence within one TitleName
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int CenterX = 0;
    int CenterY = 0;
    int ListIndex = 0;       // running number of the node within its dump
    int WillNotDraw = 0;
    int isFocusable = 0;
    int isFocused = 0;
    int Reserved1 = 0;       // kept for the record's layout; never read or stored
    int Reserved2 = 0;
    int isShown = 0;
    int Count = 0;
    int FPos = 0;
    int LPos = 0;
    int WindowX = 0;
    int WindowY = 0;
    int isPopUp = 0;
    QString PopUpName;
    QString Path;            // class names from the root down, joined by "-"
    TreeItemHandle ParentItem = nullptr;
    TreeItemHandle ShownParentItem = nullptr;
    TreeItemHandle TreeItem = nullptr;
    TreeItemHandle ShownItem = nullptr;

    // A repository lookup found nothing: every stored row has a display name.
    bool IsEmptyRecord() const { return DisplayName.isEmpty(); }
};
