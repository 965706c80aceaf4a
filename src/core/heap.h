// Handing freed memory back to the system.
#pragma once

namespace tavik {

// Gives the pages of freed heap back to the system. glibc's allocator
// keeps what a closed window or a large picture freed for the process's
// next allocations, and the process would hold that memory while it
// rests; elsewhere this does nothing.
void returnFreedHeap();

// From now on the heap keeps no freed slack at its top. glibc leaves up to
// 128 kB freed at the top of every heap it trims by itself, and
// returnFreedHeap cannot take it back from the heaps of other threads
// (each thread that decoded a picture has one): after the chooser's
// decoders that was 2.5 MB held for nothing at rest. Called at the first
// dialog, so that the bar's start still grows its heap in large steps.
void keepNoHeapSlack();

}  // namespace tavik
