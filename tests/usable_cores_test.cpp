// The processors the program counts as its own.

#include "platform/usable_cores.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// The calling thread narrowed to the processors of `wanted` for the life of the object.
class NarrowedAffinity
{
public:
    explicit NarrowedAffinity(const cpu_set_t &wanted)
    {
        CPU_ZERO(&saved_);
        sched_getaffinity(0, sizeof saved_, &saved_);
        narrowed_ = sched_setaffinity(0, sizeof wanted, &wanted) == 0;
    }
    ~NarrowedAffinity() { sched_setaffinity(0, sizeof saved_, &saved_); }
    NarrowedAffinity(const NarrowedAffinity &) = delete;
    NarrowedAffinity &operator=(const NarrowedAffinity &) = delete;

    bool narrowed() const { return narrowed_; }

private:
    cpu_set_t saved_;
    bool narrowed_ = false;
};

cpu_set_t allowedNow()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    return allowed;
}

// The first `count` processors of those allowed now.
cpu_set_t firstOf(const cpu_set_t &allowed, int count)
{
    cpu_set_t first;
    CPU_ZERO(&first);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&first) < count; ++cpu) {
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &first);
        }
    }
    return first;
}

} // namespace

// As `taskset -c 0` or a container narrows them, whatever the machine has.
TEST(UsableCores, AreThoseOfTheAffinityMask)
{
    const cpu_set_t allowed = allowedNow();
    EXPECT_EQ(platform::usableCores(), CPU_COUNT(&allowed));
    for (const int count : {1, 2}) {
        if (CPU_COUNT(&allowed) < count) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << count << " processors allowed");
        const NarrowedAffinity narrowed(firstOf(allowed, count));
        ASSERT_TRUE(narrowed.narrowed());
        EXPECT_EQ(platform::usableCores(), count);
    }
    EXPECT_EQ(platform::usableCores(), CPU_COUNT(&allowed));
}
