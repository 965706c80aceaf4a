// Who besides the user can change a file or folder, by its owner and mode
// bits (POSIX; an access control list that lets others write shows in the
// group bits).
#include "platform/x11/x11platform.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tavik {
namespace {

// The user, or root, who can change everything anyway.
bool trustedOwner(uid_t owner)
{
    return owner == ::geteuid() || owner == 0;
}

// A group of the user alone: the one named as the user that is the
// user's own group, with no other member (a "user private group", which
// many systems give every user, and whose write bit many umasks set).
bool groupOfTheUserAlone(gid_t gid)
{
    std::vector<char> buffer(16384);
    struct passwd pw {};
    struct passwd* user = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &user) != 0 || !user ||
        user->pw_gid != gid)
        return false;
    std::vector<char> groupBuffer(65536);
    struct group gr {};
    struct group* group = nullptr;
    if (::getgrgid_r(gid, &gr, groupBuffer.data(), groupBuffer.size(), &group) != 0 || !group ||
        std::strcmp(group->gr_name, user->pw_name) != 0)
        return false;
    for (char** member = group->gr_mem; member && *member; ++member)
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    return true;
}

bool othersMayWrite(const struct stat& st)
{
    if (!trustedOwner(st.st_uid))
        return true;
    if (st.st_mode & S_IWOTH)
        return true;
    return (st.st_mode & S_IWGRP) && !groupOfTheUserAlone(st.st_gid);
}

}  // namespace

bool X11Platform::othersMayChange(const std::string& path) const
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0)
        return false;
    if (S_ISLNK(st.st_mode)) {
        // A link's own mode says nothing; whose it is does, and so does
        // what it leads to.
        if (!trustedOwner(st.st_uid))
            return true;
        if (::stat(path.c_str(), &st) != 0)
            return false;
    }
    return othersMayWrite(st);
}

}  // namespace tavik
