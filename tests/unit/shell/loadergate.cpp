// A library whose loading stops half-way until told to go on: its one relocation calls a
// resolver that writes a byte to descriptor 214 (it has begun), then reads one from 213
// (the test lets it go on); both are kept open by the test. While it waits, the dynamic
// loader's lock is held, as while libmpv and its libraries are being loaded. The resolver
// runs before the library's own calls are bound: it makes the system calls itself, and is
// left out of the sanitizers, whose checks would be such calls.
#include <sys/syscall.h>

extern "C" {

static void gatedImpl() {}

#define TB_UNCHECKED __attribute__((no_sanitize("address", "undefined"), noinline))

TB_UNCHECKED static long gateCall(long number, long fd, char* byte) {
    long result = 0;
#if defined(__x86_64__)
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(number), "D"(fd), "S"(byte), "d"(1L)
                     : "rcx", "r11", "memory");
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = number;
    register long x0 __asm__("x0") = fd;
    register long x1 __asm__("x1") = long(byte);
    register long x2 __asm__("x2") = 1;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    result = x0;
#endif
    return result;
}

// Not static: clang binds an ifunc only to a resolver it can see defined and kept.
__attribute__((used)) TB_UNCHECKED void (*resolveGated())() {
    char byte = 1;
    while (gateCall(SYS_write, 214, &byte) == -4) {  // EINTR
    }
    while (gateCall(SYS_read, 213, &byte) == -4) {
    }
    return gatedImpl;
}

void gated() __attribute__((ifunc("resolveGated")));

// Taking the address makes the loader resolve it while loading.
void (*gatedAddress)() = gated;
}
