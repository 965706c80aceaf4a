/*
 * Defines the logging categories and, when the environment asks for it, installs a message handler
 * that appends each message to a file and then passes it to the handler it replaced.
 */
#include "core/logging.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace tavik {
Q_LOGGING_CATEGORY(lcBar, "tavik.bar", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "tavik.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcData, "tavik.data", QtWarningMsg)

namespace {

// Also marks the file handler as installed: once set, logToFileFromEnvironment returns early.
QtMessageHandler g_previousHandler = nullptr;

struct LogFile {
    QMutex mutex;  // messages come from every thread
    QFile file;
};

LogFile& logFile()
{
    static LogFile* log = new LogFile;  // outlives the messages of the exit
    return *log;
}

void logToFile(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    {
        LogFile& log = logFile();
        // Formatted before locking, so that threads wait for one another only during the write.
        const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
        QMutexLocker lock(&log.mutex);
        log.file.write(line);
        // Flushed per message, so a later crash does not lose lines still buffered here.
        log.file.flush();
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

}  // namespace

void logToFileFromEnvironment()
{
    const QString path = qEnvironmentVariable(kLogFileVariable);
    if (path.isEmpty() || g_previousHandler)
        return;
    LogFile& log = logFile();
    log.file.setFileName(path);
    if (!log.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        qWarning("%s: cannot open %s: %s", kLogFileVariable, qPrintable(path), qPrintable(log.file.errorString()));
        return;
    }
    // Installed only once the file is open; the warning above therefore still goes to the earlier
    // handler.
    g_previousHandler = qInstallMessageHandler(logToFile);
}

}  // namespace tavik
