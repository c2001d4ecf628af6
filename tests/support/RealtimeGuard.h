#pragma once

#include <cstddef>

namespace kestrum::test
{
/** Counts what the current thread does while a guard is alive that a real-time thread must not:
    heap allocations, mutex locks (with the distinct mutexes locked) and file calls (open, openat,
    fopen, read, write). The test binary replaces the global allocation functions and interposes
    the C library's lock and file calls to do so; other threads are not counted. */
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
    /** Locks of every mutex but the given one (a mutex the code may take by design). */
    size_t getLocksOtherThan (const void* allowedMutex) const;

    size_t getFileCalls() const;
    /** The name of the first file call counted ("open", "read"...), or null when there was none. */
    const char* getFirstFileCall() const;

    RealtimeGuard (const RealtimeGuard&) = delete;
    RealtimeGuard& operator= (const RealtimeGuard&) = delete;
};
} // namespace kestrum::test
