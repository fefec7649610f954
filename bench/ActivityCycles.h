// The memory of a long play: cycles title -> room -> a different activity each time -> room,
// every frame drawn, through every activity in turn (scene_entry_bench --all-activities).
#pragma once
#include <string>

namespace bench {

// One way measured, in a child process of its own ("new": today's game; "old": the most
// recently drawn pictures kept within a fixed 192 MiB whatever scene they are of, atlas space
// never reused, large freed blocks left to glibc's dynamic mmap threshold).
// Prints "@ key value" lines for the parent; 0 when every cycle ran.
int activityCyclesChild(const std::string& way, int cycles);

// Runs both ways `runs` times each in child processes of `self`, prints the peak memory
// after 1, 10, 20 and `cycles` cycles and after the first round through every activity, and
// ends with the new way's `peak_rss_mib=` and `rss_growth=` (the peak after every cycle over
// the peak after the first round). 0 on success.
int activityCycles(const char* self, int cycles, int runs);

}  // namespace bench
