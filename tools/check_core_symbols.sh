#!/bin/sh
# Fails when a static library (the core) calls an operating-system or C-library
# I/O function, the global heap, threads, clocks or the environment: the core
# reaches all of those through the host table.
# Usage: check_core_symbols.sh libpcfx_core.a
# Symbols are matched as nm prints them (mangled for C++).
set -eu
lib="$1"
if [ ! -f "$lib" ]; then
  echo "check_core_symbols: no library $lib" >&2
  exit 2
fi

# One pattern per line; each is an extended regular expression for a whole symbol.
deny_list() {
  cat <<'LIST'
# files and descriptors
open|open64|openat|openat64|creat|creat64|close|read|readv|write|writev|pread|pread64|pwrite|pwrite64
lseek|lseek64|fsync|fdatasync|ftruncate|ftruncate64|truncate|truncate64|dup|dup2|dup3|pipe|pipe2
ioctl|fcntl|fcntl64|select|poll|epoll_.*|sendfile|sync|mmap|mmap64|munmap|mprotect|isatty|fileno
# stdio
fopen|fopen64|fdopen|freopen|freopen64|fclose|fread|fwrite|fgets|fputs|fgetc|fputc|getc|putc|ungetc
fseek|fseeko|fseeko64|ftell|ftello|ftello64|fflush|rewind|fgetpos|fsetpos|setvbuf|setbuf|tmpfile|tmpnam
printf|vprintf|fprintf|vfprintf|dprintf|vdprintf|sprintf|vsprintf|puts|putchar|getchar|gets|perror
scanf|fscanf|vscanf|vfscanf|__isoc99_scanf|__isoc99_fscanf|__printf_chk|__fprintf_chk|__sprintf_chk
__vfprintf_chk|__vprintf_chk|__vsprintf_chk|_IO_.*|stdin|stdout|stderr
# folders and names
opendir|fdopendir|readdir|readdir64|closedir|scandir|glob|glob64|wordexp
stat|stat64|fstat|fstat64|lstat|lstat64|fstatat|fstatat64|statx|__xstat|__xstat64|__fxstat|__fxstat64|__lxstat|__lxstat64
mkdir|mkdirat|rmdir|unlink|unlinkat|remove|rename|renameat|renameat2|link|linkat|symlink|readlink
chdir|fchdir|getcwd|realpath|access|faccessat|chmod|fchmod|chown|mkstemp|mkstemps|mkdtemp|mktemp
# heap
malloc|calloc|realloc|reallocarray|free|aligned_alloc|posix_memalign|memalign|valloc|pvalloc|strdup|strndup
_Znw.*|_Zna.*|_Zdl.*|_Zda.*
# threads and clocks
pthread_.*|thrd_.*|mtx_.*|cnd_.*|sem_.*|_ZNSt6thread.*|_ZNSt10jthread.*|_ZSt24__throw_system_error.*
clock_gettime|clock_nanosleep|gettimeofday|clock|time|times|timespec_get|ftime|nanosleep|usleep|sleep|sched_yield
localtime|localtime_r|gmtime|gmtime_r|mktime|strftime|ctime|asctime|_ZNSt6chrono.*now.*
# environment, processes, signals, libraries, network
getenv|secure_getenv|setenv|unsetenv|putenv|environ|setlocale|system|popen|pclose|fork|vfork|exec.*|posix_spawn.*
wait|waitpid|kill|syscall|sysconf|exit|_exit|_Exit|quick_exit|abort|atexit|at_quick_exit|__cxa_atexit|__cxa_thread_atexit.*
signal|sigaction|raise|dlopen|dlsym|dlclose|socket|connect|bind|listen|accept|accept4|send|sendto|recv|recvfrom
getaddrinfo|gethostbyname
# C++ streams and exceptions (the core builds without them)
_ZSt4cout|_ZSt4cerr|_ZSt4clog|_ZSt3cin|_ZNSo.*|_ZNSi.*|_ZNSt.*fstream.*|_ZNSt.*filebuf.*|_ZSt4endl.*
__cxa_throw|__cxa_allocate_exception|__cxa_begin_catch
LIST
}

deny=$(deny_list | grep -v '^#' | tr '\n' '|' | sed 's/|$//')
bad=$(nm -u --format=posix "$lib" 2>/dev/null | awk '{print $1}' | sort -u | grep -E "^($deny)$" || true)
if [ -n "$bad" ]; then
  echo "$lib calls functions it must reach through the host table:" >&2
  echo "$bad" | sed 's/^/  /' >&2
  exit 1
fi
exit 0
