#pragma once
#include <QDialog>

// "Orvanti Infomation": the program's name and version.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    // The text of the version box.
    static QString VersionText();
};
