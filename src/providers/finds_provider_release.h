#pragma once
// Catalogue-sized data (the map's list of every find, its markers and lookups) freed off the UI
// thread, with the freed memory handed back to the system afterwards: without that the
// allocator keeps the freed small blocks of each visit, and every visit of the map adds to the
// resident memory.
#include "utils/worker_pool.h"

#include <tuple>
#include <utility>

namespace CatalogueRelease {

// At most four allocator arenas (glibc); to be called first thing in main, before any thread
// starts. With one arena per worker thread, each visit's rows land in whichever arenas its
// threads drew, and memory freed and trimmed in one arena is no help to the next visit's in
// another: the resident memory stepped by some 60 MB on a random visit of the map.
void limitAllocatorArenas();
// Returns free heap pages of every allocator arena to the system (glibc); nothing elsewhere.
void returnFreedMemory();
// The same on a worker once the event being handled has ended (a screen and its children
// freed): for whoever lets a large part of the heap go at once.
void returnFreedMemorySoon();

// Destroys what it is given on a worker, then returns the freed memory.
template <typename... Held>
void onWorker(Held &&...held) {
    WorkerPool::instance()->start([dropped = std::make_tuple(std::forward<Held>(held)...)]() mutable {
        dropped = {};
        returnFreedMemory();
    });
}

}  // namespace CatalogueRelease
