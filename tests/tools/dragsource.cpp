// A drag source for the end-to-end tests: a window that starts a drag of
// the files named on its command line as soon as it is pressed, and prints
// what the target answered ("drag-result copy", "move", "link" or
// "ignore") once the drag is over.
//   tavik-dragsource [--move | --move-only] FILE...
// Without an option it offers a copy or a link and proposes the copy.
// --move offers all three and proposes the move, as a file manager does
// while Shift is held; --move-only offers nothing but a move. Without
// files it drags a line of text.
//
// Qt's QDrag::exec returns as soon as the drop has been sent, with the
// answer the target gave while the pointer moved over it. What the target
// says once it has handled the drop (XDND's XdndFinished, which file
// managers act on) comes later: it is printed as "drop-finished copy",
// "move", "link" or "ignore".
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#ifdef TAVIK_DRAGSOURCE_XCB
#include <QAbstractNativeEventFilter>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#endif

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

#ifdef TAVIK_DRAGSOURCE_XCB
class FinishedWatch : public QAbstractNativeEventFilter {
public:
    explicit FinishedWatch(xcb_connection_t* c) : m_connection(c)
    {
        m_finished = atom("XdndFinished");
        m_copy = atom("XdndActionCopy");
        m_move = atom("XdndActionMove");
        m_link = atom("XdndActionLink");
    }
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* cm = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (cm->type != m_finished || cm->format != 32)
            return false;
        const bool accepted = cm->data.data32[1] & 1;
        const xcb_atom_t action = cm->data.data32[2];
        const char* name = !accepted          ? "ignore"
                           : action == m_copy ? "copy"
                           : action == m_move ? "move"
                           : action == m_link ? "link"
                                              : "other";
        std::printf("drop-finished %s\n", name);
        std::fflush(stdout);
        return false;
    }

private:
    xcb_atom_t atom(const char* name)
    {
        const auto cookie = xcb_intern_atom(m_connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : 0;
        std::free(reply);
        return a;
    }

    xcb_connection_t* m_connection;
    xcb_atom_t m_finished = 0, m_copy = 0, m_move = 0, m_link = 0;
};
#endif

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
#ifdef TAVIK_DRAGSOURCE_XCB
    std::unique_ptr<FinishedWatch> watch;
    if (auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>()) {
        watch = std::make_unique<FinishedWatch>(x11->connection());
        app.installNativeEventFilter(watch.get());
    }
#endif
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
