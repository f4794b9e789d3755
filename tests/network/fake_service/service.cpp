/*
 * Runs an HTTPS server on a thread of its own and answers from what the test has set: scripted
 * replies, named files and one bundle. Each handler records its request and copies its answer
 * under mutex_, then waits and sends without the lock, so a delayed answer does not block the
 * accessors or other handlers. Signatures are checked under the keys given at construction, with
 * the accepted token as part of the signed digest for all methods but one.
 */
#include "tests/network/fake_service/service.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>

#include "crypto/base58.h"

namespace vantrell::fake_service {
namespace {

// SHA3-256 over values framed by their length (eight bytes, little-endian) as the signing
// note describes.
std::array<unsigned char, 32> framed_digest(const std::vector<std::string>& values) {
  std::array<unsigned char, 32> out{};
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_sha3_256(), nullptr);
  for (const std::string& value : values) {
    // The low byte goes first: a value of 300 bytes is framed as 44, 1 and six zeros. Without the
    // lengths, ("ab", "c") and ("a", "bc") would give the same digest.
    std::array<unsigned char, 8> length{};
    for (std::size_t i = 0; i < 8; ++i) length[i] = (value.size() >> (8 * i)) & 0xff;
    EVP_DigestUpdate(context, length.data(), length.size());
    EVP_DigestUpdate(context, value.data(), value.size());
  }
  unsigned int size = 0;
  EVP_DigestFinal_ex(context, out.data(), &size);
  EVP_MD_CTX_free(context);
  return out;
}

std::optional<ed25519::Bytes> decode(const nlohmann::json& params, const char* key) {
  // params comes from the client and may be null or of any type. The key must be known to exist
  // before operator[] is used on a const value.
  if (!params.is_object() || !params.contains(key) || !params[key].is_string()) return {};
  return ed25519::from_text(params[key].get<std::string>());
}

bool verify_bytes(const ed25519::Bytes& signature, const unsigned char* message, std::size_t size,
                  const std::string& key_text) {
  const auto key = ed25519::from_text(key_text);
  // libsodium reads fixed sizes through these raw pointers, so both lengths are tested before the
  // call, and && stops at the first mismatch.
  return key && key->size() == crypto_sign_PUBLICKEYBYTES &&
         signature.size() == crypto_sign_BYTES &&
         crypto_sign_verify_detached(signature.data(), message, size, key->data()) == 0;
}

// Sends the answer after its delay: whole, or through a provider that cuts and throttles
// it, with its Content-Length or chunked.
void send_file(const std::shared_ptr<const FileAnswer>& answer, httplib::Response& response, bool chunked) {
  if (answer->delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer->delay_ms));
  response.status = answer->status;
  if (!chunked && answer->cut_at == std::string::npos && answer->chunk_bytes == 0) {
    response.set_content(answer->bytes, "application/octet-stream");
    return;
  }
  // httplib calls this again with a growing offset, after the handler has returned; the captured
  // shared_ptr keeps the bytes alive until then.
  const auto send = [answer](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
    // Returning false makes httplib give up the connection. With 100 bytes, cut_at 40 and
    // chunk_bytes 16, the writes are 16, 16 and 8 bytes, and the call at offset 40 ends it.
    if (offset >= answer->cut_at) return false;
    std::size_t size = std::min({length, answer->cut_at - offset, answer->bytes.size() - offset});
    if (answer->chunk_bytes > 0) {
      size = std::min(size, answer->chunk_bytes);
      // The first piece goes out at once; the pause lies only between pieces.
      if (offset > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer->chunk_delay_ms));
    }
    return sink.is_writable() && sink.write(answer->bytes.data() + offset, size);
  };
  if (!chunked) {
    // The full size is announced even when the body will be cut, so the client can notice the
    // missing bytes.
    response.set_content_provider(answer->bytes.size(), "application/octet-stream", send);
    return;
  }
  response.set_chunked_content_provider("application/octet-stream",
                                        [answer, send](std::size_t offset, httplib::DataSink& sink) {
                                          // No length is known to httplib here, so 65536 is only
                                          // an upper limit for one call; send narrows it to what
                                          // is left. At the end, done() closes the chunked body.
                                          if (offset < answer->bytes.size()) return send(offset, 65536, sink);
                                          sink.done();
                                          return true;
                                        });
}

}  // namespace

FakeService::FakeService(const Credentials& server, Keys keys)
    : server_(std::make_unique<httplib::SSLServer>(server.certificate.get(), server.key.get())),
      keys_(std::move(keys)) {
  // A positive result means that the library was already initialised; only a negative one is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  server_->Post("/v1/api", [this](const httplib::Request& request, httplib::Response& response) {
    Recorded recorded;
    recorded.body = request.body;
    try {
      // A body that cannot be parsed, or a member of the wrong type, does not stop the request
      // from being recorded and answered. Members read before the exception keep their values;
      // when params stays null, verify returns false.
      const auto document = nlohmann::json::parse(request.body);
      recorded.method = document.value("method", "");
      recorded.id = document.value("id", "");
      recorded.params = document.value("params", nlohmann::json());
    } catch (const nlohmann::json::exception&) {
    }
    // The outcome is only recorded here; it does not change the scripted answer, unlike on the
    // file route.
    recorded.signature_valid = verify(recorded.method, recorded.params);
    const Answer answer = answer_for(recorded.method);
    {
      const std::lock_guard lock(mutex_);
      // Recorded before the delay, so requests() already shows a request whose client is still
      // waiting.
      requests_.push_back(recorded);
    }
    if (answer.delay_ms > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(answer.delay_ms));
    response.status = answer.status;
    response.set_content(answer.body, "application/json");
  });
  server_->Get(R"(/files/([^/]+))", [this](const httplib::Request& request,
                                          httplib::Response& response) {
    answer_file(request, response);
  });
  server_->Get("/raw_profiles.zqjbundle", [this](const httplib::Request& request, httplib::Response& response) {
    answer_bundle(request, response);
  });
}

void FakeService::answer_file(const httplib::Request& request, httplib::Response& response) {
  FileRequest recorded{request.path, request.get_param_value("cuid"), false, request.remote_port};
  // The empty method selects verify's check over token and cuid.
  recorded.signature_valid =
      verify("", {{"cuid", recorded.cuid}, {"signature", request.get_param_value("signature")}});
  std::optional<FileAnswer> found;
  {
    const std::lock_guard lock(mutex_);
    file_requests_.push_back(recorded);
    // Copied under the lock, so serve_file may replace the entry while this answer is being sent.
    if (const auto it = files_.find(request.matches[1]); it != files_.end()) found = it->second;
  }
  // The name is tested before the signature: an unknown file gives 404 even when the signature is
  // wrong.
  if (!found) {
    response.status = 404;
    return;
  }
  if (!recorded.signature_valid) {
    response.status = 403;
    return;
  }
  send_file(std::make_shared<const FileAnswer>(std::move(*found)), response, false);
}

void FakeService::answer_bundle(const httplib::Request& request, httplib::Response& response) {
  const std::string authorization = request.get_header_value("Authorization");
  BundleAnswer answer;
  bool accepted = false;
  {
    const std::lock_guard lock(mutex_);
    bundle_authorizations_.push_back(authorization);
    // The bundle and the token are read under one lock, so both belong to the same moment.
    answer = bundle_;
    accepted = authorization == "Bearer " + token_;
  }
  if (!accepted) {
    response.status = 403;
    response.set_content("forbidden", "text/plain");
    return;
  }
  send_file(std::make_shared<const FileAnswer>(std::move(answer.file)), response, answer.chunked);
}

void FakeService::serve_bundle(BundleAnswer answer) {
  const std::lock_guard lock(mutex_);
  bundle_ = std::move(answer);
}

std::string FakeService::bundle_base_url() const { return "https://127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> FakeService::bundle_authorizations() const {
  const std::lock_guard lock(mutex_);
  return bundle_authorizations_;
}

FakeService::~FakeService() { stop(); }

void FakeService::start() {
  // A client that goes away mid-body must not end the process.
  ::signal(SIGPIPE, SIG_IGN);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("fake service: cannot bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // stop() only ends a server that already listens.
  for (int i = 0; i < 500 && !server_->is_running(); ++i) {
    // At most 500 waits of 2 ms: start returns after about a second even when the server is not
    // running yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void FakeService::stop() {
  // Can be called again, as the destructor does after an explicit stop: the thread is no longer
  // joinable then. The join must come before the members go, since the thread uses them.
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

// port_ is 0 until start has bound it, so this and the other addresses are useful only afterwards.
std::string FakeService::url() const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/v1/api";
}

void FakeService::script(const std::string& method, Answer answer) {
  const std::lock_guard lock(mutex_);
  script_[method].push_back(std::move(answer));
}

void FakeService::accept_token(const std::string& token) {
  const std::lock_guard lock(mutex_);
  token_ = token;
}

std::vector<Recorded> FakeService::requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

std::string FakeService::serve_file(const std::string& name, FileAnswer answer) {
  {
    const std::lock_guard lock(mutex_);
    files_[name] = std::move(answer);
  }
  return file_url(name);
}

std::string FakeService::file_url(const std::string& name) const {
  return "https://127.0.0.1:" + std::to_string(port_) + "/files/" + name;
}

std::vector<FileRequest> FakeService::file_requests() const {
  const std::lock_guard lock(mutex_);
  return file_requests_;
}

std::size_t FakeService::file_connections() const {
  const std::lock_guard lock(mutex_);
  std::set<int> ports;
  // Requests over one kept-alive connection share the client's port: ports 5001, 5001 and 5002
  // count as 2. A port used again by a later connection is counted once.
  for (const FileRequest& request : file_requests_) ports.insert(request.remote_port);
  return ports.size();
}

Answer FakeService::answer_for(const std::string& method) {
  const std::lock_guard lock(mutex_);
  auto& answers = script_[method];
  if (answers.empty()) return {404, "", 0};
  Answer answer = answers.front();
  // The last answer stays in the queue and repeats: with A and B scripted, the calls get A, B, B.
  if (answers.size() > 1) answers.pop_front();
  return answer;
}

bool FakeService::verify(const std::string& method, const nlohmann::json& params) const {
  const auto signature = decode(params, "signature");
  if (!signature) return false;
  // Here the signature is checked over the digest bytes the client sent; nothing is recomputed
  // from other params.
  if (method == "get-auth-token") {
    const auto digest = decode(params, "digest");
    return digest &&
           verify_bytes(*signature, digest->data(), digest->size(), keys_.service_public_key);
  }
  std::string token;
  {
    // Takes mutex_ itself, so callers must not hold it: std::mutex is not recursive. The copy
    // keeps hashing and verification outside the lock.
    const std::lock_guard lock(mutex_);
    token = token_;
  }
  if (!params.contains("cuid") || !params["cuid"].is_string()) return false;
  // The order is part of the digest: the token first, then the cuid.
  const auto digest = framed_digest({token, params["cuid"].get<std::string>()});
  return verify_bytes(*signature, digest.data(), digest.size(), keys_.identity_public_key);
}

}  // namespace vantrell::fake_service
