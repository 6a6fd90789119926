#pragma once

// SHADEBOX_ASAN is 1 in a build with the address sanitizer, by whichever
// compiler: GCC says so by __SANITIZE_ADDRESS__, clang (the fuzzers' build)
// by __has_feature(address_sanitizer) alone. Code that depends on malloc's own
// heap, or tells the sanitizer of its stacks, asks here.
#if defined(__SANITIZE_ADDRESS__)
#define SHADEBOX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHADEBOX_ASAN 1
#endif
#endif
#ifndef SHADEBOX_ASAN
#define SHADEBOX_ASAN 0
#endif
