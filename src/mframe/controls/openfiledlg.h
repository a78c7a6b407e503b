#pragma once
#include <QDialog>
#include <QList>
#include <QRegularExpression>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The dialog that picks an existing file to open. It lists folders through
// DiskPath, so a name that is not UTF-8 (CP949, Latin-1) shows as it reads
// and is opened by its own bytes; Qt's folder listing leaves such names out.
// The path it gives is text as DiskPath reads it.
class COpenFileDlg : public QDialog {
    Q_OBJECT
public:
    // `filter` as QFileDialog takes it: "Script File (*.KX *.kx);;All Files (*)".
    // With no caption the title is "Open", as Qt's dialog names itself.
    // `start` is the folder to show first (or a file in it); a folder that
    // does not exist starts at the nearest one above it.
    COpenFileDlg(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

    // The file chosen, or empty when the dialog was cancelled.
    static QString GetOpenFileName(QWidget* parent, const QString& caption, const QString& start,
                                   const QString& filter);

    QString Folder() const { return m_folder; }
    QString ChosenFile() const { return m_chosen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void EnterFolder(const QString& folder);
    void FillList();
    void Activate(QTreeWidgetItem* item);
    void OnSelectionChanged();
    void OnOpen();
    QString PathOf(const QString& name) const;

    QComboBox* m_lookIn;
    QTreeWidget* m_list;
    QLineEdit* m_name;
    QComboBox* m_types;
    QPushButton* m_open;
    QList<QList<QRegularExpression>> m_filters; // the patterns of each entry of m_types
    QString m_folder;
    QString m_chosen;
};
