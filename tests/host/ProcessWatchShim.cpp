// Preloaded into a host program by the tests: records every process the program starts and
// every close() of a descriptor that is not open, one line each in the file named by
// KESTRUM_PROCESS_WATCH. A library that closes a descriptor twice can close one that another
// thread has just opened in between; the test sees the failing second close.

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace
{
void record (const char* what, long detail)
{
    const char* path = std::getenv ("KESTRUM_PROCESS_WATCH");

    if (path == nullptr || *path == 0)
        return;

    const auto savedErrno = errno;
    char line[128];
    const auto length = std::snprintf (line, sizeof (line), "%s %ld pid %ld\n", what, detail, (long) ::syscall (SYS_getpid));

    // Raw system calls: the library's own open/close must not pass through the watch again.
    const auto fd = (int) ::syscall (SYS_openat, AT_FDCWD, path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);

    if (fd >= 0)
    {
        if (length > 0)
            [[maybe_unused]] const auto written = ::syscall (SYS_write, fd, line, (size_t) length);

        ::syscall (SYS_close, fd);
    }

    errno = savedErrno;
}

template <typename Function>
Function next (const char* name)
{
    return reinterpret_cast<Function> (::dlsym (RTLD_NEXT, name));
}
} // namespace

extern "C"
{
__attribute__ ((visibility ("default"))) int close (int fd)
{
    const auto result = (int) ::syscall (SYS_close, fd);

    if (result != 0 && errno == EBADF)
        record ("close-EBADF", fd);

    return result;
}

__attribute__ ((visibility ("default"))) pid_t fork()
{
    record ("fork", 0);
    static const auto real = next<pid_t (*)()> ("fork");
    return real();
}

__attribute__ ((visibility ("default"))) pid_t vfork()
{
    // Recorded, then run as a plain fork: a vfork child must not return into this frame.
    record ("vfork", 0);
    static const auto real = next<pid_t (*)()> ("fork");
    return real();
}

__attribute__ ((visibility ("default"))) int execve (const char* file, char* const argv[], char* const envp[])
{
    record ("execve", 0);
    static const auto real = next<int (*) (const char*, char* const[], char* const[])> ("execve");
    return real (file, argv, envp);
}

__attribute__ ((visibility ("default"))) int execvp (const char* file, char* const argv[])
{
    record ("execvp", 0);
    static const auto real = next<int (*) (const char*, char* const[])> ("execvp");
    return real (file, argv);
}

__attribute__ ((visibility ("default"))) int posix_spawn (pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                                                          const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    record ("posix_spawn", 0);
    static const auto real = next<int (*) (pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                                           char* const[], char* const[])> ("posix_spawn");
    return real (pid, path, actions, attributes, argv, envp);
}

__attribute__ ((visibility ("default"))) int posix_spawnp (pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                                                           const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    record ("posix_spawnp", 0);
    static const auto real = next<int (*) (pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                                           char* const[], char* const[])> ("posix_spawnp");
    return real (pid, file, actions, attributes, argv, envp);
}

__attribute__ ((visibility ("default"))) int system (const char* command)
{
    record ("system", 0);
    static const auto real = next<int (*) (const char*)> ("system");
    return real (command);
}

__attribute__ ((visibility ("default"))) FILE* popen (const char* command, const char* mode)
{
    record ("popen", 0);
    static const auto real = next<FILE* (*) (const char*, const char*)> ("popen");
    return real (command, mode);
}
}
