// The online probe over a real socket: a TCP connect with a timeout, closed at once.
#pragma once

#include <string>

#include "platform/services.h"

namespace korva {

class TcpProber : public Prober {
 public:
  explicit TcpProber(std::string host, int port = 80, int timeoutMs = 3000);

  // Resolves the host and tries its addresses in turn until one connects or the timeout
  // (shared by all attempts) runs out. Blocks the calling thread meanwhile.
  bool probe(std::string& errorText) override;

  // Told of every connect a probe makes, on the thread that waits for it; for tests that check
  // which thread waits for the network. Null for none.
  static void observeConnects(void (*observer)());

 private:
  std::string host_;
  int port_;
  int timeoutMs_;
};

}  // namespace korva
