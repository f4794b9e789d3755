/*
 * Makes short-lived X.509 credentials in memory with OpenSSL: a self-signed authority and server
 * certificates signed with its key. Both start from the same unsigned certificate, then set the
 * issuer, add the extensions and sign last, because the signature covers everything set before it.
 * A failed check throws std::runtime_error.
 */
#include "tests/network/fake_service/certificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <cstdio>
#include <stdexcept>

namespace vantrell::fake_service {
namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("certificate: ") + what);
}

void add_extension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  // The context lets values such as "hash" and "keyid:always" be worked out from the subject's and
  // the issuer's certificates.
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  check(extension != nullptr, "extension");
  // -1 appends. X509_add_ext stores a copy, so the local extension is still freed here.
  X509_add_ext(certificate, extension, -1);
  X509_EXTENSION_free(extension);
}

// A fresh P-256 key and a certificate for it valid from now for a day, not yet signed.
Credentials start(const std::string& common_name, long serial) {
  Credentials made;
  made.key.reset(EVP_EC_gen("P-256"));
  check(made.key != nullptr, "key");
  made.certificate.reset(X509_new());
  X509* c = made.certificate.get();
  // The stored number counts from zero: 2 means version 3, which extensions need.
  X509_set_version(c, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
  // One minute in the past, so that a slightly slow clock does not find the certificate not yet
  // valid.
  X509_gmtime_adj(X509_getm_notBefore(c), -60);
  X509_gmtime_adj(X509_getm_notAfter(c), 24 * 3600);
  X509_set_pubkey(c, made.key.get());
  X509_NAME* name = X509_get_subject_name(c);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1,
                             0);
  return made;
}

}  // namespace

Credentials make_authority(const std::string& name) {
  Credentials authority = start(name, 1);
  X509* c = authority.certificate.get();
  X509_set_issuer_name(c, X509_get_subject_name(c));
  add_extension(c, c, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(c, c, NID_key_usage, "critical,keyCertSign,cRLSign");
  // issue_server's "keyid:always" takes the identifier from this extension, so the authority needs
  // it.
  add_extension(c, c, NID_subject_key_identifier, "hash");
  check(X509_sign(c, authority.key.get(), EVP_sha256()) > 0, "sign authority");
  return authority;
}

Credentials issue_server(const Credentials& authority, const std::string& alt_name) {
  // Serials count from 101 and differ within the process; the authority itself has 1.
  static std::atomic<long> serial{100};
  Credentials server = start("fake profile service", ++serial);
  X509* c = server.certificate.get();
  X509_set_issuer_name(c, X509_get_subject_name(authority.certificate.get()));
  add_extension(c, authority.certificate.get(), NID_basic_constraints, "CA:FALSE");
  add_extension(c, authority.certificate.get(), NID_ext_key_usage, "serverAuth");
  add_extension(c, authority.certificate.get(), NID_subject_alt_name, alt_name);
  add_extension(c, authority.certificate.get(), NID_authority_key_identifier, "keyid:always");
  check(X509_sign(c, authority.key.get(), EVP_sha256()) > 0, "sign server");
  return server;
}

void write_pem(const Credentials& credentials, const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "w");
  check(file != nullptr, "open pem file");
  // The result is kept until after fclose, so that the file is closed even when writing failed.
  // fclose can also report a failure, when buffered data cannot be flushed.
  const bool ok = PEM_write_X509(file, credentials.certificate.get()) == 1;
  check(std::fclose(file) == 0 && ok, "write pem file");
}

}  // namespace vantrell::fake_service
