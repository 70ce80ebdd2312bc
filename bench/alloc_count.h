// alloc_count.h - counts the heap allocations a program makes while counting is on.
//
// alloc_count.cpp replaces malloc, calloc, realloc and the global operator new, so it
// sees every allocation: the programs', the layer's, SQLite's and the C++ library's.
// With sites on, it also keeps the call stack of the first allocations it counts, so a
// report can say whose code allocated.
#ifndef BENCH_ALLOC_COUNT_H
#define BENCH_ALLOC_COUNT_H

#include <cstdio>

namespace bench {

void CountAllocations(bool on);
void KeepAllocationSites(bool on);          // call stacks of counted allocations (slow)
long Allocations();                         // counted so far
void PrintAllocationSites(std::FILE* out);  // distinct stacks with their counts

}  // namespace bench

#endif  // BENCH_ALLOC_COUNT_H
