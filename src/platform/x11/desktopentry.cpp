#include "platform/x11/desktopentry.h"

#include <fstream>
#include <sstream>

namespace tavik::desktopentry {
namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const std::string& s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// Characters that make an Exec argument need double quotes.
bool isReserved(char c)
{
    switch (c) {
    case ' ': case '\t': case '\n': case '"': case '\'': case '\\': case '>': case '<': case '~':
    case '|': case '&': case ';': case '$': case '*': case '?': case '#': case '(': case ')': case '`':
        return true;
    default:
        return false;
    }
}

// The field codes of the Exec key, the deprecated ones included.
bool isFieldCode(char c)
{
    switch (c) {
    case 'f': case 'F': case 'u': case 'U': case 'i': case 'c': case 'k':
    case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
        return true;
    default:
        return false;
    }
}

}  // namespace

std::optional<std::map<std::string, std::string>> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    bool seenGroup = false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::string t = trimmed(line);
        if (t.empty() || t[0] == '#')
            continue;
        if (t[0] == '[') {
            if (inGroup)
                break;  // the group ends at the next header
            inGroup = t == "[Desktop Entry]";
            seenGroup = seenGroup || inGroup;
            continue;
        }
        if (!inGroup)
            continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, eq));
        if (key.empty())
            continue;
        std::string value = line.substr(eq + 1);
        std::size_t b = 0;
        while (b < value.size() && isBlank(value[b]))
            ++b;
        keys[key] = unescapeValue(value.substr(b));
    }
    if (in.bad() || !seenGroup)
        return std::nullopt;
    return keys;
}

std::string escapeValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size() + 8);
    bool leading = true;
    for (char c : value) {
        if (c != ' ')
            leading = false;
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case ' ': out += leading ? "\\s" : " "; break;  // leading blanks would be lost on reading
        default: out += c; break;
        }
    }
    return out;
}

std::string unescapeValue(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const char n = value[++i];
        switch (n) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:  // not an escape of a string value: kept for the Exec quoting
            out += '\\';
            out += n;
            break;
        }
    }
    return out;
}

std::string quoteExecArg(const std::string& arg)
{
    bool needQuotes = arg.empty();
    for (char c : arg)
        needQuotes = needQuotes || isReserved(c);
    std::string out;
    out.reserve(arg.size() + 4);
    if (needQuotes)
        out += '"';
    for (char c : arg) {
        if (needQuotes && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    if (needQuotes)
        out += '"';
    return out;
}

std::optional<std::vector<std::string>> splitExec(const std::string& exec)
{
    std::vector<std::string> args;
    std::string current;
    bool inArg = false;        // something (possibly an empty "") has started an argument
    bool onlyFieldCode = false; // the argument so far is nothing but a field code
    bool other = false;         // the argument holds something besides field codes
    const std::size_t n = exec.size();

    auto finish = [&] {
        if (inArg && !(onlyFieldCode && !other))
            args.push_back(current);
        current.clear();
        inArg = onlyFieldCode = other = false;
    };
    // A % at position i: %% is a percent sign, a field code is dropped.
    // Returns the number of characters consumed.
    auto percent = [&](std::size_t i) -> std::size_t {
        inArg = true;
        if (i + 1 < n && exec[i + 1] == '%') {
            current += '%';
            other = true;
            return 2;
        }
        if (i + 1 < n && isFieldCode(exec[i + 1])) {
            onlyFieldCode = true;
            return 2;
        }
        // An unknown code: dropped, like the known ones.
        onlyFieldCode = true;
        return i + 1 < n ? 2 : 1;
    };

    std::size_t i = 0;
    while (i < n) {
        const char c = exec[i];
        if (isBlank(c) || c == '\n') {
            finish();
            ++i;
        } else if (c == '"') {
            inArg = true;
            other = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char q = exec[i];
                if (q == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                if (q == '\\') {
                    if (i + 1 >= n)
                        return std::nullopt;
                    const char e = exec[i + 1];
                    if (e != '"' && e != '`' && e != '$' && e != '\\')
                        return std::nullopt;  // not one of the escapes allowed in quotes
                    current += e;
                    i += 2;
                } else if (q == '%') {
                    i += percent(i);
                } else {
                    current += q;
                    ++i;
                }
            }
            if (!closed)
                return std::nullopt;
        } else if (c == '\'') {
            // Single quotes are not part of the format, but entries written
            // by hand use them the way a shell does: everything literal.
            inArg = true;
            other = true;
            const std::size_t end = exec.find('\'', i + 1);
            if (end == std::string::npos)
                return std::nullopt;
            current += exec.substr(i + 1, end - i - 1);
            i = end + 1;
        } else if (c == '\\') {
            if (i + 1 >= n)
                return std::nullopt;
            inArg = true;
            other = true;
            current += exec[i + 1];
            i += 2;
        } else if (c == '%') {
            i += percent(i);
        } else {
            inArg = true;
            other = true;
            current += c;
            ++i;
        }
    }
    finish();
    return args;
}

}  // namespace tavik::desktopentry
