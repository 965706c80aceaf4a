#include "app/pictureexport.h"

#include "image/builtin_pictures.h"
#include "image/firstrun.h"

#include "core/logging.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>

namespace tavik {

namespace {
// The helper is done in well under a second; this only bounds a helper
// that hangs.
constexpr int kFinishTimeoutMs = 30000;
}  // namespace

PictureExportHelper::PictureExportHelper(QString executable, QString programFolder, InProcessExport inProcess,
                                         QObject* parent)
    : QObject(parent),
      m_executable(std::move(executable)),
      m_programFolder(std::move(programFolder)),
      m_inProcess(std::move(inProcess))
{
}

PictureExportHelper::~PictureExportHelper()
{
    finish();
}

bool PictureExportHelper::running() const
{
    return m_process && m_process->state() != QProcess::NotRunning;
}

void PictureExportHelper::finish()
{
    if (!m_process)
        return;
    m_process->disconnect(this);
    m_done = nullptr;
    if (m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(kFinishTimeoutMs))
        m_process->kill();
    m_process->waitForFinished(1000);
    delete m_process;
    m_process = nullptr;
}

void PictureExportHelper::run(const QString& skinPath, const QImage& skinTile, AppController::PictureExportDone done)
{
    if (running())
        return;
    delete m_process;
    m_skinTile = skinTile;
    m_done = std::move(done);
    m_process = new QProcess;
    m_process->setProgram(m_executable);
    QStringList args{QString::fromLatin1(kExportPicturesOption), m_programFolder};
    // The helper writes the skin as the bar holds it: cut to what the
    // backdrop shows.
    if (!skinPath.isEmpty())
        args << skinPath << QStringLiteral("%1x%2").arg(skinTile.width()).arg(skinTile.height());
    m_process->setArguments(args);
    // The helper draws into images only; it needs no display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_process->setProcessEnvironment(env);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);

    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qCWarning(lcBar) << "the picture export helper did not start:" << m_process->errorString()
                             << "- exporting here";
            fallBack();
        }
    });
    connect(m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        // What the helper had to say goes to the bar's log, not to its
        // standard error.
        const QString errors = QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed();
        for (const QString& line : errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            qCWarning(lcBar).noquote() << "picture export helper:" << line;
        if (status != QProcess::NormalExit || (code != 0 && code != 1)) {
            qCWarning(lcBar) << "the picture export helper failed" << (status == QProcess::NormalExit ? code : -1)
                             << "- exporting here";
            fallBack();
            return;
        }
        // The helper wrote the skin: the bar needs its copy no longer.
        m_skinTile = QImage();
        QStringList problems;
        if (code == 1) {
            // A Windows helper's standard output is text: its lines end in CR LF.
            const QString out = QString::fromUtf8(m_process->readAllStandardOutput()).remove(QLatin1Char('\r'));
            problems = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        if (auto done = std::exchange(m_done, nullptr))
            done(problems);
    });
    m_process->start(QIODevice::ReadOnly);
}

void PictureExportHelper::fallBack()
{
    // Whatever the helper left complete stays; the rest is exported here.
    auto done = std::exchange(m_done, nullptr);
    const QImage tile = std::exchange(m_skinTile, QImage());
    const QStringList problems = m_inProcess ? m_inProcess(tile) : QStringList();
    if (done)
        done(problems);
}

int runPictureExport(Platform& platform, const QStringList& args)
{
    if (args.size() < 3 || args.at(1) != QLatin1String(kExportPicturesOption) || args.at(2).isEmpty())
        return 2;
    QSize extent;
    if (args.size() > 4) {
        const QStringList wh = args.at(4).split(QLatin1Char('x'));
        if (wh.size() == 2)
            extent = QSize(wh.at(0).toInt(), wh.at(1).toInt());
    }
    QImage tile = args.size() > 3 ? loadPictureFile(args.at(3), extent) : QImage();
    if (tile.isNull())
        tile = builtinPicture(1);
    const QStringList problems = exportPictureFolders(platform, args.at(2), tile);
    for (const QString& p : problems) {
        const QByteArray line = p.toUtf8() + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    }
    std::fflush(stdout);
    return problems.isEmpty() ? 0 : 1;
}

}  // namespace tavik
