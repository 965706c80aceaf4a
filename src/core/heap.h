// Handing freed memory back to the system.
#pragma once

namespace tavik {

// Gives the pages of freed heap back to the system. glibc's allocator
// keeps what a closed window or a large picture freed for the process's
// next allocations, and the process would hold that memory while it
// rests; elsewhere this does nothing.
void returnFreedHeap();

}  // namespace tavik
