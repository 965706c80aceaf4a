// Failures and kills at a chosen step of the file writes (the seam in
// core/atomicfile.h), and what a program folder holds, for the tests of
// changes written together.
#pragma once

#include "core/atomicfile.h"
#include "core/datafiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace filesteps {

// Thrown from the hook where the process would be killed: nothing after
// that step happens, as if the process had ended there.
struct Killed {};

struct Step {
    tavik::FileStep step;
    QString file;  // the file's name
};

inline const char* stepName(tavik::FileStep step)
{
    switch (step) {
    case tavik::FileStep::Write: return "write";
    case tavik::FileStep::Replace: return "replace";
    case tavik::FileStep::Remove: return "remove";
    }
    return "";
}

// How the hook treats the steps: every step is counted from 1; the one
// numbered `at` (and, with fromThenOn, every later one) fails or kills.
struct Plan {
    enum Action { Record, Fail, Kill } action = Record;
    int at = 0;
    bool fromThenOn = false;
};

// While alive, the hook follows the plan and records every step asked for.
class Hook {
public:
    explicit Hook(Plan plan = {}) : m_plan(plan)
    {
        tavik::setFileStepHook([this](tavik::FileStep step, const QString& path) {
            const int n = static_cast<int>(m_steps.size()) + 1;
            m_steps.push_back({step, QFileInfo(path).fileName()});
            const bool hit = m_plan.action != Plan::Record && (n == m_plan.at || (m_plan.fromThenOn && n > m_plan.at));
            if (!hit)
                return true;
            if (m_plan.action == Plan::Kill)
                throw Killed{};
            return false;
        });
    }
    ~Hook() { tavik::setFileStepHook({}); }
    Hook(const Hook&) = delete;
    Hook& operator=(const Hook&) = delete;

    const std::vector<Step>& steps() const { return m_steps; }

private:
    Plan m_plan;
    std::vector<Step> m_steps;
};

using Files = std::array<std::optional<QByteArray>, 3>;  // by DataFile; nothing: not there

inline std::optional<QByteArray> readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline Files filesIn(const tavik::DataFiles& files)
{
    Files out;
    for (tavik::DataFile f : {tavik::DataFile::Targets, tavik::DataFile::Icons, tavik::DataFile::Groups})
        out[static_cast<std::size_t>(f)] = readFile(files.path(f));
    return out;
}

inline bool putFiles(const tavik::DataFiles& files, const Files& content)
{
    for (tavik::DataFile f : {tavik::DataFile::Targets, tavik::DataFile::Icons, tavik::DataFile::Groups}) {
        const std::optional<QByteArray>& bytes = content[static_cast<std::size_t>(f)];
        if (bytes && !writeFile(files.path(f), *bytes))
            return false;
    }
    return true;
}

// What a load makes of a file that is not there.
inline QByteArray firstContent(tavik::DataFile file)
{
    QByteArray out;
    const QStringList lines = file == tavik::DataFile::Groups ? QStringList{QStringLiteral("Группа-1")}
                                                              : tavik::DataFiles::freshSlotList();
    for (const QString& line : lines)
        out += tavik::DataFiles::encode(line).value() + "\r\n";
    return out;
}

inline Files loaded(Files files)
{
    for (tavik::DataFile f : {tavik::DataFile::Targets, tavik::DataFile::Icons, tavik::DataFile::Groups})
        if (!files[static_cast<std::size_t>(f)])
            files[static_cast<std::size_t>(f)] = firstContent(f);
    return files;
}

enum class Agreement { Before, After, Mixed };

inline const char* agreementName(Agreement a)
{
    return a == Agreement::Before ? "as before" : a == Agreement::After ? "all changed" : "MIXED";
}

inline Agreement agreement(const Files& now, const Files& before, const Files& after)
{
    return now == before ? Agreement::Before : now == after ? Agreement::After : Agreement::Mixed;
}

// The names in the folder other than the three data files (a journal, a
// temporary file left behind), sorted.
inline QStringList strays(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral("Log.DTQ"));
    names.removeAll(QStringLiteral("Log2.DTQ"));
    names.removeAll(QStringLiteral("Log3.DTQ"));
    names.sort();
    return names;
}

}  // namespace filesteps
