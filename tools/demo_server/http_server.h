#pragma once
// A small HTTP/1.1 server on 127.0.0.1, built to stay up under slow or hostile clients. One
// thread watches every connection until a whole request head (and its small body) has arrived,
// within a deadline, so a slow client holds no worker; a pool of workers answers whole
// requests, each answer written within a deadline of its own. A request body of up to
// `maxBodyBytes` is read and dropped (nothing here takes one); a larger one is refused with 413
// before it is read, and a body without a length with 411.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korva::demo {

struct HttpRequest {
  std::string method;                                        // "GET", "HEAD", ...
  std::string target;                                        // as sent: the path and the query
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  // The value of the first header of that (lower-case) name; "" when there is none.
  std::string header(std::string_view name) const;
};

struct HttpReply {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;  // besides type, length, connection
  std::string body;
};

struct HttpLimits {
  std::size_t maxBodyBytes = 64 * 1024;
  std::size_t maxHeadBytes = 16 * 1024;  // request line and headers
  int headMs = 5000;    // from the connection, or from its previous answer, to a whole request
  int writeMs = 5000;   // to write one answer
  int refusalMs = 500;  // a refused request's bytes are dropped this long before the close, so
                        // that its client can read the answer
  int workers = 24;     // the app downloads a dozen pictures at once
  int backlog = 512;
  std::size_t maxConnections = 512;  // beyond, a new connection is closed at once
  std::size_t maxRequestsPerConnection = 1000;
};

class HttpServer {
 public:
  // Fills the answer of a GET or HEAD request (the body of a HEAD is not sent). Runs on a worker.
  using Handler = std::function<void(const HttpRequest&, HttpReply&)>;
  // Called with every answer's status before the answer is written, so that a client that has
  // its answer finds it logged. Runs on a worker or the connection thread.
  using Logger = std::function<void(const HttpRequest&, int status)>;

  HttpServer(HttpLimits limits, Handler handler, Logger logger);
  ~HttpServer();  // stops
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds 127.0.0.1:port (0: any free port) and serves. The bound port, or 0 when it cannot bind.
  int start(int port);
  // Closes every connection and waits for the workers; answers being written are cut.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace korva::demo
