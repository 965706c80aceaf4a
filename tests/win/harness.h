// A small test harness for the Windows back end's tests, which run under
// wine where no Qt for Windows exists. Each TEST is one case; a case ends
// at its first failed CHECK's end (all CHECKs of a case are reported).
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace wintest {

// One registered test. The runner compares group and name by exact text with its --group and
// --only options. TEST fills both from literals, so the bare pointers stay valid for the whole
// run.
struct Case {
    const char* group;  // "nowindow" or "window" (needs a display)
    const char* name;
    void (*fn)();
};

// The list is a static inside the function, so the first call builds it. Registrar objects in
// other source files call this before wmain starts, when a plain global vector might not be
// constructed yet.
std::vector<Case>& registry();

// Constructing one adds the case as a side effect. Cases run in the order they were added: top to
// bottom within a file, with no order to rely on between files.
struct Registrar {
    Registrar(const char* group, const char* name, void (*fn)()) { registry().push_back({group, name, fn}); }
};

// A case that cannot run here, with the reason; thrown by SKIP.
struct Skipped {
    // Printed after the case's name on its SKIP line.
    std::string reason;
};

// Adds to the list that the runner clears before each case, keeping only the file's base name. It
// does not stop the case.
void recordFailure(const char* file, int line, const std::string& what);

// Fallback for values that have a stream operator; a type without one and without an overload
// below does not compile in CHECK_EQ.
template <typename T>
std::string show(const T& v)
{
    std::ostringstream s;
    s << v;
    return s.str();
}
// Adds quotes and writes control bytes as hex, so a CR LF shows as \x0D\x0A and an empty text as
// "".
std::string show(const std::string& v);
std::string show(const std::wstring& v);
// The explicit std::string picks the overload above; passing the pointer on would call this
// function again without end. Null shows as an empty text.
inline std::string show(const char* v) { return show(std::string(v ? v : "")); }
inline std::string show(bool v) { return v ? "true" : "false"; }

}  // namespace wintest

// Two steps are needed because ## pastes its operands unexpanded; the outer macro lets them expand
// first.
#define WT_CAT2(a, b) a##b
#define WT_CAT(a, b) WT_CAT2(a, b)
// Declares the function, registers its address, then opens the definition that the braces after
// the macro complete. TEST("nowindow", user_name) gives the function user_name and the object
// reg_user_name, so a name can be used once per file.
#define TEST(group, name)                                                                            \
    static void name();                                                                              \
    static ::wintest::Registrar WT_CAT(reg_, name)(group, #name, &name);                             \
    static void name()

// The do/while (0) makes the macro a single statement, so it works in an if without braces. After
// a failure the case goes on.
#define CHECK(cond)                                                                                  \
    do {                                                                                             \
        if (!(cond))                                                                                 \
            ::wintest::recordFailure(__FILE__, __LINE__, "CHECK(" #cond ")");                        \
    } while (0)

// msg is evaluated only when the condition fails.
#define CHECK_MSG(cond, msg)                                                                         \
    do {                                                                                             \
        if (!(cond))                                                                                 \
            ::wintest::recordFailure(__FILE__, __LINE__, std::string("CHECK(" #cond ") ") + (msg));  \
    } while (0)

// Both expressions are bound to references first, so each is evaluated once although it is used in
// the comparison and again in the message.
#define CHECK_EQ(actual, expected)                                                                   \
    do {                                                                                             \
        const auto& wt_a = (actual);                                                                 \
        const auto& wt_e = (expected);                                                               \
        if (!(wt_a == wt_e))                                                                         \
            ::wintest::recordFailure(__FILE__, __LINE__,                                             \
                                     std::string(#actual " == " #expected ": got ")                  \
                                         + ::wintest::show(wt_a) + ", expected "                     \
                                         + ::wintest::show(wt_e));                                   \
    } while (0)

// Like CHECK_EQ, with the table row named in the message.
#define CHECK_EQ_ROW(row, actual, expected)                                                          \
    do {                                                                                             \
        const auto& wt_a = (actual);                                                                 \
        const auto& wt_e = (expected);                                                               \
        if (!(wt_a == wt_e))                                                                         \
            ::wintest::recordFailure(__FILE__, __LINE__,                                             \
                                     std::string("[") + (row) + "] " #actual ": got "                \
                                         + ::wintest::show(wt_a) + ", expected "                     \
                                         + ::wintest::show(wt_e));                                   \
    } while (0)

// For conditions that later lines depend on, such as a valid handle. It returns from the enclosing
// function, which must return void; inside a helper it would end only the helper, not the case.
#define REQUIRE(cond)                                                                                \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            ::wintest::recordFailure(__FILE__, __LINE__, "REQUIRE(" #cond ")");                      \
            return;                                                                                  \
        }                                                                                            \
    } while (0)

// Leaves the case by exception, so its locals are destroyed. A failure recorded before the skip
// still counts: the runner looks at failures first and prints FAIL.
#define SKIP(reason) throw ::wintest::Skipped{reason}
