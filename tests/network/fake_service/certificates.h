#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace vantrell::fake_service {

struct X509Deleter {
  void operator()(X509* x) const noexcept { X509_free(x); }
};
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const noexcept { EVP_PKEY_free(k); }
};

// A certificate with its private key.
struct Credentials {
  std::unique_ptr<X509, X509Deleter> certificate;
  std::unique_ptr<EVP_PKEY, KeyDeleter> key;
};

// A self-signed certificate authority of that name.
Credentials make_authority(const std::string& name);
// A server certificate issued by the authority for one subject alternative name
// ("IP:127.0.0.1", "DNS:other.invalid").
Credentials issue_server(const Credentials& authority, const std::string& alt_name);
// Writes the certificate as PEM; throws when the file cannot be written.
void write_pem(const Credentials& credentials, const std::string& path);

}  // namespace vantrell::fake_service
