// Freed heap handed back to the system: on glibc the pages of memory the
// program has freed leave its resident set; elsewhere nothing happens.
#include "core/heap.h"

#include <QFile>
#include <QtTest>

#include <cstdlib>
#include <cstring>
#include <thread>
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
    void threadHeapsKeepNoSlack();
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

void HeapTest::threadHeapsKeepNoSlack()
{
#if defined(__GLIBC__)
    // Threads that each fill and free a heap of their own, as the
    // chooser's decoders do, then end: once the heap is given back, what
    // stays is a few pages each, not the 128 kB glibc would keep at the top
    // of every one.
    keepNoHeapSlack();
    constexpr int kThreads = 12;
    auto churn = [] {
        std::vector<void*> blocks;
        for (int i = 0; i < 512; ++i) {
            void* b = std::malloc(4000);
            std::memset(b, 1, 4000);
            blocks.push_back(b);
        }
        for (void* b : blocks)
            std::free(b);
    };
    auto round = [&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back(churn);
        for (std::thread& t : threads)
            t.join();
        returnFreedHeap();
    };
    const double before = residentMb();
    round();
    const double after = residentMb();
    QVERIFY2(after - before < 0.5, qPrintable(QStringLiteral("%1 MB before, %2 MB after").arg(before).arg(after)));
#endif
}

QTEST_GUILESS_MAIN(HeapTest)
#include "heap_test.moc"
