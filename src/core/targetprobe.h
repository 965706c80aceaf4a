// Whether the buttons' targets answer, asked on threads of the probe's own.
//
// A path on a mount whose server has gone away (an NFS or CIFS share, a
// UNC path to a machine that is off) holds whoever asks about it for as
// long as the mount likes: minutes, and no call can be cut short. The
// interface thread therefore never asks first. A thread of the probe asks
// (is anything there; for a file, does it open), the interface waits for
// the answer only as long as it is willing to, and a thread that stays
// stuck is left with its question: the path counts as not answering until
// that question comes back, and no second thread is sent after it.
#pragma once

#include <QMultiHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

namespace tavik {

// How long the interface waits for an answer before it goes on without
// one: a local disk answers within microseconds, a dead mount never.
inline constexpr std::chrono::milliseconds kInterfacePatience{50};

class TargetProbe : public QObject {
    Q_OBJECT
public:
    enum class Answer {
        Unknown,  // never asked, or asked and still within the time limit
        Present,  // something is there and answers
        Absent,   // nothing is there (or the system refuses to say)
        Silent,   // asked, and no answer within the time limit
    };

    // limit: how long a question may go unanswered before its path counts
    // as not answering.
    explicit TargetProbe(std::chrono::milliseconds limit = std::chrono::milliseconds(2000),
                         QObject* parent = nullptr);
    ~TargetProbe() override;

    std::chrono::milliseconds limit() const { return m_limit; }

    // How a path is asked about, on a thread of the probe's: by default is
    // anything there, and for a file, does it open. Tests put in a question
    // that waits for as long as they like.
    using Question = std::function<Answer(const QString& path)>;
    void setQuestion(Question question);

    // What the path said to the last question about it. A question still
    // open gives Unknown, and Silent once it is older than the limit.
    Answer known(const QString& path) const;

    // Asks about each path anew (except one whose question is still open)
    // and waits up to patience for the answers to the questions it sent. Paths that answer later,
    // or pass the limit, are told by lateAnswer.
    void askAll(const QStringList& paths, std::chrono::milliseconds patience);

    // Asks about the path anew and waits up to patience; done gets the
    // answer, or Silent once the limit has passed, exactly once: at once
    // when the answer came within patience, else later on this object's
    // thread (unless context has gone by then).
    using Done = std::function<void(Answer)>;
    void ask(const QString& path, std::chrono::milliseconds patience, QObject* context, Done done);

signals:
    // A path that askAll stopped waiting for answered after all, or passed
    // the limit without an answer.
    void lateAnswer(const QString& path);

private:
    struct Shared;
    struct Waiter {
        QPointer<QObject> context;
        Done done;
    };
    // Sends the question out, unless one about the path is open (false
    // then); the lock of the shared state is held.
    bool sendLocked(const QString& path);
    // Waits up to patience for the paths' questions to come back; true when
    // all did.
    bool waitFor(const QStringList& paths, std::chrono::milliseconds patience);
    // The answer to a question that was waited out has come (on this thread).
    void deliver(const QString& path);
    // Questions older than the limit are told as not answering.
    void checkLimits();

    std::chrono::milliseconds m_limit;
    std::shared_ptr<Shared> m_shared;
    QMultiHash<QString, Waiter> m_waiters;
    QTimer m_limitTimer;
};

}  // namespace tavik
