#pragma once
// Answers the next file dialog (Qt's, or the program's own open dialog
// COpenFileDlg) as a user does: the path typed into its name field and the
// dialog's button pressed, or Cancel for an empty path.
//
// It answers a dialog only once it is shown, and it never leaves one open:
// a dialog that stays up after the answer (a name it did not take) fails the
// test and is cancelled, where a wait in the dialog would hang the test. No
// dialog within ten seconds ends the wait, so that a later test's dialog is
// never answered.
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

inline void AnswerNextFileDialog(const QString& path)
{
    auto* poll = new QTimer;
    const QDeadlineTimer deadline(10000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, deadline] {
        QDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            const bool fileDialog = qobject_cast<QFileDialog*>(w) || w->inherits("COpenFileDlg");
            if (fileDialog && w->isVisible())
                dialog = static_cast<QDialog*>(w);
        }
        if (!dialog && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog)
            return;
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        // The name field, not selectFile(): once the field has the keyboard
        // selectFile() leaves it as it is, and the dialog takes the folder.
        auto* qtDialog = qobject_cast<QFileDialog*>(dialog);
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(path);
        else if (qtDialog)
            qtDialog->selectFile(path);
        if (qtDialog)
            dialog->accept(); // as its Save or Open button does
        else if (auto* open = dialog->findChild<QPushButton*>(QStringLiteral("openButton")))
            open->click();
        if (dialog->isVisible()) {
            ADD_FAILURE() << "the file dialog did not take " << path.toStdString();
            dialog->reject();
        }
    });
    poll->start(10);
}
