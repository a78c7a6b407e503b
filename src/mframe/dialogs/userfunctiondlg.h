#pragma once
#include <QDialog>

#include <functional>

class QLineEdit;
class QListWidget;

// The modal "User Function" dialog: the list of user-function scripts kept
// in the options "UserFunction" (entries relative to the program folder,
// joined by "|") and "UserFunctionCount". Add and Delete write both options
// at once; a double click closes the dialog and opens the entry's file
// through `openScript` (the main window's script opening).
class CUserFunctionDlg : public QDialog {
    Q_OBJECT
public:
    explicit CUserFunctionDlg(std::function<void(const QString& path)> openScript, QWidget* parent = nullptr);

private:
    void BrowseScriptFile();
    void OnAdd();
    void OnDelete();
    void OnOpenEntry();
    void StoreList();

    std::function<void(const QString&)> m_openScript;
    QLineEdit* m_path;
    QListWidget* m_list;
};

// The entries the options hold: the first "UserFunctionCount" fields of
// "UserFunction" (fields that are not there, or empty, are left out).
QStringList StoredUserFunctions();

// The program's own "UserFunction.js", which every run loads by itself: the
// dialog refuses to list it with this message.
inline constexpr const char* kOwnUserFunctionsRefused =
    "\"UserFunction.js\" of the program folder is loaded by every run already and cannot be added.";
bool IsProgramUserFunctions(const QString& entry);
