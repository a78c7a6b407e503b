#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Plan Editor": asks for one new plan element, a test case ("File", a
// script inside the program folder) or a suite ("Folder"), and its name,
// which must differ from the names of the receiving element's children.
class CImportPlanFileDlg : public QDialog {
    Q_OBJECT
public:
    explicit CImportPlanFileDlg(const QStringList& siblingNames, QWidget* parent = nullptr);

    // Results, valid after OK.
    QString Name() const { return m_strName; }
    QString Path() const { return m_strPath; }
    int FolderFlag() const { return m_nFolder; }

    // The browse button's file question; by default an open-file dialog.
    void SetFileChooser(std::function<QString(const QString& startFolder)> chooser) { m_chooseFile = std::move(chooser); }

    // The dialog's controls and commands, as the user reaches them.
    QLineEdit* NameField() const { return m_nameEdit; }
    QLineEdit* PathField() const { return m_pathEdit; }
    QComboBox* TypeList() const { return m_typeList; }
    QPushButton* BrowseButton() const { return m_browse; }
    void OnEnKillfocusName();
    void OnCbnSelchangeFileType();
    void OnBnClickedBrowse();
    void OnBnClickedOk();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* m_nameEdit;
    QLineEdit* m_pathEdit;
    QComboBox* m_typeList;
    QPushButton* m_browse;
    bool m_bNameValid = false;
    QString m_strName;
    QString m_strPath;
    int m_nFolder = 0;
    QStringList m_siblings;
    std::function<QString(const QString&)> m_chooseFile;
};
