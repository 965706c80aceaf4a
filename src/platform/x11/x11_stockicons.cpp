// The stock icons of the Linux back end: a fixed, ordered list of standard
// icon names drawn from the installed icon theme. Only the names the theme
// has are numbered, so the numbers stay the same from run to run for the
// same theme. Where the theme has hardly any of them (no theme installed,
// hicolor alone), Qt's own standard icons, which are always there, follow.
#include "platform/x11/icontheme.h"
#include "platform/x11/x11platform.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <mutex>
#include <vector>

namespace tavik {
namespace {

// Standard freedesktop icon names, in the order of the numbering.
const char* const kStockIconNames[] = {
    // Places
    "folder", "folder-open", "user-home", "user-desktop", "folder-documents", "folder-download",
    "folder-music", "folder-pictures", "folder-videos", "folder-templates", "folder-publicshare",
    "folder-remote", "user-bookmarks", "user-trash", "user-trash-full", "network-server",
    "network-workgroup", "start-here",
    // Devices
    "computer", "drive-harddisk", "drive-removable-media", "drive-optical", "media-optical",
    "media-removable", "media-floppy", "printer", "printer-network", "audio-headphones", "audio-headset",
    "input-gaming", "input-keyboard", "input-mouse", "camera-photo", "phone", "video-display",
    // Files
    "text-x-generic", "text-x-generic-template", "text-x-script", "text-html", "text-x-preview",
    "application-x-executable", "application-x-generic", "application-x-addon", "application-x-sharedlib",
    "application-x-firmware", "application-certificate", "package-x-generic", "image-x-generic",
    "audio-x-generic", "video-x-generic", "font-x-generic", "x-office-document", "x-office-spreadsheet",
    "x-office-presentation", "x-office-drawing", "x-office-calendar", "x-office-address-book",
    "inode-directory", "inode-symlink",
    // Applications, status, emblems
    "accessories-calculator", "accessories-text-editor", "utilities-terminal", "help-browser",
    "preferences-desktop", "preferences-system", "system-file-manager", "web-browser", "mail-unread",
    "dialog-information", "dialog-warning", "dialog-error", "dialog-question", "avatar-default",
    "image-missing", "emblem-shared", "emblem-readonly", "emblem-synchronizing", "emblem-unreadable",
};

constexpr int kSize = 32;
// Fewer icons than this from the theme do not make a set to choose from.
constexpr std::size_t kFewThemeIcons = 20;

struct StockSet {
    QString theme;
    bool built = false;
    std::vector<Pixels> icons;
};

StockSet& stockSet()
{
    static StockSet set;
    return set;
}

std::mutex& stockMutex()
{
    static std::mutex m;
    return m;
}

Pixels render(const QIcon& icon)
{
    QImage img = drawIcon(icon, kSize);
    if (img.isNull())
        return {};
    if (img.size() == QSize(kSize, kSize))
        return pixelsFromImage(img);
    // Kept in proportion, in the middle of the square (a few of Qt's own
    // are 32 x 29).
    img = img.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    img.setDevicePixelRatio(1);
    QImage canvas(kSize, kSize, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage((kSize - img.width()) / 2, (kSize - img.height()) / 2, img);
    painter.end();
    return pixelsFromImage(canvas);
}

bool samePixels(const Pixels& a, const Pixels& b)
{
    return a.width == b.width && a.height == b.height && a.argb == b.argb;
}

void build(StockSet& set)
{
    set.icons.clear();
    auto add = [&set](const QIcon& icon) {
        Pixels px = render(icon);
        if (px.isNull())
            return;
        // The theme lookup falls back to shorter names ("drive-optical" to
        // "drive"), and Qt's standard icons come from the theme where it
        // has them; a picture already numbered is not numbered again.
        const bool seen = std::any_of(set.icons.begin(), set.icons.end(),
                                      [&](const Pixels& other) { return samePixels(other, px); });
        if (!seen)
            set.icons.push_back(std::move(px));
    };
    for (const char* name : kStockIconNames) {
        const QString n = QString::fromLatin1(name);
        if (QIcon::hasThemeIcon(n))
            add(QIcon::fromTheme(n));
    }
    if (set.icons.size() < kFewThemeIcons) {
        for (const QIcon& icon : standardStockIcons(kSize))
            add(icon);
    }
    set.built = true;
}

}  // namespace

Pixels X11Platform::stockIcon(int index) const
{
    ensureIconTheme();
    std::lock_guard lock(stockMutex());
    StockSet& set = stockSet();
    if (!set.built || set.theme != QIcon::themeName()) {
        set.theme = QIcon::themeName();
        build(set);
    }
    if (index < 0 || index >= static_cast<int>(set.icons.size()))
        return {};
    return set.icons[static_cast<std::size_t>(index)];
}

}  // namespace tavik
