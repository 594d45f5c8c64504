// Replies from the raw peer: broken framing, resets, trickles and silence, each ending in its state and
// error within its deadline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/net_peers.h"
#include "net/phttpclient.h"

namespace {

using qvnet::Narrow;
using qvnet::Outcome;

// This is the final status line used by most cases; each reply appends its headers and body after
// it.
const std::string H = "HTTP/1.1 200 OK\r\n";

// Each transmission field becomes one query parameter in Fetch. The fields state, error and body
// are what Check expects the client to end with.
struct Reply {
    std::string name;
    std::string r;              // sent at once
    std::string p;              // then repeated n times
    int n = 0;
    std::string s;              // then sent once
    std::string t;              // then trickled one byte per gap ms
    int gap = 100;
    int pause = 0;              // ms before the end
    std::string end = "close";  // close, reset or hold
    PHttpLimits limits;
    int state = PHTTP_STATE_DONE;
    int error = PHTTP_OK;
    std::string body = "*";     // "*": not checked
};

// Only r, end and the expectations are set; p, n, s and t stay empty or zero, gap stays at 100 ms,
// pause stays at 0, and the limits keep their defaults.
Reply Make(std::string name, std::string r, std::string end, int state, int error, std::string body = "*") {
    Reply x;
    x.name = std::move(name);
    x.r = std::move(r);
    x.end = std::move(end);
    x.state = state;
    x.error = error;
    x.body = std::move(body);
    return x;
}

Outcome Fetch(const qvnet::NetPeers* peers, const Reply& x, PHttpClient& client) {
    // Base64Url lets arbitrary bytes (CR LF, invalid UTF-8) pass through the query string
    // unchanged to the raw peer.
    std::string q = "r=" + qvnet::Base64Url(x.r) + "&p=" + qvnet::Base64Url(x.p) + "&n=" + std::to_string(x.n) +
                    "&s=" + qvnet::Base64Url(x.s) + "&t=" + qvnet::Base64Url(x.t) + "&gap=" + std::to_string(x.gap) +
                    "&pause=" + std::to_string(x.pause) + "&end=" + x.end;
    PHttpRequest request;
    request.SetUrl(qvnet::RawUrl(peers, q));
    // Limits are applied on every fetch, so a client reused across fetches follows the latest
    // Reply.
    client.SetLimits(x.limits);
    return qvnet::Run(client, request, 20, 15000);
}

void Check(const qvnet::NetPeers* peers, const std::vector<Reply>& table) {
    for (const Reply& x : table) {
        // A fresh client per row keeps the limits and the state of one case from leaking into the
        // next.
        PHttpClient client;
        Outcome o = Fetch(peers, x, client);
        EXPECT_EQ(o.state, x.state) << x.name << " (error " << o.error << ")";
        EXPECT_EQ(o.error, x.error) << x.name;
        if (x.body != "*") {
            EXPECT_EQ(o.body, x.body) << x.name;
        }
        // The driver gives up after 15 s; every case must have ended by itself long before.
        EXPECT_FALSE(client.IsBusy()) << x.name;
    }
}

TEST(HttpResponse, LengthAndCloseFraming) {
    QV_NEED_PEERS(peers);
    const int F = PHTTP_STATE_FAILED, D = PHTTP_STATE_DONE;
    std::vector<Reply> table = {
        Make("exact length, connection kept open", H + "Content-Length: 5\r\n\r\nhello", "hold", D, 0, "hello"),
        Make("zero length, kept open", H + "Content-Length: 0\r\n\r\n", "hold", D, 0, ""),
        Make("extra bytes in the same packet", H + "Content-Length: 5\r\n\r\nhelloEXTRA", "close", F, PHTTP_ERR_LENGTH),
        Make("closed before the length", H + "Content-Length: 100\r\n\r\n0123456789", "close", F, PHTTP_ERR_CLOSED_IN_BODY),
        Make("closed inside the headers", H + "Content-Ty", "close", F, PHTTP_ERR_CLOSED_IN_HEADERS),
        Make("empty line first", "\r\n" + H + "\r\n", "close", F, PHTTP_ERR_NO_HEADERS),
        Make("body until close", H + "\r\nabcdef", "close", D, 0, "abcdef"),
        Make("gzip transfer coding", H + "Transfer-Encoding: gzip\r\n\r\n", "close", F, PHTTP_ERR_TRANSFER_ENCODING),
        Make("length list that agrees", H + "Content-Length: 5, 5\r\nContent-Length: 5\r\n\r\nhello", "hold", D, 0, "hello"),
        Make("1xx interim responses skipped",
             "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-A: b\r\n\r\n" + H + "Content-Length: 2\r\n\r\nok",
             "hold", D, 0, "ok"),
        Make("101 is not an answer", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: x\r\n\r\n", "hold", F, PHTTP_ERR_FRAMING),
        Make("invalid UTF-8 in headers",
             H + "X-Bad: caf\xc3\r\nX-Worse: \xff\xfe\xe2\x82\r\nX-End: \xf0\x9f\r\nContent-Length: 2\r\n\r\nok", "close", D, 0, "ok"),
    };
    // Junk after the digits, a sign, an empty value, overflow, a list that disagrees, hex and
    // blank-separated numbers are all framing errors. By contrast, the agreeing list "5, 5" plus a
    // repeated 5 above succeeds.
    for (const char* value : {"12abc", "+5", "-1", "", "99999999999999999999", "5, 6", "0x5", "5 5"}) {
        table.push_back(Make(std::string("Content-Length: ") + value, H + "Content-Length: " + value + "\r\n\r\nhello",
                             "hold", F, PHTTP_ERR_FRAMING));
    }
    table.push_back(Make("two lengths that differ", H + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello", "hold", F,
                         PHTTP_ERR_FRAMING));
    // Five 100 Continue responses before the real answer are accepted, but six fail with a framing
    // error, so the interim count is bounded at five.
    Reply interim;
    interim.name = "five interim responses";
    interim.p = "HTTP/1.1 100 Continue\r\n\r\n";
    interim.n = 5;
    interim.s = H + "Content-Length: 2\r\n\r\nok";
    interim.end = "hold";
    interim.body = "ok";
    table.push_back(interim);
    interim.name = "six interim responses";
    interim.n = 6;
    interim.state = F;
    interim.error = PHTTP_ERR_FRAMING;
    interim.body = "*";
    table.push_back(interim);
    Check(peers, table);
}

TEST(HttpResponse, ChunkedFraming) {
    QV_NEED_PEERS(peers);
    const int F = PHTTP_STATE_FAILED, D = PHTTP_STATE_DONE;
    // "Chunked" in the first row checks that the coding name is matched regardless of case.
    const std::string C = H + "Transfer-Encoding: chunked\r\n\r\n";
    std::string a26(26, 'a');
    std::vector<Reply> table = {
        // The final empty line is never waited for.
        Make("one chunk, last chunk, kept open", H + "Transfer-Encoding: Chunked\r\n\r\n5\r\nhello\r\n0\r\n", "hold", D, 0, "hello"),
        Make("chunk extension", C + "1a;name=value\r\n" + a26 + "\r\n0\r\n\r\n", "hold", D, 0, a26),
        Make("leading zeros", C + "000000001a\r\n" + a26 + "\r\n0\r\n\r\n", "hold", D, 0, a26),
        Make("blank before the extension", C + "5 ;x\r\nhello\r\n0\r\n\r\n", "hold", D, 0, "hello"),
        Make("data not followed by CR LF", C + "5\r\nhelloXX", "hold", F, PHTTP_ERR_CHUNK_END),
        Make("closed before a size line", C + "5\r\nhello\r\n", "close", F, PHTTP_ERR_CLOSED_BEFORE_CHUNK),
        Make("closed inside chunk data", C + "5\r\nhel", "close", F, PHTTP_ERR_CLOSED_IN_CHUNK),
        Make("closed before the chunk's CR LF", C + "5\r\nhello", "close", F, PHTTP_ERR_CLOSED_IN_CHUNK),
        Make("total differs from Content-Length",
             H + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "hold", F, PHTTP_ERR_LENGTH),
    };
    // A bad size line is a chunk-size error, never a last chunk.
    for (const char* size : {"", "zz", "0x10", "-5", "+5", " 5", "5 5", "100000000", "\x80", ";ext"}) {
        // "100000000" is hex 2^32, one past the 32-bit range; " 5" and "5 5" fail even though "5
        // ;x" above passes.
        table.push_back(Make(std::string("size line '") + size + "'", C + size + "\r\nhello\r\n0\r\n\r\n", "hold", F,
                             PHTTP_ERR_CHUNK_SIZE));
    }
    // The size line "1;" plus 5000 x's is too long even when it ends properly. Without an end the
    // same error must arrive while the peer holds the connection, so a length limit ends the read,
    // not the close.
    Reply longLine;
    longLine.name = "size line of 5000 bytes";
    longLine.r = C + "1;";
    longLine.p = "x";
    longLine.n = 5000;
    longLine.s = "\r\na\r\n0\r\n\r\n";
    longLine.end = "hold";
    longLine.state = F;
    longLine.error = PHTTP_ERR_CHUNK_SIZE;
    table.push_back(longLine);
    longLine.name = "size line without end";
    longLine.s = "";
    table.push_back(longLine);
    Check(peers, table);
}

TEST(HttpResponse, HeaderLimits) {
    QV_NEED_PEERS(peers);
    const int F = PHTTP_STATE_FAILED, D = PHTTP_STATE_DONE;
    std::vector<Reply> table;
    auto add = [&](std::string name, std::string r, std::string p, int n, std::string s, std::string end, int state,
                   int error) {
        Reply x;
        x.name = std::move(name);
        x.r = std::move(r);
        x.p = std::move(p);
        x.n = n;
        x.s = std::move(s);
        x.end = std::move(end);
        x.state = state;
        x.error = error;
        table.push_back(x);
    };
    const std::string end0 = "Content-Length: 0\r\n\r\n";
    // "X-Long: " is 8 bytes, so 8184 a's make a line of exactly 8192 bytes before CR LF, and one
    // more a fails.
    add("line of 8192 bytes", H + "X-Long: ", "a", 8192 - 8, "\r\n" + end0, "hold", D, 0);
    add("line of 8193 bytes", H + "X-Long: ", "a", 8192 - 7, "\r\n" + end0, "hold", F, PHTTP_ERR_HEADER_TOO_LARGE);
    add("line without end", H + "X-Long: ", "a", 20000, "", "hold", F, PHTTP_ERR_HEADER_TOO_LARGE);
    // The status line, 98 X-N lines and the Content-Length line make 100 lines; 99 X-N lines make
    // 101.
    add("100 lines", H, "X-N: v\r\n", 98, end0, "hold", D, 0);
    add("101 lines", H, "X-N: v\r\n", 99, end0, "hold", F, PHTTP_ERR_HEADER_TOO_LARGE);
    // Each pad line is 7 + 7990 + 2 = 7999 bytes, under the 8192 line limit, but nine of them plus
    // the rest exceed 65536.
    add("block above 64 KiB", H, "X-Pad: " + std::string(7990, 'p') + "\r\n", 9, end0, "hold", F,
        PHTTP_ERR_HEADER_TOO_LARGE);
    Check(peers, table);

    // The limits belong to the client: raised, the same block is read.
    Reply x = table.back();
    x.limits.maxHeaderBlock = 128 * 1024;
    x.state = D;
    x.error = 0;
    // Without a line limit an endless line is still bounded by the block limit.
    Reply endless = table[2];
    endless.limits.maxHeaderLine = 0;
    endless.limits.maxHeaderBlock = 4096;
    Check(peers, {x, endless});
}

TEST(HttpResponse, ContentTypeAndStatusLine) {
    QV_NEED_PEERS(peers);
    PHttpClient client;
    // "Content-Type :" with a blank before the colon is not a Content-Type header, so only the
    // second one counts. Blanks after the colon are skipped, but trailing blanks are kept.
    Reply x = Make("spacing", H + "Content-Type : wrong/one\r\nContent-Type:   text/plain  \r\nContent-Length: 0\r\n\r\n",
                   "hold", PHTTP_STATE_DONE, 0, "");
    Outcome o = Fetch(peers, x, client);
    EXPECT_EQ(o.state, PHTTP_STATE_DONE);
    EXPECT_EQ(Narrow(client.GetContentType()), "text/plain  ");
    EXPECT_EQ(Narrow(client.GetReasonPhrase()), "OK");

    // A status line with only the version still finishes, with status 0 and empty status text.
    x = Make("no blank", "HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "hold", PHTTP_STATE_DONE, 0, "");
    o = Fetch(peers, x, client);
    EXPECT_EQ(o.state, PHTTP_STATE_DONE);
    EXPECT_EQ(Narrow(client.GetHttpVersion()), "HTTP/1.1");
    EXPECT_EQ(Narrow(client.GetStatusCodeText()), "");
    EXPECT_EQ(client.GetStatusCode(), 0u);

    // The reason phrase is everything after the code, with inner blanks kept as they are.
    x = Make("reason with blanks", "HTTP/1.0 404 Not  Found here\r\nContent-Length: 0\r\n\r\n", "hold", PHTTP_STATE_DONE, 0);
    o = Fetch(peers, x, client);
    EXPECT_EQ(o.status, 404u);
    EXPECT_EQ(Narrow(client.GetReasonPhrase()), "Not  Found here");
    EXPECT_EQ(Narrow(client.GetHttpVersion()), "HTTP/1.0");
}

TEST(HttpResponse, ResetsAndCaps) {
    QV_NEED_PEERS(peers);
    const int F = PHTTP_STATE_FAILED;
    std::vector<Reply> table;
    // A reset is an error, never the end of a read-until-close body.
    Reply reset = Make("reset in an until-close body", H + "\r\nabc", "reset", F, PHTTP_ERR_SOCKET);
    // The 300 ms pause lets the data arrive first, so the reset lands in the phase each row names.
    reset.pause = 300;
    table.push_back(reset);
    reset = Make("reset inside the headers", H + "X-A: b", "reset", F, PHTTP_ERR_SOCKET);
    reset.pause = 300;
    table.push_back(reset);
    reset = Make("reset before the length", H + "Content-Length: 100\r\n\r\nabc", "reset", F, PHTTP_ERR_SOCKET);
    reset.pause = 300;
    table.push_back(reset);

    PHttpLimits cap;
    cap.maxBodyBytes = 1000;
    // The 2000 declared bytes exceed the cap, and the client fails without a body ever being sent.
    Reply x = Make("length above the cap", H + "Content-Length: 2000\r\n\r\n", "hold", F, PHTTP_ERR_BODY_TOO_LARGE);
    x.limits = cap;
    table.push_back(x);
    x = Make("length at the cap", H + "Content-Length: 1000\r\n\r\n" + std::string(1000, 'c'), "hold", PHTTP_STATE_DONE, 0,
             std::string(1000, 'c'));
    x.limits = cap;
    table.push_back(x);
    x = Make("chunked above the cap", H + "Transfer-Encoding: chunked\r\n\r\n", "hold", F, PHTTP_ERR_BODY_TOO_LARGE);
    // The hex size "100" is 256, and 8 chunks make 2048 bytes, above the 1000 cap.
    x.p = "100\r\n" + std::string(256, 'c') + "\r\n";
    x.n = 8;
    x.limits = cap;
    table.push_back(x);
    x = Make("until close above the cap", H + "\r\n", "hold", F, PHTTP_ERR_BODY_TOO_LARGE);
    // 30 blocks of 100 bytes make 3000 bytes; the peer holds the connection, so the cap, not a
    // close, ends it.
    x.p = std::string(100, 'c');
    x.n = 30;
    x.limits = cap;
    table.push_back(x);
    Check(peers, table);
}

TEST(HttpResponse, Deadlines) {
    QV_NEED_PEERS(peers);
    const int F = PHTTP_STATE_FAILED;
    std::vector<Reply> table;
    Reply x = Make("silence after the request", "", "hold", F, PHTTP_ERR_TIMEOUT);
    x.limits.headerTimeoutMs = 400;
    table.push_back(x);
    // Bytes keep coming, but the header block never ends in time.
    x = Make("trickled headers", H, "hold", F, PHTTP_ERR_TIMEOUT);
    // 108 bytes at 50 ms each take about 5.4 s, far past the 500 ms header time-out, which bounds
    // the whole block and not just one gap.
    x.t = "X-Slow: " + std::string(100, 's');
    x.gap = 50;
    x.limits.headerTimeoutMs = 500;
    table.push_back(x);
    x = Make("silence inside the body", H + "Content-Length: 100\r\n\r\n0123456789", "hold", F, PHTTP_ERR_TIMEOUT);
    x.limits.idleTimeoutMs = 400;
    table.push_back(x);
    // A slow body that keeps moving is not idle, though it takes longer than the idle time-out.
    x = Make("trickled body", H + "Content-Length: 24\r\n\r\n", "hold", PHTTP_STATE_DONE, 0,
             "abcdefghijklmnopqrstuvwx");
    // 24 bytes at 50 ms take about 1.2 s in total, but no gap nears the 600 ms idle limit.
    x.t = "abcdefghijklmnopqrstuvwx";
    x.gap = 50;
    x.limits.idleTimeoutMs = 600;
    table.push_back(x);
    Check(peers, table);
}

}  // namespace
