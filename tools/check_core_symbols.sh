#!/bin/sh
# Fails when the core library calls an operating-system or C-library I/O function.
# Usage: check_core_symbols.sh libpcfx_core.a
set -eu
lib="$1"
deny='^(open|open64|openat|close|read|write|pread|pwrite|lseek|fopen|fopen64|fclose|fread|fwrite|fgets|fputs|fprintf|printf|vprintf|sprintf|puts|putchar|getchar|perror|malloc|calloc|realloc|free|aligned_alloc|posix_memalign|mmap|munmap|_Znwm|_Znam|_ZnwmRKSt9nothrow_t|_ZnamRKSt9nothrow_t|_ZnwmSt11align_val_t|_ZdlPv|_ZdaPv|_ZdlPvm|_ZdaPvm|_ZdlPvSt11align_val_t|pthread_.*|thrd_.*|mtx_.*|clock_gettime|gettimeofday|clock|time|localtime|localtime_r|gmtime|nanosleep|usleep|sleep|opendir|readdir|closedir|stat|stat64|fstat|lstat|__xstat|__xstat64|__fxstat|__lxstat|mkdir|rmdir|unlink|remove|rename|getenv|setenv|system|popen|pclose|fork|exec.*|dlopen|dlsym|socket|connect|bind|listen|accept|ioctl|fcntl|select|poll|exit|_exit|abort|atexit|__cxa_atexit|signal|raise|std::.*thread.*)$'
bad=$(nm -u --format=posix "$lib" 2>/dev/null | awk '{print $1}' | sort -u | grep -E "$deny" || true)
if [ -n "$bad" ]; then
  echo "core library calls functions it must reach through the host table:" >&2
  echo "$bad" >&2
  exit 1
fi
exit 0
