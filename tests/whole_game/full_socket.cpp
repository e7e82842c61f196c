// Runs a program with its standard output and error on a socket that is full and that nobody
// reads, as a desktop's journal or a launcher's socket can be: the other end stays open here, and
// is never read. Ends as the program ends, with its exit status.
//
//   full-socket stream|datagram PROGRAM [ARGUMENT...]

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return EXIT_FAILURE;
  const int type = std::strcmp(argv[1], "datagram") == 0 ? SOCK_DGRAM : SOCK_STREAM;
  int ends[2];
  if (socketpair(AF_UNIX, type | SOCK_CLOEXEC, 0, ends) != 0) return EXIT_FAILURE;

  // Smaller pieces fill what larger ones leave.
  char piece[4096] = {};
  for (std::size_t size = sizeof piece; size > 0; size /= 2) {
    while (send(ends[0], piece, size, MSG_DONTWAIT) > 0) {
    }
  }

  const pid_t program = fork();
  if (program == 0) {
    dup2(ends[0], STDOUT_FILENO);
    dup2(ends[0], STDERR_FILENO);
    execvp(argv[2], argv + 2);
    _exit(127);
  }
  close(ends[0]);
  int status = 0;
  if (program < 0) return EXIT_FAILURE;
  while (waitpid(program, &status, 0) < 0) {
    if (errno != EINTR) return EXIT_FAILURE;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
