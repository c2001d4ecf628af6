#pragma once

#include <cstddef>

namespace kestrum::test
{
/** Counts heap allocations and mutex locks made by the current thread while a guard is alive.
    The test binary replaces the global allocation functions and interposes the thread
    library's lock calls to do so. */
class RealtimeGuard
{
public:
    RealtimeGuard();
    ~RealtimeGuard();

    size_t getAllocations() const;
    size_t getLocks() const;
    /** Distinct mutexes locked so far (up to a small number). */
    size_t getDistinctMutexes() const;
    const void* getMutex (size_t index) const;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};
} // namespace kestrum::test
