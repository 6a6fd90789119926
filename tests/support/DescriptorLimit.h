#pragma once

#include <algorithm>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// A limit on the descriptors of this process, for the life of the object,
// that leaves it `more` descriptors to open: the lowest numbers still free are
// taken for a moment, and the limit is set just past them.
struct DescriptorLimit {
    struct rlimit old {};
    explicit DescriptorLimit(int more)
    {
        ::getrlimit(RLIMIT_NOFILE, &old);
        std::vector<int> held;
        int highest = 0;
        for (int i = 0; i < more; ++i) {
            held.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
            highest = std::max(highest, held.back());
        }
        for (const int fd : held)
            ::close(fd);
        struct rlimit limit = old;
        limit.rlim_cur = rlim_t(highest + 1);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &old); }
    DescriptorLimit(const DescriptorLimit &) = delete;
    DescriptorLimit &operator=(const DescriptorLimit &) = delete;
};
