// A drag source for the end-to-end tests: a window that starts a drag of
// the files named on its command line as soon as it is pressed, and prints
// what the target answered ("drag-result copy", "move", "link" or
// "ignore") once the drag is over.
//   tavik-dragsource [--move | --move-only] FILE...
// Without an option it offers a copy or a link and proposes the copy.
// --move offers all three and proposes the move, as a file manager does
// while Shift is held; --move-only offers nothing but a move. Without
// files it drags a line of text.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

const char* actionName(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction: return "copy";
    case Qt::MoveAction: return "move";
    case Qt::LinkAction: return "link";
    case Qt::IgnoreAction: return "ignore";
    default: return "other";
    }
}

class Source : public QWidget {
public:
    Source(QList<QUrl> urls, Qt::DropActions offered, Qt::DropAction proposed)
        : m_urls(std::move(urls)), m_offered(offered), m_proposed(proposed)
    {
        setWindowTitle(QStringLiteral("tavik-dragsource"));
        resize(200, 200);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        if (m_urls.isEmpty())
            data->setText(QStringLiteral("https://example.org/ just text"));
        else
            data->setUrls(m_urls);
        drag->setMimeData(data);
        const Qt::DropAction result = drag->exec(m_offered, m_proposed);
        std::printf("drag-result %s\n", actionName(result));
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
    Qt::DropActions m_offered;
    Qt::DropAction m_proposed;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Qt::DropActions offered = Qt::CopyAction | Qt::LinkAction;
    Qt::DropAction proposed = Qt::CopyAction;
    int first = 1;
    if (first < argc && std::strcmp(argv[first], "--move") == 0) {
        offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        proposed = Qt::MoveAction;
        ++first;
    } else if (first < argc && std::strcmp(argv[first], "--move-only") == 0) {
        offered = Qt::MoveAction;
        proposed = Qt::MoveAction;
        ++first;
    }
    QList<QUrl> urls;
    for (int i = first; i < argc; ++i)
        urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    Source w(urls, offered, proposed);
    w.move(0, 0);
    w.show();
    return app.exec();
}
