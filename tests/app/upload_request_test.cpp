// The upload dialog's request runner and reply readers, without a display: replies from the loopback
// peers of the network tests, progress recorded by a scripted display.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <unistd.h>
#include <cstdlib>
#include <limits>
#include <string>

#include "app/scripted_ui.h"
#include "base/pfile.h"
#include "net/net_peers.h"
#include "net/phttpclient.h"
#include "net/phttprequest.h"
#include "uploadskinsetdialog.h"

namespace {

using qvnet::Base64Url;
using qvnet::Narrow;
using qvnet::Wide;

// Points $TMPDIR at a fresh folder for the test and restores it afterwards.
class TempDirScope {
public:
    // Saves the current TMPDIR before overwriting it, so the destructor can put back the exact
    // earlier state, including the case where it was unset.
    TempDirScope() {
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        // mkdtemp replaces the trailing six X characters in place, which is why the pattern is a
        // writable array and not a string literal.
        char pattern[] = "/tmp/qvupload.XXXXXX";
        m_dir = mkdtemp(pattern) ? pattern : "";
        setenv("TMPDIR", m_dir.c_str(), 1);
    }
    // rmdir only removes an empty folder, so the folder stays behind if a test leaves files in it.
    ~TempDirScope() {
        if (m_had) {
            setenv("TMPDIR", m_old.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        rmdir(m_dir.c_str());
    }
    const std::string& Dir() const { return m_dir; }
    // Counts every name except "." and "..". A folder that cannot be opened counts as 0, the same
    // as an empty one.
    int Entries() const {
        int n = 0;
        if (DIR* d = opendir(m_dir.c_str())) {
            while (dirent* e = readdir(d)) {
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++n;
            }
            closedir(d);
        }
        return n;
    }

private:
    std::string m_dir, m_old;
    bool m_had = false;
};

// error and tempEntriesWhileOpen start at -1, so a result whose field was never filled in cannot
// pass as success or as an empty folder.
struct RunResult {
    int error = -1;
    unsigned status = 0;
    std::string text;
    std::vector<qvtest::ProgressEvent> log;
    int tempEntriesWhileOpen = -1;
};

// Runs the request through the dialog's runner with a scripted display. cancelOperation and
// cancelAt are handed to that display unchanged. When temp is given, the temporary folder is
// counted after the runner returns but before the reply file is read, so the count reflects the
// state while that file is still held.
RunResult RunRequest(const PHttpRequest& request, const std::string& cancelOperation = "", int cancelAt = 1,
                     TempDirScope* temp = nullptr) {
    RunResult r;
    bool cancelled = false;
    qvtest::ScriptedProgress progress(&r.log, cancelOperation, cancelAt, &cancelled);
    PHttpClient client;
    // Every caller expects a file object back, including requests that end aborted.
    PFileTemporary* file = UploadSkinSetDialog::ExecuteRequest(progress, client, request);
    EXPECT_NE(file, nullptr);
    if (temp) r.tempEntriesWhileOpen = temp->Entries();
    r.text = Narrow(UploadSkinSetDialog::ReadResponseText(file));
    r.error = client.GetError();
    r.status = client.GetStatusCode();
    return r;
}

// A GET to the raw peer, which sends exactly the reply given. (The raw peer does not read request
// bodies: a body left unread there would turn its close into a reset.)
PHttpRequest* RawGet(const qvnet::NetPeers* peers, const std::string& reply) {
    // The whole reply travels Base64Url-encoded in the r parameter of the URL, so any bytes,
    // including malformed HTTP, can be scripted.
    PHttpRequest* request = new PHttpRequest;
    request->SetUrl(qvnet::RawUrl(peers, "r=" + Base64Url(reply)));
    return request;
}

// Each comparison adds 1 when the kind matches and 0 otherwise.
int Count(const std::vector<qvtest::ProgressEvent>& log, const std::string& kind) {
    int n = 0;
    for (const auto& e : log) n += e.kind == kind;
    return n;
}

// Only direct children of the root count, whatever the root is called. The two large values show
// 32-bit truncation: 4294967295 reads as -1 and 4294967296 as 0. Empty text, plain text and an
// unclosed root all give -1.
TEST(UploadReplies, ReadResponseIntTakesDirectChildrenOfTheRoot) {
    struct Case {
        const char* text;
        const char16_t* element;
        int32_t expected;
    } cases[] = {
        {"<reply><dash_id>17</dash_id><file_id>4</file_id></reply>", u"dash_id", 17},
        {"<reply><dash_id>17</dash_id></reply>", u"file_id", -1},
        {"<anything><screenshot_id>305</screenshot_id></anything>", u"screenshot_id", 305},
        {"<reply><inner><dash_id>17</dash_id></inner></reply>", u"dash_id", -1},
        {"<reply><dash_id>4294967295</dash_id></reply>", u"dash_id", -1},
        {"<reply><dash_id>4294967296</dash_id></reply>", u"dash_id", 0},
        {"", u"dash_id", -1},
        {"Upload failed: database error", u"dash_id", -1},
        {"<reply><dash_id>17</dash_id>", u"dash_id", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UploadSkinSetDialog::ReadResponseInt(Wide(c.text), c.element), c.expected) << c.text;
    }
}

// A null file and a file that was never created both read as empty.
TEST(UploadReplies, ReadResponseTextKeepsTheBodyExactly) {
    EXPECT_TRUE(UploadSkinSetDialog::ReadResponseText(nullptr).IsEmpty());
    // A temporary file that could not be created reads as an empty text.
    EXPECT_TRUE(UploadSkinSetDialog::ReadResponseText(new PFileTemporary).IsEmpty());

    // The body mixes CRLF and lone LF, multibyte UTF-8 sequences, and leading and trailing spaces,
    // so any line-ending conversion, re-encoding or trimming would change it.
    const std::string body = "first line\r\n\n  second \xc3\xa4\xe2\x82\xac line\nno line feed at the end  ";
    PFileTemporary* file = new PFileTemporary;
    ASSERT_EQ(file->CreateTempFile(), PFILE_OK);
    uint32_t written = 0;
    ASSERT_EQ(file->Write(body.data(), (uint32_t)body.size(), &written), PFILE_OK);
    // Writing leaves the position at the end, so the file is rewound to its first byte before the
    // text is read.
    ASSERT_EQ(file->Seek(0, PFILE_SEEK_START), PFILE_OK);
    EXPECT_EQ(Narrow(UploadSkinSetDialog::ReadResponseText(file)), body);
}

// The first two cases pin the exact layout, with a reason phrase for the status: 0 becomes Unknown
// and 403 becomes Forbidden.
TEST(UploadReplies, FailureTextShowsAtMost2000CharactersOfTheReply) {
    EXPECT_EQ(Narrow(UploadSkinSetDialog::RequestFailureText(2, 0, u"")),
              "HTTP request failed with error: 2\nHTTP status code: 0 (Unknown)\n\nResponse = ");
    EXPECT_EQ(Narrow(UploadSkinSetDialog::RequestFailureText(0, 403, u"denied")),
              "HTTP request failed with error: 0\nHTTP status code: 403 (Forbidden)\n\nResponse = denied");
    // The reply is 1999 'a', then B at index 1999 and C at index 2000. B must be shown and C must
    // not, so the cut falls exactly after 2000 characters.
    std::string reply(1999, 'a');
    reply += "BC";
    reply += std::string(5000, 'z');
    std::string text = Narrow(UploadSkinSetDialog::RequestFailureText(0, 500, Wide(reply)));
    size_t at = text.find("Response = ");
    ASSERT_NE(at, std::string::npos);
    // 11 is the length of "Response = ".
    std::string shown = text.substr(at + 11);
    EXPECT_EQ(shown.substr(0, 2000), reply.substr(0, 2000));
    EXPECT_EQ(shown.find('C'), std::string::npos);
    // A short tail after the 2000 characters is allowed, but not the rest of the reply.
    EXPECT_LT(shown.size(), 2020u);
    // Exactly 2,000 characters are shown whole.
    std::string exact(2000, 'q');
    std::string whole = Narrow(UploadSkinSetDialog::RequestFailureText(0, 500, Wide(exact)));
    EXPECT_EQ(whole.substr(whole.find("Response = ")), "Response = " + exact);
}

// -1 asks for a pulse and is chosen when total is zero, negative or NaN. Otherwise the result is
// truncated and clamped to 0..100. 99.9 of 100 gives 99, 250 of 100 gives 100, 1 of 1e-300
// overflows to 100, a NaN done gives 0, and an infinite total gives 0.
TEST(UploadProgress, PercentIsClampedAndUnknownSizesPulse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double done, total;
        int expected;
    } cases[] = {
        {0, 0, -1},     {10, 0, -1},    {10, -5, -1},  {1, nan, -1},   {0, 100, 0},     {50, 100, 50},
        {99.9, 100, 99}, {100, 100, 100}, {250, 100, 100}, {-3, 100, 0}, {nan, 100, 0},    {1, 1e-300, 100},
        {inf, 100, 100}, {1, inf, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UploadSkinSetDialog::ProgressPercent(c.done, c.total), c.expected) << c.done << " of " << c.total;
    }
}

// Each side falls back to 800 or 600 on its own. "abcx300" keeps 300 as the height. A side is
// rejected if it is zero, negative, uses an exponent, has a leading space or is too large such as
// 99999. An uppercase X is not a separator. In "320x480x2" the height text "480x2" is rejected.
TEST(UploadScreenShotSize, WholeNumbersOrTheDefault) {
    struct Case {
        const char16_t* text;
        int width, height;
    } cases[] = {
        {u"640x480", 640, 480}, {u"480x272", 480, 272}, {u"", 800, 600},       {u"x", 800, 600},
        {u"abcx300", 800, 300}, {u"1e3x200", 800, 200}, {u"0x0", 800, 600},    {u"99999x5", 800, 5},
        {u"640X480", 800, 600}, {u" 640x480", 800, 480}, {u"320x480x2", 320, 600}, {u"-5x-5", 800, 600},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        UploadSkinSetDialog::ParseScreenShotSize(c.text, w, h);
        EXPECT_EQ(w, c.width) << Narrow(c.text);
        EXPECT_EQ(h, c.height) << Narrow(c.text);
    }
}

TEST(UploadRequestRunner, BodyWithLengthAdvancesTheGaugeAndLeavesNoTemporaryFile) {
    QV_NEED_PEERS(peers);
    TempDirScope temp;
    PHttpRequest request;
    request.SetUrl(qvnet::NginxUrl(peers, "/sink"));
    request.SetMethod(PHTTP_METHOD_POST);
    request.AddField(u"user", u"someone");
    request.AddField(u"function", u"uploaddashboard");
    const std::string archive(300000, 'd');  // must outlive the request: memory parts are not copied
    request.AddFileData(u"dashboard", u"a.qvxs", archive.data(), (uint32_t)archive.size());
    // Passing temp makes the helper count the temporary folder while the reply file is still open.
    RunResult r = RunRequest(request, "", 1, &temp);
    EXPECT_EQ(r.error, PHTTP_OK);
    EXPECT_EQ(r.status, 200u);
    EXPECT_EQ(r.text, "sink ok\n");
    // Neither the request body nor the reply left a named entry in the temporary folder, whether
    // the reply was open or finished.
    EXPECT_EQ(r.tempEntriesWhileOpen, 0);
    EXPECT_EQ(temp.Entries(), 0);
    ASSERT_FALSE(r.log.empty());
    // The first event names the operation after the value of the function field.
    EXPECT_EQ(r.log.front().kind, "operation");
    EXPECT_EQ(r.log.front().text, "uploaddashboard");
    int lastSending = -1;
    for (const auto& e : r.log) {
        if (e.kind != "update") continue;
        EXPECT_GE(e.value, 0);
        EXPECT_LE(e.value, 100);
        // While the headers are read the gauge stays at 0.
        if (e.text == "Reading Headers") EXPECT_EQ(e.value, 0);
        // rfind with position 0 only matches at the start, so this is a prefix test for "Sending
        // Data".
        if (e.text.rfind("Sending Data", 0) == 0) lastSending = e.value;
    }
    EXPECT_GE(lastSending, 0);
    // A reply with a Content-Length is never a pulse, and its last update is the whole body.
    EXPECT_EQ(Count(r.log, "pulse"), 0);
    EXPECT_EQ(r.log.back().value, 100);
}

// Neither reply states a length up front, one being chunked and one running until the connection
// closes, so the runner can only pulse.
TEST(UploadRequestRunner, ChunkedAndUntilCloseBodiesPulse) {
    QV_NEED_PEERS(peers);
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n";
    const std::string untilClose = "HTTP/1.0 200 OK\r\n\r\nhello world";
    for (const std::string& reply : {chunked, untilClose}) {
        std::unique_ptr<PHttpRequest> request(RawGet(peers, reply));
        RunResult r = RunRequest(*request);
        EXPECT_EQ(r.error, PHTTP_OK);
        EXPECT_EQ(r.status, 200u);
        EXPECT_EQ(r.text, "hello world");
        EXPECT_GT(Count(r.log, "pulse"), 0);
    }
}

// A 404 with an empty body still ends with PHTTP_OK. The runner reports the status and leaves
// judging it to the caller, and an empty text gives -1 as an id.
TEST(UploadRequestRunner, EmptyBodyAndErrorStatusAreNotJudgedHere) {
    QV_NEED_PEERS(peers);
    std::unique_ptr<PHttpRequest> request(RawGet(peers, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
    RunResult r = RunRequest(*request);
    EXPECT_EQ(r.error, PHTTP_OK);
    EXPECT_EQ(r.status, 404u);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(UploadSkinSetDialog::ReadResponseInt(Wide(r.text), u"dash_id"), -1);
}

TEST(UploadRequestRunner, ReplyBeyondOneMebibyteIsRefused) {
    QV_NEED_PEERS(peers);
    TempDirScope temp;
    // The announced 3,000,000 bytes are nearly three times the 1,048,576-byte cap.
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 3000000\r\n\r\n";
    std::unique_ptr<PHttpRequest> request(new PHttpRequest);
    request->SetUrl(qvnet::RawUrl(peers, "r=" + Base64Url(head) + "&p=" + Base64Url(std::string(1000, 'y')) + "&n=3000"));
    RunResult r = RunRequest(*request);
    EXPECT_EQ(r.error, PHTTP_ERR_BODY_TOO_LARGE);
    // Whatever was read before the refusal stays within the cap.
    EXPECT_LE(r.text.size(), 1024u * 1024u);
    EXPECT_EQ(temp.Entries(), 0);
}

TEST(UploadRequestRunner, CancelAbortsWithErrorTwo) {
    QV_NEED_PEERS(peers);
    // The peer holds the reply back, so only Cancel ends the request early.
    std::unique_ptr<PHttpRequest> request(new PHttpRequest);
    // The peer pauses for 3000 ms before completing the reply, so finishing in under 2500 ms
    // proves the cancel cut the wait short.
    request->SetUrl(qvnet::RawUrl(peers, "r=" + Base64Url("HTTP/1.1 200 OK\r\n") + "&pause=3000&end=hold"));
    request->SetMethod(PHTTP_METHOD_POST);
    request->AddField(u"function", u"uploaddashboard");
    // The milliseconds are unsigned, so the difference is taken from the later reading.
    uint64_t start = GetMonotonicMs();
    RunResult r = RunRequest(*request, "uploaddashboard", 2);
    EXPECT_LT(GetMonotonicMs() - start, 2500u);
    EXPECT_EQ(r.error, PHTTP_ERR_ABORTED);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.text, "");
    // Nothing after the refused update.
    ASSERT_FALSE(r.log.empty());
    // Exactly two progress calls are logged, the last one being the refused call. No update or
    // pulse follows the cancel.
    EXPECT_EQ(Count(r.log, "update") + Count(r.log, "pulse"), 2);
}

// Cancels at the first update while the request body is being sent.
class CancelWhileSending : public PProgress {
public:
    // Counts only the single Sending Data message that triggered the cancel, since later messages
    // skip the count once cancelled is set.
    int sendingUpdates = 0;
    bool cancelled = false;
    void SetTitle(const PString&) override {}
    bool Update(int value, const PString& message) override { return Check(message); }
    bool Pulse(const PString& message) override { return Check(message); }
    void Hide() override {}

private:
    // Update and Pulse both go through here, so the first "Sending Data" message of either kind
    // cancels. From then on every call returns false.
    bool Check(const PString& message) {
        if (!cancelled && Narrow(message).rfind("Sending Data", 0) == 0) {
            ++sendingUpdates;
            cancelled = true;
        }
        return !cancelled;
    }
};

TEST(UploadRequestRunner, CancelWhileTheArchiveIsSent) {
    QV_NEED_PEERS(peers);
    TempDirScope temp;
    std::string path = temp.Dir() + "/big.qvxs";
    {
        // The inner scope closes the stream, flushing all 40 MiB to disk before the request reads
        // the file.
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, 'q');
        for (int i = 0; i < 40; ++i) out << block;
    }
    PHttpRequest request;
    request.SetUrl(qvnet::NginxUrl(peers, "/sink"));
    request.SetMethod(PHTTP_METHOD_POST);
    request.AddField(u"function", u"uploaddashboard");
    request.AddFile(u"dashboard", Wide(path), Wide(path));
    CancelWhileSending progress;
    PHttpClient client;
    PFileTemporary* file = UploadSkinSetDialog::ExecuteRequest(progress, client, request);
    EXPECT_EQ(UploadSkinSetDialog::ReadResponseText(file), u"");
    EXPECT_EQ(progress.sendingUpdates, 1);
    EXPECT_EQ(client.GetError(), PHTTP_ERR_ABORTED);
    EXPECT_EQ(client.GetStatusCode(), 0u);
    // After the abort the client must be idle again, not still holding a connection.
    EXPECT_FALSE(client.IsBusy());
    // The archive is removed first, so the count below only sees temporaries the request itself
    // made.
    unlink(path.c_str());
    // The request body's temporary file went with the aborted request.
    EXPECT_EQ(temp.Entries(), 0);
}

TEST(UploadRequestRunner, NoTemporaryFileMeansNoRequest) {
    QV_NEED_PEERS(peers);
    const char* old = std::getenv("TMPDIR");
    // The value is copied because the pointer getenv returns may not stay valid after setenv.
    std::string saved = old ? old : "";
    // A missing folder makes creating the reply's temporary file fail. The request must then never
    // be sent: it is aborted, the status stays 0, and no progress is shown.
    setenv("TMPDIR", "/nonexistent/qv-no-such-folder", 1);
    std::unique_ptr<PHttpRequest> request(RawGet(peers, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    RunResult r = RunRequest(*request);
    // TMPDIR is restored before any expectation is checked, so the change stays confined to the
    // run itself.
    if (old) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    EXPECT_EQ(r.error, PHTTP_ERR_ABORTED);
    EXPECT_EQ(r.status, 0u);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(Count(r.log, "update") + Count(r.log, "pulse"), 0);
}

}  // namespace
