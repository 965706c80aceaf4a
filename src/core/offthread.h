// Work done on a thread of Qt's pool and its result handed back to the
// thread of a receiving object: a picture that takes a second to decode is
// read there while the interface goes on.
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <utility>

namespace tavik {

// Runs work() on the global pool, then done(result) on the main thread
// (context's, which must be the main thread),
// unless context has gone by then (the result is then dropped). The pool
// lets its threads go when idle, and the application waits for work still
// running before it ends.
template <class Work, class Done>
void runOffThread(QObject* context, Work work, Done done)
{
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)]() mutable {
        auto result = work();
        // Handed to the application object, which outlives the pool's
        // work; context may go on its own thread meanwhile, and is asked
        // there.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || !guard)
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard)
                    done(std::move(result));
            },
            Qt::QueuedConnection);
    });
}

}  // namespace tavik
