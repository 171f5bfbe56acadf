#ifndef MITOITIN_TESTS_NET_RAW_HOST_H_
#define MITOITIN_TESTS_NET_RAW_HOST_H_

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace mitoitin::testing {

// A loopback host on raw sockets in its own thread, for answers that no
// well-behaved server gives. It counts the complete requests it has read.
class RawHost {
 public:
  enum class Behaviour {
    ChunkedFlood,     // answers with chunked data as fast as the client takes it
    CloseAfterBody,   // reads the whole request and closes without a word
    MalformedStatus,  // reads the whole request and answers a broken status line
  };

  explicit RawHost(Behaviour behaviour) : behaviour_(behaviour) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    listen(listener_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawHost() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  RawHost(const RawHost&) = delete;
  RawHost& operator=(const RawHost&) = delete;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  int requests() const { return requests_; }
  // Bytes of answer body the host got rid of.
  std::uint64_t bodyBytesSent() const { return sent_; }

 private:
  bool Wait(int fd, short events) {
    pollfd p{fd, events, 0};
    while (!stop_) {
      if (poll(&p, 1, 50) > 0) return true;
    }
    return false;
  }

  // The request head and as many body bytes as Content-Length announces.
  bool ReadRequest(int fd) {
    std::string data;
    char buffer[65536];
    std::size_t need = std::string::npos;
    while (data.size() < need) {
      if (!Wait(fd, POLLIN)) return false;
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(n));
      const std::size_t headEnd = data.find("\r\n\r\n");
      if (need == std::string::npos && headEnd != std::string::npos) {
        const std::size_t field = data.find("Content-Length: ");
        const std::size_t length =
            field == std::string::npos ? 0 : std::strtoul(data.c_str() + field + 16, nullptr, 10);
        need = headEnd + 4 + length;
      }
    }
    return true;
  }

  bool SendAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
      if (!Wait(fd, POLLOUT)) return false;
      const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }

  void Answer(int fd) {
    switch (behaviour_) {
      case Behaviour::CloseAfterBody:
        break;
      case Behaviour::MalformedStatus:
        SendAll(fd, "HTTP/1.1 2x0 Joo\r\nbroken\r\n\r\n");
        break;
      case Behaviour::ChunkedFlood: {
        if (!SendAll(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
        const std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        while (SendAll(fd, chunk)) sent_ += 0x10000;
        break;
      }
    }
  }

  void Serve() {
    while (Wait(listener_, POLLIN)) {
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      if (ReadRequest(fd)) {
        ++requests_;
        Answer(fd);
      }
      close(fd);
    }
  }

  Behaviour behaviour_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<std::uint64_t> sent_{0};
  std::thread thread_;
};

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_NET_RAW_HOST_H_
