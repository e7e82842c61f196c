/*
 * Reads the process's soft limits and turns them into sentences for the player, which it returns
 * rather than prints. The three that build a message read the limit afresh through one helper and
 * keep nothing between calls. So raising the open files limit helps the check on it only if it
 * comes first.
 */
#include "platform/process/limits.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace kingfall {
namespace {

// The soft limit, none where there is none.
std::optional<rlim_t> limitOn(int resource) {
  rlimit limit{};
  // A query that fails counts as no limit, so no message names a number that was never read.
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return limit.rlim_cur;
}

}  // namespace

void raiseOpenFilesLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
  limit.rlim_cur = limit.rlim_max;
  // A refusal here goes unreported: the soft limit stays as it was, and tooFewOpenFiles judges by
  // that.
  setrlimit(RLIMIT_NOFILE, &limit);
}

std::optional<std::string> tooFewOpenFiles(long needed) {
  const std::optional<rlim_t> limit = limitOn(RLIMIT_NOFILE);
  // With a limit of 1024, needing 1024 passes and needing 1025 does not. A negative need would
  // turn into a huge unsigned one.
  if (!limit || *limit >= static_cast<rlim_t>(needed)) return std::nullopt;
  return "Kingfall needs to open up to " + std::to_string(needed) +
         " files at once, and may open only " + std::to_string(*limit) + " (" +
         std::strerror(EMFILE) + "). Raise the limit, as with ulimit -n " + std::to_string(needed) +
         ", then start it again.";
}

std::string threadRefused(const std::string& systemWords) {
  std::string raise;
  if (const auto processes = limitOn(RLIMIT_NPROC)) {
    raise = "the limit on processes (ulimit -u, now " + std::to_string(*processes) + ")";
  }
  // Either limit may be the cause, so both are named where both are set; 8388608 bytes here reads
  // as 8192.
  if (const auto memory = limitOn(RLIMIT_AS)) {
    if (!raise.empty()) raise += " or ";
    // The shell counts it in kibibytes.
    raise += "the limit on memory (ulimit -v, now " + std::to_string(*memory / 1024) + ")";
  }
  const std::string refused =
      "The system refused Kingfall a thread that it needs (" + systemWords + ")";
  if (raise.empty()) return refused + ": close other programs, then start it again.";
  return refused + ". Raise " + raise + ", then start it again.";
}

std::string memoryRefused() {
  const std::string refused = "The system refused Kingfall the memory that it needs";
  if (const auto memory = limitOn(RLIMIT_AS)) {
    return refused + ". Raise the limit on memory (ulimit -v, now " +
           std::to_string(*memory / 1024) + "), then start it again.";
  }
  return refused + ": close other programs, then start it again.";
}

}  // namespace kingfall
