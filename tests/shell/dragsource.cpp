// A drag source as a file manager is one: a small window that, pressed,
// drags the file addresses given as its arguments (as "text/uri-list" only,
// no text) through the window system's drag and drop. Prints the action the
// target took and stays, as the target fetches the data after the drop
// (until the program is ended).
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QByteArray uriList) : m_uriList(std::move(uriList))
    {
        setWindowTitle(QStringLiteral("drag source"));
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/uri-list"), m_uriList);
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        std::printf("dropped=%d\n", int(action));
        std::fflush(stdout);
    }

private:
    QByteArray m_uriList;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QByteArray uriList;
    for (int i = 1; i < argc; ++i)
        uriList += QByteArray(argv[i]) + "\r\n";
    DragSource source(uriList);
    source.show();
    return app.exec();
}
