#include "tests/support/RealtimeGuard.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace
{
struct ThreadCounters
{
    int depth = 0;
    size_t allocations = 0;
    size_t locks = 0;
    static constexpr size_t maxMutexes = 8;
    const void* mutexes[maxMutexes] {};
    size_t locksOf[maxMutexes] {};
    size_t numMutexes = 0;
    size_t fileCalls = 0;
    const char* firstFileCall = nullptr;
};

// Constant-initialised, so that the interposed calls may use it before any constructor has run.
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
    {
        if (counters.mutexes[i] == mutex)
        {
            ++counters.locksOf[i];
            return;
        }
    }

    if (counters.numMutexes < ThreadCounters::maxMutexes)
    {
        counters.mutexes[counters.numMutexes] = mutex;
        counters.locksOf[counters.numMutexes] = 1;
        ++counters.numMutexes;
    }
}

void noteFileCall (const char* name) noexcept
{
    if (counters.depth <= 0)
        return;

    if (counters.fileCalls++ == 0)
        counters.firstFileCall = name;
}

#if ! KESTRUM_TSAN_BUILD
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
#endif
} // namespace

namespace kestrum::test
{
RealtimeGuard::RealtimeGuard()
{
    counters.allocations = 0;
    counters.locks = 0;
    counters.numMutexes = 0;
    counters.fileCalls = 0;
    counters.firstFileCall = nullptr;
    ++counters.depth;
}

RealtimeGuard::~RealtimeGuard() { --counters.depth; }

size_t RealtimeGuard::getAllocations() const { return counters.allocations; }
size_t RealtimeGuard::getLocks() const { return counters.locks; }
size_t RealtimeGuard::getDistinctMutexes() const { return counters.numMutexes; }
const void* RealtimeGuard::getMutex (size_t index) const { return index < counters.numMutexes ? counters.mutexes[index] : nullptr; }

size_t RealtimeGuard::getLocksOtherThan (const void* allowedMutex) const
{
    for (size_t i = 0; i < counters.numMutexes; ++i)
        if (counters.mutexes[i] == allowedMutex)
            return counters.locks - counters.locksOf[i];

    return counters.locks;
}

size_t RealtimeGuard::getFileCalls() const { return counters.fileCalls; }
const char* RealtimeGuard::getFirstFileCall() const { return counters.firstFileCall; }
} // namespace kestrum::test

#if KESTRUM_TSAN_BUILD
// ThreadSanitizer's runtime defines the allocation functions itself; it reports every allocation
// of the program, C and C++ alike, to a hook instead.
#include <sanitizer/allocator_interface.h>

namespace
{
void onAllocation (const volatile void*, std::size_t) { noteAllocation(); }
void onRelease (const volatile void*) {}

[[maybe_unused]] const int allocationHookInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onRelease);
} // namespace
#else
// Global allocation functions of the test binary. The sized forms are declared by <new> only
// where the compiler deallocates with sizes by default.
#if ! defined (__cpp_sized_deallocation)
void operator delete (void* p, std::size_t) noexcept;
void operator delete[] (void* p, std::size_t) noexcept;
void operator delete (void* p, std::size_t, std::align_val_t) noexcept;
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept;
#endif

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
#endif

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

//==============================================================================
// The thread library's lock call and the C library's file calls, counted and forwarded. A
// sanitizer runtime has its own versions of them (weak here, so absent without one); the calls
// go through those, or the sanitizer would lose track of locks and file descriptors.
extern "C"
{
    int __interceptor_pthread_mutex_lock (pthread_mutex_t*) __attribute__ ((weak));
    int __interceptor_open (const char*, int, ...) __attribute__ ((weak));
    int __interceptor_open64 (const char*, int, ...) __attribute__ ((weak));
    int __interceptor_openat (int, const char*, int, ...) __attribute__ ((weak));
    int __interceptor_openat64 (int, const char*, int, ...) __attribute__ ((weak));
    FILE* __interceptor_fopen (const char*, const char*) __attribute__ ((weak));
    FILE* __interceptor_fopen64 (const char*, const char*) __attribute__ ((weak));
    ssize_t __interceptor_read (int, void*, size_t) __attribute__ ((weak));
    ssize_t __interceptor_write (int, const void*, size_t) __attribute__ ((weak));
}

namespace
{
/** The sanitizer's version when there is one, else the next definition after ours (the C
    library's); looked up once. dlsym takes no lock of ours and makes no file call. */
template <typename Fn>
Fn nextDefinition (const char* name, Fn sanitizerVersion)
{
    if (sanitizerVersion != nullptr)
        return sanitizerVersion;

    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

/** open and openat take the mode only when they may create the file. */
bool takesMode (int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using Fn = int (*) (pthread_mutex_t*);
    static const Fn real = nextDefinition<Fn> ("pthread_mutex_lock", __interceptor_pthread_mutex_lock);
    noteLock (mutex);
    return real (mutex);
}

extern "C" int open (const char* path, int flags, ...)
{
    using Fn = int (*) (const char*, int, ...);
    static const Fn real = nextDefinition<Fn> ("open", __interceptor_open);
    noteFileCall ("open");

    // The mode is there only when the file may be created; the call ignores it otherwise.
    va_list args;
    va_start (args, flags);
    const auto mode = takesMode (flags) ? va_arg (args, int) : 0;
    va_end (args);
    return real (path, flags, mode);
}

extern "C" int open64 (const char* path, int flags, ...)
{
    using Fn = int (*) (const char*, int, ...);
    static const Fn real = nextDefinition<Fn> ("open64", __interceptor_open64);
    noteFileCall ("open64");

    // The mode is there only when the file may be created; the call ignores it otherwise.
    va_list args;
    va_start (args, flags);
    const auto mode = takesMode (flags) ? va_arg (args, int) : 0;
    va_end (args);
    return real (path, flags, mode);
}

extern "C" int openat (int folder, const char* path, int flags, ...)
{
    using Fn = int (*) (int, const char*, int, ...);
    static const Fn real = nextDefinition<Fn> ("openat", __interceptor_openat);
    noteFileCall ("openat");

    // The mode is there only when the file may be created; the call ignores it otherwise.
    va_list args;
    va_start (args, flags);
    const auto mode = takesMode (flags) ? va_arg (args, int) : 0;
    va_end (args);
    return real (folder, path, flags, mode);
}

extern "C" int openat64 (int folder, const char* path, int flags, ...)
{
    using Fn = int (*) (int, const char*, int, ...);
    static const Fn real = nextDefinition<Fn> ("openat64", __interceptor_openat64);
    noteFileCall ("openat64");

    // The mode is there only when the file may be created; the call ignores it otherwise.
    va_list args;
    va_start (args, flags);
    const auto mode = takesMode (flags) ? va_arg (args, int) : 0;
    va_end (args);
    return real (folder, path, flags, mode);
}

extern "C" FILE* fopen (const char* path, const char* mode)
{
    using Fn = FILE* (*) (const char*, const char*);
    static const Fn real = nextDefinition<Fn> ("fopen", __interceptor_fopen);
    noteFileCall ("fopen");
    return real (path, mode);
}

extern "C" FILE* fopen64 (const char* path, const char* mode)
{
    using Fn = FILE* (*) (const char*, const char*);
    static const Fn real = nextDefinition<Fn> ("fopen64", __interceptor_fopen64);
    noteFileCall ("fopen64");
    return real (path, mode);
}

extern "C" ssize_t read (int descriptor, void* buffer, size_t size)
{
    using Fn = ssize_t (*) (int, void*, size_t);
    static const Fn real = nextDefinition<Fn> ("read", __interceptor_read);
    noteFileCall ("read");
    return real (descriptor, buffer, size);
}

extern "C" ssize_t write (int descriptor, const void* buffer, size_t size)
{
    using Fn = ssize_t (*) (int, const void*, size_t);
    static const Fn real = nextDefinition<Fn> ("write", __interceptor_write);
    noteFileCall ("write");
    return real (descriptor, buffer, size);
}
