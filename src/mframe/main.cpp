#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextStream(stderr) << "Quibex: the workbench window is not built yet.\n";
    return 1;
}
