/*
 * Answers platform calls from maps and flags held in memory. Calls that change something append
 * their line to calls before any flag is consulted, so a refused attempt shows in the log too, and
 * has and count search that log by prefix. What one call stores a later one finds: moveWindow
 * feeds windowRect, writeSetting feeds readSetting, setStartupEntry feeds pathExists. Only
 * pathExists and removeStartupEntry reach the disk, and only while filesystemBacked is set.
 */
#include "platform/fake/fakeplatform.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tavik {

bool FakePlatform::has(const std::string& prefix) const
{
    return count(prefix) > 0;
}

int FakePlatform::count(const std::string& prefix) const
{
    int n = 0;
    // rfind from position 0 can match only at the start, so "setTopmost" counts both "setTopmost
    // on" and "setTopmost off"; an empty prefix counts every line.
    for (const auto& c : calls)
        if (c.rfind(prefix, 0) == 0)
            ++n;
    return n;
}

bool FakePlatform::openTarget(const std::string& pathOrAddress, const std::string& workingDir)
{
    calls.push_back("openTarget " + pathOrAddress + " in " + workingDir);
    return openSucceeds;
}

std::string FakePlatform::displayName(const std::string& path) const
{
    auto it = displayNames.find(path);
    return it == displayNames.end() ? std::string() : it->second;
}

Pixels FakePlatform::shellIconAt(const std::string& path, int size) const
{
    calls.push_back("shellIconAt " + path);
    lastIconSize = size;
    auto it = icons.find(path);
    if (it != icons.end())
        return it->second;
    return {};
}

Pixels FakePlatform::stockIcon(int index) const
{
    // A negative index must be refused before the cast below, which would turn it into a huge one.
    if (index < 0 || index >= static_cast<int>(stock.size()))
        return {};
    return stock[static_cast<std::size_t>(index)];
}

void FakePlatform::setTopmost(NativeWindow window, bool on)
{
    calls.push_back(std::string("setTopmost ") + (on ? "on" : "off"));
    topmost[window] = on;
}

void FakePlatform::setWindowAlpha(NativeWindow window, std::uint8_t a)
{
    calls.push_back("setWindowAlpha " + std::to_string(a));
    alpha[window] = a;
}

bool FakePlatform::registerHotKey(NativeWindow, std::function<void()> onPressed)
{
    calls.push_back("registerHotKey");
    // A refusal leaves any callback registered earlier in place.
    if (!hotKeyFree)
        return false;
    hotKeyCallback = std::move(onPressed);
    return true;
}

void FakePlatform::unregisterHotKey()
{
    calls.push_back("unregisterHotKey");
    hotKeyCallback = nullptr;
}

void FakePlatform::bringToFront(NativeWindow)
{
    calls.push_back("bringToFront");
}

Rect FakePlatform::windowRect(NativeWindow window) const
{
    auto it = rects.find(window);
    return it == rects.end() ? Rect{} : it->second;
}

void FakePlatform::moveWindow(NativeWindow window, const Rect& r, bool)
{
    calls.push_back("moveWindow " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                    std::to_string(r.width) + " " + std::to_string(r.height));
    // The log holds the rectangle asked for, even when windowRect goes on giving the old one.
    if (!ignoreMoves)
        rects[window] = r;
}

std::optional<std::string> FakePlatform::readSetting(const std::string& section, const std::string& key) const
{
    auto it = settings.find(section + "/" + key);
    if (it == settings.end())
        return std::nullopt;
    return it->second;
}

bool FakePlatform::writeSetting(const std::string& section, const std::string& key, const std::string& value)
{
    // The section is not logged: the same key written in two sections gives like lines.
    calls.push_back("writeSetting " + key + "=" + value);
    settings[section + "/" + key] = value;
    return true;
}

bool FakePlatform::flushSettings(std::string* error)
{
    calls.push_back("flushSettings");
    // The error is not cleared here, so each flush fails until the test empties settingsError.
    if (!settingsError.empty()) {
        if (error)
            *error = settingsError;
        return false;
    }
    return true;
}

bool FakePlatform::startSystemInformation()
{
    calls.push_back("startSystemInformation");
    return systemInfoAvailable;
}

bool FakePlatform::pathExists(const std::string& path) const
{
    if (existing.count(path))
        return true;
    return filesystemBacked && !path.empty() && QFileInfo::exists(QString::fromStdString(path));
}

bool FakePlatform::setStartupEntry(const std::string& name, const std::string& program,
                                   const std::string& workingFolder, std::string*)
{
    calls.push_back("setStartupEntry " + name);
    startupEntries.push_back({name, program, workingFolder});
    // Built just as removeStartupEntry builds it: "Bar" gives "/fake/autostart/Bar.desktop" by
    // default.
    existing.insert(startup + "/" + name + ".desktop");
    return true;
}

bool FakePlatform::removeStartupEntry(const std::string& name)
{
    calls.push_back("removeStartupEntry " + name);
    const std::string path = startup + "/" + name + ".desktop";
    existing.erase(path);
    const QString file = QString::fromStdString(path);
    // A file that is already gone counts as removed; false means that it exists and could not be
    // deleted.
    return !filesystemBacked || !QFileInfo::exists(file) || QFile::remove(file);
}

}  // namespace tavik
