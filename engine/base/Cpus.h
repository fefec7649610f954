// How many CPUs this process may run on: the affinity mask where the system has one (a
// phone's big cores, `taskset`, a container's limit), else every CPU the machine reports.
#pragma once

namespace eng {

unsigned usableCpus();

}  // namespace eng
