/*
 * Builds the about dialog top to bottom: an icon beside the program's name, a sunken rule, a
 * read-only box holding VersionText, a centred caption and an OK button that accepts the dialog.
 * Every widget gets the dialog or one of its layouts as parent, so all are freed with the dialog.
 */
#include "aboutdlg.h"

#include "common/apputils.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Orvanti Infomation"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(QStringLiteral(":/shell/icon.png")));
    top->addWidget(icon);
    top->addWidget(new QLabel(QStringLiteral("Quibex Tool"), this), 1);
    layout->addLayout(top);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto* version = new QPlainTextEdit(this);
    version->setObjectName(QStringLiteral("VersionText"));
    // Read-only, so the version text can be selected and copied but not changed.
    version->setReadOnly(true);
    version->setPlainText(VersionText());
    version->setMinimumSize(560, 190);
    layout->addWidget(version);
    auto* foot = new QLabel(QStringLiteral("Android handset and LoRa test workbench"), this);
    foot->setAlignment(Qt::AlignCenter);
    layout->addWidget(foot);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

QString CAboutDlg::VersionText()
{
    // Blank lines and leading spaces frame the version string, which CAppUtils::GetExeVersion
    // supplies at run time.
    return QStringLiteral("\n  Version : ") + CAppUtils::GetExeVersion() + QStringLiteral("\n  \n  Quibex Tool by the Quibex developers\n  ");
}
