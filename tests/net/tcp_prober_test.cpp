/*
 * Probes real loopback sockets for three outcomes of a connect: accepted, refused and unanswered,
 * checking what each leaves in the error text.
 */
#include "backend/net/tcp_prober.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "loopback.h"

namespace korva {
namespace {

TEST(TcpProber, ConnectsToAListeningPortByNameOrNumber) {
  test::Listener listener;
  for (const char* host : {"127.0.0.1", "localhost"}) {
    std::string error = "untouched";
    EXPECT_TRUE(TcpProber(host, listener.port(), 1000).probe(error)) << host << ": " << error;
    EXPECT_EQ(error, "untouched") << host;
  }
  EXPECT_TRUE(listener.hasConnection());
}

TEST(TcpProber, ClosedPortFailsWithTheConnectionError) {
  std::string error;
  EXPECT_FALSE(TcpProber("127.0.0.1", test::closedPort(), 1000).probe(error));
  EXPECT_EQ(error, std::strerror(ECONNREFUSED));
}

TEST(TcpProber, UnansweredConnectFailsWhenTheTimeoutRunsOut) {
  // With backlog 0, the two connects of fillBacklog take up the queue, so the probe hears nothing
  // and its 150 ms run out.
  test::Listener listener(0);
  listener.fillBacklog();
  std::string error;
  EXPECT_FALSE(TcpProber("127.0.0.1", listener.port(), 150).probe(error));
  EXPECT_EQ(error, std::strerror(ETIMEDOUT));
}

}  // namespace
}  // namespace korva
