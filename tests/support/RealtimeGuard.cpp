#include "tests/support/RealtimeGuard.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
struct ThreadCounters
{
    int depth = 0;
    size_t allocations = 0;
    size_t locks = 0;
    static constexpr size_t maxMutexes = 8;
    const void* mutexes[maxMutexes] {};
    size_t numMutexes = 0;
};

thread_local ThreadCounters counters;

void noteAllocation() noexcept
{
    if (counters.depth > 0)
        ++counters.allocations;
}

void noteLock (const void* mutex) noexcept
{
    if (counters.depth <= 0)
        return;

    ++counters.locks;

    for (size_t i = 0; i < counters.numMutexes; ++i)
        if (counters.mutexes[i] == mutex)
            return;

    if (counters.numMutexes < ThreadCounters::maxMutexes)
        counters.mutexes[counters.numMutexes++] = mutex;
}

void* allocate (std::size_t size)
{
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__) || KESTRUM_SANITIZER_BUILD
    noteAllocation();
#endif

    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__) || KESTRUM_SANITIZER_BUILD
    noteAllocation();
#endif
    const auto align = static_cast<std::size_t> (alignment);
    const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;

    if (auto* p = std::aligned_alloc (align, rounded))
        return p;

    throw std::bad_alloc();
}
} // namespace

namespace kestrum::test
{
RealtimeGuard::RealtimeGuard()
{
    counters.allocations = 0;
    counters.locks = 0;
    counters.numMutexes = 0;
    ++counters.depth;
}

RealtimeGuard::~RealtimeGuard() { --counters.depth; }

size_t RealtimeGuard::getAllocations() const { return counters.allocations; }
size_t RealtimeGuard::getLocks() const { return counters.locks; }
size_t RealtimeGuard::getDistinctMutexes() const { return counters.numMutexes; }
const void* RealtimeGuard::getMutex (size_t index) const { return index < counters.numMutexes ? counters.mutexes[index] : nullptr; }
} // namespace kestrum::test

// Global allocation functions of the test binary.
void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// The C allocation functions, counted and forwarded to the C library's own. Sanitizer builds
// bring their own allocator, so there only the C++ allocation functions are counted.
#if ! defined (__SANITIZE_ADDRESS__) && ! defined (__SANITIZE_THREAD__) && ! KESTRUM_SANITIZER_BUILD
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);

    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : 12;
    }
}
#endif

// The thread library's lock calls, counted and forwarded to the real ones.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Fn = int (*) (pthread_mutex_t*);
    static Fn real = reinterpret_cast<Fn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    noteLock (mutex);
    return real (mutex);
}
