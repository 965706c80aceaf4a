// A drop target for the end-to-end tests, standing for a file manager, a
// terminal or a mail program: a window that takes whatever is dropped on
// it with the action proposed, and prints what it was offered.
//   tavik-droptarget
// For each drop, one line:
//   drop <proposed> <possible actions, joined by +> <formats, joined by ,> <URL>...
// with the actions named copy, move and link.
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

QString actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return QStringLiteral("copy");
    case Qt::MoveAction: return QStringLiteral("move");
    case Qt::LinkAction: return QStringLiteral("link");
    default: return QStringLiteral("ignore");
    }
}

QString actionNames(Qt::DropActions actions)
{
    QStringList names;
    for (Qt::DropAction a : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        if (actions & a)
            names << actionName(a);
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char('+'));
}

class Target : public QWidget {
public:
    Target()
    {
        setWindowTitle(QStringLiteral("tavik-droptarget"));
        setAcceptDrops(true);
        resize(200, 200);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        const QMimeData* data = event->mimeData();
        QStringList line{QStringLiteral("drop"), actionName(event->proposedAction()),
                         actionNames(event->possibleActions()), data->formats().join(QLatin1Char(','))};
        for (const QUrl& url : data->urls())
            line << QString::fromLatin1(url.toEncoded());
        event->acceptProposedAction();
        std::printf("%s\n", line.join(QLatin1Char(' ')).toUtf8().constData());
        std::fflush(stdout);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Target w;
    w.move(0, 0);
    w.show();
    return app.exec();
}
