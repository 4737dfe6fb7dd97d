#pragma once

#include <string>

namespace stalewood {

// The system's description of an error number, first letter in lower case.
std::string errnoReason(int number);

// The description of a signal number as failure texts show it.
std::string signalDescription(int signal);

// "exit status N" or "signal: ..." (with " (core dumped)") for a wait
// status that is not a clean exit with 0.
std::string waitStatusText(int status);

}  // namespace stalewood
