/*
 * Drives the fetcher against the fake service and compares the events, the files left in the film
 * folder and the requests the service recorded. Typically resource puts an answer on the service
 * and returns its signed listing, then fetch starts the download, attaches an EventLog and blocks
 * until "complete". Files and events are compared only after that wait, when the fetch has nothing
 * more to report. The failure cases check the disk as well as the error texts: no partial file may
 * stay, and an earlier good file must survive.
 */
#include "network/fetcher.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "network/url_encode.h"
#include "tests/network/fetch_fixture.h"

namespace vantrell::network::testing {
namespace {

using fake_service::FileAnswer;

// Adds nothing to the fixture; the separate class gives the timing-dependent test a suite name of
// its own, which a test filter can select.
class FetchConcurrencyTest : public FetchTest {};

TEST(UrlEncodeTest, EncodesAsTheServiceExpects) {
  // A space turns into '+', so a real '+' has to become %2b to stay distinct. The percent sign is
  // itself encoded, so encoding twice changes the text again: "%20" gives "%2520". URL delimiters
  // pass through, which lets a whole signed address go in unchanged. Hex digits are lower case,
  // and the text with a zero byte needs its explicit length of 3, or it would end at once.
  const struct {
    std::string text;
    std::string encoded;
  } cases[] = {
      {"a b%c", "a+b%25c"},
      {"?=&/:!'()*-._~", "?=&/:!'()*-._~"},
      {"%20", "%2520"},
      {"#,+", "%23%2c%2b"},
      {"\xc3", "%c3"},
      {"AZaz09", "AZaz09"},
      {std::string("\x00\x7f\x1f", 3), "%00%7f%1f"},
      {"https://h:1/f?cuid=c&signature=S1", "https://h:1/f?cuid=c&signature=S1"},
  };
  for (const auto& c : cases) EXPECT_EQ(url_encode(c.text), c.encoded) << c.text;
  EXPECT_EQ(without_query("https://h/f.mlut?cuid=c&signature=s"), "https://h/f.mlut");
  EXPECT_EQ(without_query("https://h/f.mlut"), "https://h/f.mlut");
}

// f1 and f3 arrive, f2 is refused, f4 answers only after the fetch's time-out of 1 s.
TEST_F(FetchTest, EachResourceGetsItsEventsAndTheFetchGoesOn) {
  const std::string f1(3000, 'a'), f3 = "third file";
  auto resources = std::vector{resource("f1", {200, f1}), resource("f2", {404, "none"}),
                               resource("f3", {200, f3}), resource("f4", {200, "late", 1500})};
  // Error texts name the address without its query, because the query carries the signature; the
  // loop over the events below checks that no signature gets into them.
  const std::string f2_address = without_query(resources[1].url);
  const std::string f4_address = without_query(resources[3].url);
  // The time-out of 1 s is what makes f4, delayed by 1500 ms, fail; the fixture's default of 5 s
  // would let it arrive.
  auto made = fetcher(1);
  EventLog log;
  const auto events = fetch(*made, resources, log);

  const std::string refused = "error 403 Vantrell error: Resource ";
  const std::string timed_out =
      "error 400 " + std::string(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT));
  const std::vector<std::string> expected = {
      "updated f1", "progress", "info f1 /LUTs/film/f1.mlut",
      "updated f2", "progress", refused + f2_address + " could not be retrieved...",
      "updated f3", "progress", "info f3 /LUTs/film/f3.mlut",
      "updated f4", timed_out,  refused + f4_address + " could not be retrieved...",
      "complete"};
  EXPECT_EQ(events, expected);
  for (const auto& event : events) EXPECT_EQ(event.find("signature="), std::string::npos) << event;

  EXPECT_EQ(file_text(film_file("f1")), f1);
  EXPECT_EQ(file_text(film_file("f3")), f3);
  // Neither the refused body "none" nor the late one may end up under a profile's name.
  EXPECT_FALSE(std::filesystem::exists(film_file("f2")));
  EXPECT_FALSE(std::filesystem::exists(film_file("f4")));
  EXPECT_TRUE(partial_files(user_->get_film_folder()).empty());
  EXPECT_EQ(std::filesystem::status(film_file("f1")).permissions() & std::filesystem::perms::all,
            std::filesystem::perms(0644));

  // done_count counts the resources finished before the current one.
  const std::uint64_t total = f1.size() + 4 + f3.size() + 4;
  // The total is 3000 + 4 + 10 + 4 = 3018. The 4 bytes of f2's refusal count as received, but f2
  // does not count as done, so f3 still reports 1 done when it reaches 3014 bytes.
  for (const auto& p : log.progress()) {
    EXPECT_EQ(p.total_bytes, total);
    EXPECT_EQ(p.total_count, 4u);
    EXPECT_EQ(p.done_count, p.received_bytes <= f1.size() ? 0u : 1u) << p.received_bytes;
  }
  // The last progress stops at 3014, 4 short of the total, since nothing of f4 arrived in time.
  EXPECT_EQ(log.progress().back().received_bytes, f1.size() + 4 + f3.size());
}

TEST_F(FetchTest, EmptyAndMissingListsRaiseOnlyTheirEnd) {
  auto made = fetcher();
  EventLog empty;
  EXPECT_EQ(fetch(*made, {}, empty), std::vector<std::string>{"complete"});

  EventLog missing;
  // Calls the fetcher directly, because the fixture's fetch always wraps its argument in a list
  // and so cannot pass a null one.
  auto holder = made->fetch(nullptr, film_folder(), film_path());
  missing.attach(*holder);
  ASSERT_TRUE(missing.wait());
  EXPECT_EQ(missing.events(),
            (std::vector<std::string>{"error 400 Vantrell error: Null pointer", "complete"}));
  // Covers both fetches above: neither may ask the service for a file.
  EXPECT_TRUE(service_->file_requests().empty());
}

TEST_F(FetchTest, OneFetchUsesOneConnection) {
  std::vector<ProfileInfoProtocol> resources;
  for (int i = 0; i < 5; ++i) {
    // Sizes from 100 to 104 make each file different, so the comparison at the end would notice
    // two bodies swapped on the shared connection.
    resources.push_back(resource("k" + std::to_string(i), {200, std::string(100 + i, 'k')}));
  }
  auto made = fetcher();
  EventLog log;
  fetch(*made, resources, log);
  EXPECT_EQ(service_->file_requests().size(), 5u);
  // Five requests over one connection mean that the fetcher reuses it from one resource to the
  // next.
  EXPECT_EQ(service_->file_connections(), 1u);
  for (const auto& request : service_->file_requests()) {
    EXPECT_TRUE(request.signature_valid) << request.path;
    EXPECT_EQ(request.cuid, kCuid);
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(file_text(film_file("k" + std::to_string(i))), std::string(100 + i, 'k'));
  }
}

TEST_F(FetchTest, ReceivedBytesMayPassTheListedSizes) {
  auto made = fetcher();
  EventLog log;
  // The listing says 10 bytes while the service sends 5000. The total keeps to the listing, the
  // received count follows the body, and the file is stored whole, so a reader of progress must
  // expect more than 100 percent.
  const auto events = fetch(*made, {resource("long", {200, std::string(5000, 'l')}, 10)}, log);
  EXPECT_EQ(events.back(), "complete");
  EXPECT_EQ(log.progress().back().total_bytes, 10u);
  EXPECT_EQ(log.progress().back().received_bytes, 5000u);
  EXPECT_EQ(file_text(film_file("long")), std::string(5000, 'l'));
}

// Ids that name no file in the kind's folder fail alone; nothing is written anywhere.
TEST_F(FetchTest, UnsafeIdsFailWithoutWriting) {
  auto made = fetcher();
  EventLog log;
  std::vector<ProfileInfoProtocol> resources;
  for (const char* id : {"../x", "a/b", ".x"}) {
    // Filled in by hand, since resource would also serve a file under the bad id. The link itself
    // is valid, so only the id can cause the failure.
    ProfileInfoProtocol r;
    r.id = id;
    r.url = service_->file_url("x") + signed_query();
    resources.push_back(r);
  }
  const auto events = fetch(*made, resources, log);
  const std::vector<std::string> expected = {
      "error 602 Vantrell error: Profile id ../x is not a valid file name",
      "error 602 Vantrell error: Profile id a/b is not a valid file name",
      "error 602 Vantrell error: Profile id .x is not a valid file name", "complete"};
  // There is no "updated" event here: the id is refused before the resource is announced, and the
  // next one still gets its turn.
  EXPECT_EQ(events, expected);
  EXPECT_TRUE(service_->file_requests().empty());
  // The place "../x" would reach from the film folder, one level up in LUTs.
  EXPECT_FALSE(std::filesystem::exists(user_->get_storage_root() + "/LUTs/x.mlut"));
  // "a/b" would need this subfolder to be created first.
  EXPECT_FALSE(std::filesystem::exists(user_->get_film_folder() + "/a"));
}

// A failed re-download leaves the good file as it was; a good one replaces it whole.
TEST_F(FetchTest, FailedRedownloadsKeepTheGoodFile) {
  const std::string good(4000, 'g');
  auto made = fetcher(1);
  {
    EventLog log;
    fetch(*made, {resource("p", {200, good})}, log);
  }
  const std::string refused = "error 403 Vantrell error: Resource " + service_->file_url("p.mlut") +
                              " could not be retrieved...";
  const struct {
    const char* name;
    FileAnswer answer;
    // The errors expected between "updated p" and "complete". A time-out gives the curl text and
    // then the refusal, while a body cut short gives the curl text alone.
    std::vector<std::string> errors;
  } cases[] = {
      {"not found", {404, "gone"}, {refused}},
      {"time-out",
       {200, std::string(4000, 't'), 1500},
       {"error 400 " + std::string(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)), refused}},
      {"cut mid-body",
       {200, std::string(4000, 'c'), 0, 1000},
       {"error 400 " + std::string(curl_easy_strerror(CURLE_PARTIAL_FILE))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EventLog log;
    // Serves the next answer under the same name p.mlut, so each failure hits the path where the
    // good file lies.
    auto events = fetch(*made, {resource("p", c.answer)}, log);
    // Whether part of a body arrives before the failure depends on the case, so progress is left
    // out of the comparison.
    std::erase(events, "progress");
    std::vector<std::string> expected = {"updated p"};
    expected.insert(expected.end(), c.errors.begin(), c.errors.end());
    expected.push_back("complete");
    EXPECT_EQ(events, expected);
    // The failing 4000-byte bodies are as long as the good file but use other letters, so even a
    // partial overwrite would show.
    EXPECT_EQ(file_text(film_file("p")), good);
    EXPECT_TRUE(partial_files(user_->get_film_folder()).empty());
  }
  EventLog log;
  const std::string next(6000, 'n');
  fetch(*made, {resource("p", {200, next})}, log);
  EXPECT_EQ(file_text(film_file("p")), next);
}

// A folder link planted at the kind folder of an open container: each profile fails with an error
// naming the path, and nothing is written or removed where the link points.
TEST_F(FetchTest, ALinkedKindFolderIsRefusedByPath) {
  const std::string film_folder = user_->get_film_folder();
  const std::string outside = folder_ / "outside";
  // The real folder is moved away and a link put in its place, so every path below it would still
  // resolve if the link were followed.
  std::filesystem::rename(film_folder, outside);
  // Named like one of our own temporary files, so a clean-up that followed the link would delete
  // it.
  std::ofstream(outside + "/.p.mlut.a1B2c3.part") << "not ours to remove";
  std::filesystem::create_directory_symlink(outside, film_folder);
  auto made = fetcher();
  EventLog log;
  const auto events = fetch(*made, {resource("p", {200, "profile"})}, log);
  EXPECT_EQ(events, (std::vector<std::string>{"error 400 " + film_folder + " is not used: it is a symbolic link",
                                              "complete"}));
  EXPECT_EQ(partial_files(outside).size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(outside + "/p.mlut"));
}

TEST_F(FetchTest, LeftoversAreRemovedBeforeFetching) {
  const std::string leftover = user_->get_film_folder() + "/.p.mlut.a1B2c3.part";
  std::ofstream(leftover) << "half";
  // Does not have the form of a temporary file's name, so the clean-up has to leave it alone.
  const std::string kept = user_->get_film_folder() + "/notes.txt";
  std::ofstream(kept) << "mine";
  auto made = fetcher();
  EventLog log;
  fetch(*made, {}, log);  // even a fetch of nothing
  EXPECT_FALSE(std::filesystem::exists(leftover));
  EXPECT_TRUE(std::filesystem::exists(kept));
}

// Callbacks attached after fetch returns, on resources that arrive at once: each event
// exactly once and the completion last.
TEST_F(FetchConcurrencyTest, LateCallbacksGetEveryEventOnce) {
  auto made = fetcher();
  // Both bodies are empty, so no progress event is expected and the list of events is the same in
  // each run.
  auto resources = std::make_shared<const Resources>(
      Resources{resource("z1", {200, ""}), resource("z2", {404, ""})});
  // Whether the fetch gets ahead of attach varies from run to run; the repeats give both orders a
  // chance to occur.
  for (int run = 0; run < 200; ++run) {
    SCOPED_TRACE(run);
    EventLog log;
    auto holder = made->fetch(resources, film_folder(), film_path());
    // Events raised before this call must be held back and handed over here, in order and without
    // repeats.
    log.attach(*holder);
    ASSERT_TRUE(log.wait());
    const std::vector<std::string> expected = {
        "updated z1", "info z1 /LUTs/film/z1.mlut", "updated z2",
        "error 403 Vantrell error: Resource " + service_->file_url("z2.mlut") +
            " could not be retrieved...",
        "complete"};
    ASSERT_EQ(log.events(), expected);
  }
}

}  // namespace
}  // namespace vantrell::network::testing
