// The floor of the start-up benchmark: a bare Qt main window with a menu
// bar, a tool bar, a status bar and a text editor, started the way the
// workbench is started.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QToolBar>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare Window"));
    for (const char* menu : {"&File", "&Edit", "&View", "&Help"}) {
        QMenu* m = window.menuBar()->addMenu(QLatin1String(menu));
        for (const char* item : {"One", "Two", "Three"})
            m->addAction(QLatin1String(item));
    }
    QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
    for (const char* item : {"Open", "Save", "Run", "Stop"})
        tools->addAction(QLatin1String(item));
    window.setCentralWidget(new QPlainTextEdit);
    window.statusBar()->showMessage(QStringLiteral("Ready"));
    window.resize(1280, 860);
    window.show();
    return app.exec();
}
