// Serial transport: line framing throughput fed from memory, and the round trip of one
// short line over a pseudo-terminal through the line link against bare fd calls.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "serial/WyComPortList.h"
#include "serial/WyQueueComm.h"

namespace {

// Exposes the receive path so bytes can be fed without a port.
class TFeedQueueComm : public TWyQueueComm {
 public:
  using TWyQueueComm::ReceiveBytes;
};

// Ten lines of `length` bytes each (the queue holds ten), then drained.
void BM_LineFraming(benchmark::State& state) {
  const size_t length = static_cast<size_t>(state.range(0));
  std::string chunk;
  for (int i = 0; i < 10; ++i) {
    std::string line(length - 2, static_cast<char>('0' + i));
    chunk += line + "\r\n";
  }
  TFeedQueueComm link;
  link.SetNewLine(nlLF);
  std::string line;
  for (auto _ : state) {
    link.ReceiveBytes(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
    for (int i = 0; i < 10; ++i)
      link.RxQueue.PopItem(line);
    benchmark::DoNotOptimize(line);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
}
BENCHMARK(BM_LineFraming)->Arg(8)->Arg(200);

// The keyboard's side of a pseudo-terminal: answers every line with "v1.0".
class TFarEnd {
 public:
  TFarEnd() {
    termios raw{};
    cfmakeraw(&raw);
    char name[128];
    openpty(&FMaster, &FSlave, name, &raw, nullptr);
    SlavePath = name;
    FThread = std::thread([this] { Answer(); });
  }
  ~TFarEnd() {
    FStop = true;
    FThread.join();
    close(FMaster);
    close(FSlave);
  }
  std::string SlavePath;

 private:
  void Answer() {
    while (!FStop) {
      pollfd fd{FMaster, POLLIN, 0};
      if (poll(&fd, 1, 50) <= 0)
        continue;
      char buffer[256];
      ssize_t n = read(FMaster, buffer, sizeof buffer);
      for (ssize_t i = 0; i < n; ++i)
        if (buffer[i] == '\n') [[maybe_unused]]
          auto w = write(FMaster, "v1.0\n", 5);
    }
  }
  int FMaster = -1;
  int FSlave = -1;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

void BM_RoundTripLink(benchmark::State& state) {
  TFarEnd far_end;
  SetComPortDeviceNode("COM7", far_end.SlavePath);
  TWyQueueComm link;
  link.SetNewLine(nlLF);
  link.Baudrate = 115200;
  link.Open("COM7");
  std::string reply;
  for (auto _ : state) {
    link.SendLine("VER");
    while (link.RxQueue.PopItem(reply) != TWaitResult::wrSignaled) {
    }
  }
  link.Close();
  SetComPortDeviceNode("COM7", "");
}
BENCHMARK(BM_RoundTripLink)->UseRealTime();

void BM_RoundTripBareFd(benchmark::State& state) {
  TFarEnd far_end;
  int fd = open(far_end.SlavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  for (auto _ : state) {
    [[maybe_unused]] auto w = write(fd, "VER\n", 4);
    std::string reply;
    while (reply.empty() || reply.back() != '\n') {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, -1);
      char buffer[64];
      ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0)
        reply.append(buffer, static_cast<size_t>(n));
    }
    benchmark::DoNotOptimize(reply);
  }
  close(fd);
}
BENCHMARK(BM_RoundTripBareFd)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
