#pragma once

#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/network/fake_service/certificates.h"

namespace httplib {
class SSLServer;
struct Request;
struct Response;
}

namespace vantrell::fake_service {

// One scripted answer: the HTTP status, the body text, a delay before it is sent.
struct Answer {
  int status = 200;
  std::string body;
  int delay_ms = 0;

  static Answer result(const nlohmann::json& value) {
    return {200, nlohmann::json{{"result", value}}.dump(), 0};
  }
};

// The answer to a GET of one file below /files/: the status, a delay before the answer,
// the bytes sent with their Content-Length, a cut of the connection after cut_at bytes of
// the body, and a throttled body (chunk_bytes at a time, chunk_delay_ms apart).
struct FileAnswer {
  int status = 200;
  std::string bytes;
  int delay_ms = 0;
  std::size_t cut_at = std::string::npos;
  std::size_t chunk_bytes = 0;
  int chunk_delay_ms = 0;
};

// The answer to GET /raw_profiles.zqjbundle: the file's answer, sent chunked (without a
// Content-Length) when chunked is set.
struct BundleAnswer {
  FileAnswer file;
  bool chunked = false;
};

// One file request as it arrived: its path, the query's cuid and whether the signature
// verified (as for the list calls), the client's port, which names its connection.
struct FileRequest {
  std::string path;
  std::string cuid;
  bool signature_valid = false;
  int remote_port = 0;
};

// One request as it arrived.
struct Recorded {
  std::string method;
  std::string id;
  nlohmann::json params;
  std::string body;
  // The signature verified (see FakeService).
  bool signature_valid = false;
};

// The keys signatures are checked under, as text forms (base58 with check).
struct Keys {
  std::string identity_public_key;
  std::string service_public_key;
};

// A profile service on 127.0.0.1 over HTTPS. POST /v1/api answers each method from its
// script: the answers given for it in turn, the last one again once they run out, and
// HTTP 404 for a method without any. Each signature is checked with libsodium over a digest
// built here: for "get-auth-token" over the sent "digest" under the service key, for every
// other method over (token, cuid) under the identity key, where token is the "params"
// "token" of "get-cuid-state" or else the access token set with accept_token.
// GET /files/NAME answers the file served under NAME when the query's "cuid" and
// "signature" verify like a list call's (else 403), 404 for any other name. Connections
// are kept alive.
class FakeService {
 public:
  FakeService(const Credentials& server, Keys keys);
  ~FakeService();
  FakeService(const FakeService&) = delete;
  FakeService& operator=(const FakeService&) = delete;

  // Binds an ephemeral port and serves on its own thread.
  void start();
  void stop();
  int port() const { return port_; }
  std::string url() const;

  void script(const std::string& method, Answer answer);
  void accept_token(const std::string& token);
  std::vector<Recorded> requests() const;

  // Serves the answer under name from now on; the address a list entry gives as its "url".
  std::string serve_file(const std::string& name, FileAnswer answer);
  std::string file_url(const std::string& name) const;
  std::vector<FileRequest> file_requests() const;
  // How many connections the file requests came over.
  std::size_t file_connections() const;

  // GET /raw_profiles.zqjbundle (like POST /v1/api, also after more than one slash)
  // answers with this bundle when its Authorization header is "Bearer " + the accepted
  // token, else 403. The base address the bundle path follows; the Authorization headers
  // and the paths of the bundle requests, in order.
  void serve_bundle(BundleAnswer answer);
  std::string bundle_base_url() const;
  std::vector<std::string> bundle_authorizations() const;
  std::vector<std::string> bundle_paths() const;

 private:
  void answer_file(const httplib::Request& request, httplib::Response& response);
  void answer_bundle(const httplib::Request& request, httplib::Response& response);
  Answer answer_for(const std::string& method);
  bool verify(const std::string& method, const nlohmann::json& params) const;

  std::unique_ptr<httplib::SSLServer> server_;
  Keys keys_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, std::deque<Answer>> script_;
  std::string token_;
  std::vector<Recorded> requests_;
  std::map<std::string, FileAnswer> files_;
  std::vector<FileRequest> file_requests_;
  BundleAnswer bundle_{{404, "no bundle"}, false};
  std::vector<std::string> bundle_authorizations_;
  std::vector<std::string> bundle_paths_;
};

}  // namespace vantrell::fake_service
