// vantrell-fake-service SCENARIO FOLDER: a fake profile service on 127.0.0.1 for test runs.
// Makes a test CA and a server certificate for 127.0.0.1, writes the CA as FOLDER/ca.pem,
// prints "https://127.0.0.1:<port>" as its first line and serves POST /v1/api from the
// scenario (see scenario.h) until SIGTERM or the scenario's "seconds" (60 when absent) pass;
// then writes the recorded requests to FOLDER/requests.json and exits 0.

#include <signal.h>

#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include "tests/network/fake_service/certificates.h"
#include "tests/network/fake_service/scenario.h"
#include "tests/network/fake_service/service.h"

int main(int argc, char** argv) {
  using namespace vantrell::fake_service;
  if (argc != 3) {
    std::cerr << "usage: vantrell-fake-service SCENARIO FOLDER\n";
    return 2;
  }
  const std::string folder = argv[2];
  try {
    std::ifstream in(argv[1]);
    const nlohmann::json scenario = nlohmann::json::parse(in);
    // SIGTERM is taken by sigtimedwait below, in no thread a handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const Credentials authority = make_authority("Vantrell Test CA");
    write_pem(authority, folder + "/ca.pem");
    FakeService service(issue_server(authority, "IP:127.0.0.1"), scenario_keys(scenario));
    apply_scenario(scenario, service);
    service.start();
    std::cout << "https://127.0.0.1:" << service.port() << std::endl;

    const timespec limit{scenario.value("seconds", 60), 0};
    sigtimedwait(&signals, nullptr, &limit);
    service.stop();
    std::ofstream(folder + "/requests.json") << requests_json(service).dump(2) << '\n';
  } catch (const std::exception& exception) {
    std::cerr << "vantrell-fake-service: " << exception.what() << '\n';
    return 1;
  }
  return 0;
}
