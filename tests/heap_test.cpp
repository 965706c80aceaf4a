// Freed heap handed back to the system: on glibc the pages of memory the
// program has freed leave its resident set; elsewhere nothing happens.
#include "core/heap.h"

#include <QFile>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <vector>

using namespace tavik;

namespace {

// The process's resident memory in megabytes (Linux), or -1.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024.0 * 1024.0) : -1;
}

}  // namespace

class HeapTest : public QObject {
    Q_OBJECT
private slots:
    void freedHeapLeaves();
};

void HeapTest::freedHeapLeaves()
{
    // Always callable.
    returnFreedHeap();
#if defined(__GLIBC__)
    // 32 MB in blocks small enough for the heap itself (not mapped on
    // their own), all freed but for one above them, which keeps the heap
    // from shrinking by itself.
    constexpr std::size_t kBlock = 64 * 1024;
    std::vector<void*> blocks;
    for (int i = 0; i < 512; ++i) {
        void* b = std::malloc(kBlock);
        QVERIFY(b);
        std::memset(b, 1, kBlock);
        blocks.push_back(b);
    }
    void* above = std::malloc(kBlock);
    std::memset(above, 1, kBlock);
    for (void* b : blocks)
        std::free(b);
    const double held = residentMb();
    returnFreedHeap();
    const double after = residentMb();
    std::free(above);
    QVERIFY2(held - after > 24, qPrintable(QStringLiteral("%1 MB held, %2 MB after").arg(held).arg(after)));
#endif
}

QTEST_GUILESS_MAIN(HeapTest)
#include "heap_test.moc"
