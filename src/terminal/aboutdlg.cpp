/*
 * Builds the About dialog. The window icon, drawn at 48 by 48 pixels, fills a column spanning two
 * rows beside the bold program name and the version line below it. The OK button runs across the
 * bottom and accepts the dialog.
 */
#include "terminal/aboutdlg.h"
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Sorbequint"));
    auto* icon = new QLabel;
    icon->setPixmap(windowIcon().pixmap(48, 48));
    auto* name = new QLabel(QStringLiteral("Sorbequint"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QLatin1String(Version)));
    // The object name lets the version label be found with findChild.
    version->setObjectName(QStringLiteral("version"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(name, 0, 1);
    layout->addWidget(version, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    // SetFixedSize holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 2); // room for the title
}
