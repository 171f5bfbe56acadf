/*
 * Runs PHP's built-in web server as a child process for the network tests. FreePort picks a
 * loopback port, and the constructor spawns "php -S" on it with a router script from
 * tests/data/php. It then polls with Accepts until the port takes connections, the child exits, or
 * about ten seconds pass. Failures are reported through problem() rather than thrown, so callers
 * check it before use; the destructor terminates and reaps the child.
 */
#ifndef MITOITIN_TESTS_NET_PHP_SERVER_H_
#define MITOITIN_TESTS_NET_PHP_SERVER_H_

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace mitoitin::testing {

// Binds to loopback port 0 so the kernel picks an unused port, reads that port back with
// getsockname, and closes the socket, leaving the number free for the next bind.
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// Makes one connect attempt on loopback and returns true once something listens on the port; the
// socket is closed at once either way.
inline bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

// PHP's built-in web server on the loopback address with the stand-in image
// host as its router script; stopped when destroyed.
class PhpServer {
 public:
  // port_ is set from FreePort in the initialiser, before the body runs. argv points into args, so
  // args must stay alive until posix_spawnp returns.
  explicit PhpServer(const std::string& routerName = "image_host.php") : port_(FreePort()) {
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    const std::string router = SourceDir() + "/tests/data/php/" + routerName;
    std::vector<std::string> args = {"php", "-S", listen, router};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // posix_spawnp searches PATH for php; both output streams go to /dev/null so server logs stay
    // out of test output.
    const int spawned = posix_spawnp(&pid_, "php", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
      // pid_ stays -1 after a failed spawn, so the destructor sends no signal.
      pid_ = -1;
      problem_ = "php cannot be started";
      return;
    }
    // Up to 200 tries 50 ms apart, about ten seconds, waiting for the server to answer.
    for (int attempt = 0; attempt < 200; ++attempt) {
      if (Accepts(port_)) return;
      // A child that has already exited is reaped here by the WNOHANG waitpid, and pid_ is cleared
      // so the destructor neither kills nor waits on it.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        problem_ = "php -S ended at start";
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // pid_ stays set here, so a server that never answered is still killed on destruction.
    problem_ = "php -S does not answer";
  }
  ~PhpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // The blocking wait reaps the child so no zombie process is left.
      waitpid(pid_, nullptr, 0);
    }
  }
  // Copying is forbidden because two copies would signal and reap the same child.
  PhpServer(const PhpServer&) = delete;
  PhpServer& operator=(const PhpServer&) = delete;

  const std::string& problem() const { return problem_; }
  // The base address of one of the router's behaviours.
  std::string Base(const std::string& mode) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/" + mode + "/";
  }
  int port() const { return port_; }

 private:
  int port_;
  pid_t pid_ = -1;
  std::string problem_;
};

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_NET_PHP_SERVER_H_
