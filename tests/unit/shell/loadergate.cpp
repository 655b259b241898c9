// A library whose loading stops half-way until told to go on: its one relocation calls a
// resolver that reads a byte from descriptor 213 (kept open by the test). While it waits,
// the dynamic loader's lock is held, as while libmpv and its libraries are being loaded.
// The resolver runs before the library's own calls are bound: it makes the system call itself.
#include <sys/syscall.h>

extern "C" {

static void gatedImpl() {}

static long readGate() {
    char c = 0;
    long result = 0;
#if defined(__x86_64__)
    __asm__ volatile("syscall"
                     : "=a"(result)
                     : "a"(long(SYS_read)), "D"(long(213)), "S"(&c), "d"(1L)
                     : "rcx", "r11", "memory");
#elif defined(__aarch64__)
    register long x8 __asm__("x8") = SYS_read;
    register long x0 __asm__("x0") = 213;
    register long x1 __asm__("x1") = long(&c);
    register long x2 __asm__("x2") = 1;
    __asm__ volatile("svc 0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
    result = x0;
#endif
    return result;
}

static void (*resolveGated())() {
    while (readGate() == -4) {  // EINTR
    }
    return gatedImpl;
}

void gated() __attribute__((ifunc("resolveGated")));

// Taking the address makes the loader resolve it while loading.
void (*gatedAddress)() = gated;
}
