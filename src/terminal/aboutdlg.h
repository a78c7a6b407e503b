#pragma once
#include <QDialog>

// The terminal's About box: its icon, name and version, and OK.
class CAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static constexpr const char* Version = "2.2.2";
};
