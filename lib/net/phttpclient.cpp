/*
 * Implements a non-blocking HTTP/1.1 client for GET and POST over plain http, plus the PHttpFile
 * through which the response body is read. Start parses the URL and connects, through PDnsAsync
 * for host names or directly for dotted addresses. Process then advances one time slice at a time,
 * dispatching on m_state through looking up, connecting, sending headers and body, reading headers
 * and reading the body. SetResult records each state change and error, and DeadlinePassed enforces
 * the per-phase limits. Received bytes collect in m_receiveQueue, where header lines and chunk
 * framing are parsed, and body bytes move into the current PHttpFile's queue. That file drains its
 * queue and, when it is empty, calls Process on its client.
 */
#include "net/phttpclient.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// Size of one send or receive step and of the stack buffers used for it. It also caps how many
// body bytes one step moves.
constexpr uint32_t kStepBytes = 4096;

int64_t MinI64(int64_t a, int64_t b) { return a < b ? a : b; }

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsHexDigit(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
// Expects a hex digit the caller has already checked; any other character falls through to the
// uppercase formula. For example, 'f' gives 15 and 'B' gives 11.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// Version, code text and reason phrase of a status line: split at the first two blanks.
void SplitStatusLine(const PString& line, PString& version, PString& code, PString& reason) {
    // For example, "HTTP/1.1 404 Not Found" gives "HTTP/1.1", "404" and "Not Found"; further
    // blanks stay in the reason. A line with no blank becomes the version alone.
    int first = line.Find(u' ');
    if (first < 0) {
        version = line;
        code.Clear();
        reason.Clear();
        return;
    }
    version = line.Left(first);
    PString rest = line.Mid(first + 1, line.Length() - first - 1);
    int second = rest.Find(u' ');
    if (second < 0) {
        code = rest;
        reason.Clear();
    } else {
        code = rest.Left(second);
        reason = rest.Mid(second + 1, rest.Length() - second - 1);
    }
}

// Removes every CR and LF.
void StripLineEnds(std::string& line) {
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (c != '\r' && c != '\n') out += c;
    }
    line.swap(out);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// URL and texts

bool ParseUrl(const PString& url, PString& scheme, PString& host, int& port, PString& path, PString& user,
              PString& password) {
    PString rest = url;
    int sep = rest.Find(u"://");
    if (sep >= 0 && sep < 10) {
        scheme = rest.Left(sep);
        rest = rest.Mid(sep + 3, rest.Length() - sep - 3);
    } else {
        scheme = u"http";
    }
    // The path starts at the first slash after the scheme and keeps any query. Without a slash the
    // path is "/".
    int slash = rest.Find(u'/');
    if (slash >= 0) {
        path = rest.Mid(slash, rest.Length() - slash);
        rest = rest.Left(slash);
    } else {
        path = u"/";
    }
    if (rest.IsEmpty()) return false;
    user.Clear();
    password.Clear();
    int at = rest.Find(u'@');
    if (at >= 0) {
        PString info = rest.Left(at);
        rest = rest.Mid(at + 1, rest.Length() - at - 1);
        // The password is split at the first colon, so it may itself contain colons.
        int colon = info.Find(u':');
        if (colon < 0) {
            user = info;
        } else {
            user = info.Left(colon);
            password = info.Mid(colon + 1, info.Length() - colon - 1);
        }
    }
    int colon = rest.Find(u':');
    if (colon < 0) {
        host = rest;
        // Without an explicit port, https gets 443 and every other scheme 80. Start still refuses
        // https later. A port out of range is only caught by Connect.
        port = scheme.CmpNoCase(u"https") == 0 ? 443 : 80;
    } else {
        host = rest.Left(colon);
        port = rest.Mid(colon + 1, rest.Length() - colon - 1).ToLong(10);
    }
    return true;
}

// Maps a status code to its standard reason phrase. Codes not listed, such as 306 or 418, give
// "Unknown".
PString GetHttpStatusText(unsigned int code) {
    switch (code) {
    case 100: return u"Continue";
    case 101: return u"Switching Protocols";
    case 200: return u"OK";
    case 201: return u"Created";
    case 202: return u"Accepted";
    case 203: return u"Non-Authoritative Information";
    case 204: return u"No Content";
    case 205: return u"Reset Content";
    case 206: return u"Partial Content";
    case 300: return u"Multiple Choices";
    case 301: return u"Moved Permanently";
    case 302: return u"Found";
    case 303: return u"See Other";
    case 304: return u"Not Modified";
    case 305: return u"Use Proxy";
    case 307: return u"Temporary Redirect";
    case 400: return u"Bad Request";
    case 401: return u"Unauthorized";
    case 402: return u"Payment Required";
    case 403: return u"Forbidden";
    case 404: return u"Not Found";
    case 405: return u"Method Not Allowed";
    case 406: return u"Not Acceptable";
    case 407: return u"Proxy Authentication Required";
    case 408: return u"Request Timeout";
    case 409: return u"Conflict";
    case 410: return u"Gone";
    case 411: return u"Length Required";
    case 412: return u"Precondition Failed";
    case 413: return u"Request Entity Too Large";
    case 414: return u"Request-URI Too Long";
    case 415: return u"Unsupported Media Type";
    case 416: return u"Requested Range Not Satisfiable";
    case 417: return u"Expectation Failed";
    case 500: return u"Internal Server Error";
    case 501: return u"Not Implemented";
    case 502: return u"Bad Gateway";
    case 503: return u"Service Unavailable";
    case 504: return u"Gateway Timeout";
    case 505: return u"HTTP Version Not Supported";
    default: return u"Unknown";
    }
}

// Maps a client error code to display text. Codes not listed give "Unknown".
PString GetHttpErrorText(int error) {
    switch (error) {
    case PHTTP_OK: return u"No Error";
    case PHTTP_ERR_ABORTED: return u"Aborted";
    case PHTTP_ERR_URL: return u"Invalid URL";
    case PHTTP_ERR_SOCKET: return u"Connection Error";
    case PHTTP_ERR_CONNECT: return u"Connection Failed";
    case PHTTP_ERR_METHOD: return u"Invalid Request Method";
    case PHTTP_ERR_QUEUE: return u"Receive Buffer Error";
    case PHTTP_ERR_NO_HEADERS: return u"Missing Response Headers";
    case PHTTP_ERR_TRANSFER_ENCODING: return u"Unsupported Transfer Encoding";
    case PHTTP_ERR_CHUNK_SIZE: return u"Invalid Chunk Size";
    case PHTTP_ERR_CHUNK_END: return u"Invalid Chunk End";
    case PHTTP_ERR_CLOSED_IN_HEADERS: return u"Connection Closed While Reading Headers";
    case PHTTP_ERR_CLOSED_BEFORE_CHUNK: return u"Connection Closed Before Chunk";
    case PHTTP_ERR_CLOSED_IN_CHUNK: return u"Connection Closed Inside Chunk";
    case PHTTP_ERR_CLOSED_IN_BODY: return u"Connection Closed Before End of Body";
    case PHTTP_ERR_SCHEME: return u"Unsupported Scheme";
    case PHTTP_ERR_LOOKUP: return u"Host Not Found";
    case PHTTP_ERR_LENGTH: return u"Body Length Mismatch";
    case PHTTP_ERR_BUILD: return u"Request Body Cannot Be Built";
    case PHTTP_ERR_BODY_FILE: return u"Request Body File Error";
    case PHTTP_ERR_TIMEOUT: return u"Timed Out";
    case PHTTP_ERR_HEADER_TOO_LARGE: return u"Response Header Too Large";
    case PHTTP_ERR_BODY_TOO_LARGE: return u"Response Body Too Large";
    case PHTTP_ERR_FRAMING: return u"Malformed Response Framing";
    default: return u"Unknown";
    }
}

// ---------------------------------------------------------------------------------------------------
// Construction, reset

PHttpClient::PHttpClient() : m_userAgent(u"PHttpClient") {
    // Opened once for the client's lifetime; Reset only empties it.
    m_receiveQueue.OpenQueue();
    // Brings every field to the idle, error-free state.
    Reset(false);
}

PHttpClient::~PHttpClient() { Reset(false); }

// The slice bounds both how long one Process call loops and the socket and resolver waits.
void PHttpClient::SetTimeout(uint32_t milliseconds) {
    m_timeSlice = milliseconds;
    m_socket.SetTimeout(milliseconds);
    m_resolver.SetTimeout(milliseconds);
}

// With keepState, the state, status line, error, byte count and send-failure record survive, so a
// caller can still read how the last request ended. Everything about the connection and parsing is
// cleared. m_bodyFile belongs to the client and is deleted here. m_currentFile is only detached,
// because the response file belongs to whoever received it from Start.
void PHttpClient::Reset(bool keepState) {
    m_socket.Close();
    m_connectedHost.Clear();
    m_connectedPort = -1;
    m_resolver.Cancel();
    m_resolver.SetTimeout(m_timeSlice);
    if (!keepState) m_state = PHTTP_STATE_NOT_CONNECTED;
    m_receiveQueue.Reset();
    m_scheme.Clear();
    m_host.Clear();
    m_path.Clear();
    m_user.Clear();
    m_password.Clear();
    m_port = -1;
    m_currentFile = nullptr;
    m_headerText.Clear();
    m_bodyText.Clear();
    m_bodyInFile = false;
    delete m_bodyFile;
    m_bodyFile = nullptr;
    m_bodyLength = 0;
    m_bodyBytesSent = 0;
    m_headerLines.Clear();
    if (!keepState) {
        m_httpVersion.Clear();
        m_statusCodeText.Clear();
        m_reasonPhrase.Clear();
    }
    m_contentType.Clear();
    m_contentLength = -1;
    m_chunked = false;
    m_inChunk = false;
    m_chunkSize = 0;
    m_chunkConsumed = 0;
    m_bodyBytesReceived = 0;
    for (PHttpMeter* m : {&m_receiveMeter, &m_sendMeter}) {
        m->counted = 0;
        m->atLastSample = 0;
        m->speed = 0;
        m->watch.Start();
    }
    if (!keepState) {
        m_error = PHTTP_OK;
        m_failedState = PHTTP_STATE_NOT_CONNECTED;
        m_systemError = 0;
        m_bytesReceived = 0;
        m_sendFailed = false;
        m_sendFailedState = PHTTP_STATE_NOT_CONNECTED;
        m_sendSystemError = 0;
    }
    m_headerBlockBytes = 0;
    m_interimResponses = 0;
}

// Without keepState, the client becomes idle with PHTTP_ERR_ABORTED and the state it was in. With
// keepState, an active request ends: back to not connected if it had not yet connected, or failed
// once connected. An error already recorded is kept.
void PHttpClient::Abort(bool keepState) {
    int before = m_state;
    Reset(keepState);
    if (!keepState) {
        m_error = PHTTP_ERR_ABORTED;
        m_failedState = before;
    } else if (before >= PHTTP_STATE_LOOKING_UP && before <= PHTTP_STATE_READING_DATA) {
        // The socket is gone: never leave the client busy. What was read stays readable.
        m_state = before >= PHTTP_STATE_CONNECTED ? PHTTP_STATE_FAILED : PHTTP_STATE_NOT_CONNECTED;
        if (m_error == PHTTP_OK) {
            m_error = PHTTP_ERR_ABORTED;
            m_failedState = before;
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// Start and connect

void PHttpClient::Start(const PHttpRequest& request, PHttpFile** file) {
    // Ends any earlier request, which also detaches its response file. The error shows ABORTED
    // until Connect records a result.
    Abort(false);
    m_request.CopyFrom(request);
    // On a bad URL or scheme no response file exists, *file is not written and the state stays not
    // connected.
    if (!ParseUrl(m_request.GetUrl(), m_scheme, m_host, m_port, m_path, m_user, m_password)) {
        m_error = PHTTP_ERR_URL;
        return;
    }
    if (m_scheme.CmpNoCase(u"http") != 0) {
        m_error = PHTTP_ERR_SCHEME;
        return;
    }
    // The caller receives the file; the client keeps only m_currentFile, which it clears but never
    // deletes.
    PHttpFile* response = new PHttpFile(this);
    if (file) *file = response;
    m_currentFile = response;
    Connect(m_host, m_port);
}

// Central recorder of state and error, returning the error so handlers can end with it.
// m_failedState is taken before the state changes, so it names the state where the failure
// happened. EnterState runs only on a real change, so staying in the same state (for example, each
// lookup poll) does not restart the phase timer.
int PHttpClient::SetResult(int state, int error) {
    if (error != PHTTP_OK) {
        m_failedState = m_state;
        if (error == PHTTP_ERR_SOCKET || error == PHTTP_ERR_CONNECT) m_systemError = m_socket.GetLastSystemError();
    }
    if (state != m_state) EnterState(state);
    m_error = error;
    return error;
}

// Records the send-side state and system error, then clears header parsing and switches to reading
// headers with no error. FailAfterSendFailure can then restore the send failure if no response
// arrives.
int PHttpClient::SendFailed() {
    // A server that refuses a request early (a body too large) may answer and close before it read the
    // whole body; its answer is already on the way. Read it before calling the request failed.
    m_sendFailed = true;
    m_sendFailedState = m_state;
    m_sendSystemError = m_socket.GetLastSystemError();
    m_headerLines.Clear();
    m_headerBlockBytes = 0;
    return SetResult(PHTTP_STATE_READING_HEADERS, PHTTP_OK);
}

int PHttpClient::FailAfterSendFailure(int stateBefore) {
    // No complete header block came after a failed send: the send failure is what happened.
    if (m_sendFailed && stateBefore == PHTTP_STATE_READING_HEADERS && m_state == PHTTP_STATE_FAILED &&
        (m_error == PHTTP_ERR_CLOSED_IN_HEADERS || m_error == PHTTP_ERR_SOCKET || m_error == PHTTP_ERR_TIMEOUT)) {
        m_error = PHTTP_ERR_SOCKET;
        m_failedState = m_sendFailedState;
        m_systemError = m_sendSystemError;
    }
    return m_error;
}

// For example, "HTTP/1.1" with "204" passes, while "2040", "20x" or "099" fail the length, digit
// or range test.
bool PHttpClient::HasStatusLine() const {
    if (!m_httpVersion.StartsWith(u"HTTP/") || m_statusCodeText.Length() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (m_statusCodeText[i] < u'0' || m_statusCodeText[i] > u'9') return false;
    }
    unsigned int code = GetStatusCode();
    return code >= 100 && code <= 599;
}

// Only lookup, connecting and reading headers have phase limits in DeadlinePassed, so only they
// restart m_phaseStartMs. Entering the connected state starts the idle clock.
void PHttpClient::EnterState(int state) {
    m_state = state;
    if (state == PHTTP_STATE_LOOKING_UP || state == PHTTP_STATE_CONNECTING || state == PHTTP_STATE_READING_HEADERS) {
        m_phaseStartMs = GetMonotonicMs();
    }
    if (state == PHTTP_STATE_CONNECTED) NoteActivity();
}

void PHttpClient::NoteActivity() { m_lastActivityMs = GetMonotonicMs(); }

void PHttpClient::Connect(const PString& host, int port) {
    // A port that does not fit 16 bits would reach another port once cut down: refused like a failed
    // connect.
    if (port < 0 || port > 65535) {
        SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_SOCKET);
        return;
    }
    // The socket is non-blocking: connect and every send or receive return at once and are retried
    // in later steps.
    if (m_socket.Create(PSOCKET_TCP, PSOCKET_OPT_NONBLOCKING) != PSOCK_OK) {
        SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_SOCKET);
        return;
    }
    m_socket.SetTimeout(m_timeSlice);
    m_resolver.SetTimeout(m_timeSlice);
    // Kept for OnLookingUp, which connects once the name resolves.
    m_connectedHost = host;
    m_connectedPort = port;
    // A host name goes to the asynchronous resolver and continues in OnLookingUp. A dotted address
    // is resolved and connected here.
    if (!IsDottedAddress(host)) {
        if (!m_resolver.Start(host, PDNS_TYPE_A)) {
            SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_LOOKUP);
        } else {
            SetResult(PHTTP_STATE_LOOKING_UP, PHTTP_OK);
        }
        return;
    }
    PSocketAddress address;
    if (ResolveHostName(host, address) != PSOCK_OK) {
        SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_LOOKUP);
        return;
    }
    address.SetPort((uint16_t)port);
    if (m_socket.Connect(address, false) != PSOCK_OK) {
        SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_SOCKET);
        return;
    }
    SetResult(PHTTP_STATE_CONNECTING, PHTTP_OK);
}

// ---------------------------------------------------------------------------------------------------
// Stepping

bool PHttpClient::DeadlinePassed() {
    // A limit of 0 disables that check. For example, with a lookup limit of 5000, a phase started
    // at 10000 and now at 15000, the limit has passed.
    uint64_t now = GetMonotonicMs();
    auto passed = [now](uint64_t since, uint32_t limit) { return limit != 0 && now - since >= limit; };
    switch (m_state) {
    case PHTTP_STATE_LOOKING_UP:
        if (passed(m_phaseStartMs, m_limits.lookupTimeoutMs)) {
            m_resolver.Cancel();
            SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_TIMEOUT);
            return true;
        }
        return false;
    case PHTTP_STATE_CONNECTING:
        if (passed(m_phaseStartMs, m_limits.connectTimeoutMs)) {
            // A connect that never completes is a connect that did not complete, not a generic time-out.
            SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_CONNECT);
            // Set after SetResult, which has just stored the socket's own error for a connect
            // failure, so the time-out code wins.
            m_systemError = ETIMEDOUT;
            return true;
        }
        return false;
    case PHTTP_STATE_SENDING_HEADERS:
    case PHTTP_STATE_SENDING_DATA:
    case PHTTP_STATE_READING_HEADERS:
    case PHTTP_STATE_READING_DATA:
        // The idle limit counts from the last byte sent or received. Reading headers is also
        // bounded as a whole from the moment that phase began.
        if (passed(m_lastActivityMs, m_limits.idleTimeoutMs) ||
            (m_state == PHTTP_STATE_READING_HEADERS && passed(m_phaseStartMs, m_limits.headerTimeoutMs))) {
            Fail(PHTTP_ERR_TIMEOUT);
            return true;
        }
        return false;
    default: return false;
    }
}

int PHttpClient::Process() {
    // Each call gets its own slice, measured from here.
    PStopwatch watch;
    watch.Start();
    switch (m_state) {
    case PHTTP_STATE_LOOKING_UP:
    case PHTTP_STATE_CONNECTING:
    case PHTTP_STATE_CONNECTED:
    case PHTTP_STATE_SENDING_HEADERS:
    case PHTTP_STATE_SENDING_DATA:
        // These states take one step per call, except sending data, which loops below.
        if (DeadlinePassed()) return m_error;
        switch (m_state) {
        case PHTTP_STATE_LOOKING_UP: return OnLookingUp();
        case PHTTP_STATE_CONNECTING: return OnConnecting();
        case PHTTP_STATE_CONNECTED: return OnConnected();
        case PHTTP_STATE_SENDING_HEADERS: return OnSendingHeaders();
        default: {
            // Keep writing while the socket takes data and the slice lasts.
            for (;;) {
                uint32_t before = m_bodyBytesSent;
                OnSendingData();
                if (m_state != PHTTP_STATE_SENDING_DATA || watch.GetElapsed() > m_timeSlice) break;
                if (m_bodyBytesSent == before) {
                    // Nothing went out, so one wait for writability follows before the slice and
                    // deadlines are checked again.
                    m_socket.WaitWritable();
                    if (watch.GetElapsed() > m_timeSlice || DeadlinePassed()) break;
                }
            }
            return m_error;
        }
        }
    case PHTTP_STATE_READING_HEADERS:
    case PHTTP_STATE_READING_DATA:
        for (;;) {
            const int before = m_state;
            if (DeadlinePassed()) {
                // Uses the state from before this step, so a time-out while awaiting the answer to
                // a failed send still reports the send failure.
                FailAfterSendFailure(before);
                break;
            }
            if (m_state == PHTTP_STATE_READING_HEADERS) {
                OnReadingHeaders();
                FailAfterSendFailure(before);
            } else {
                OnReadingData();
            }
            if (m_state != PHTTP_STATE_READING_HEADERS && m_state != PHTTP_STATE_READING_DATA) break;
            if (watch.GetElapsed() > m_timeSlice) break;
            // Let the caller drain the response file before reading more.
            if (m_state == PHTTP_STATE_READING_DATA && m_currentFile &&
                m_currentFile->GetQueuedBytes() >= (int64_t)m_limits.maxBufferedBody) {
                break;
            }
        }
        return m_error;
    default: return m_error;
    }
}

int PHttpClient::OnLookingUp() {
    // One poll waits up to the resolver's time-out, which Connect set to the time slice. While
    // still busy, the state stays and no error is set.
    if (m_resolver.IsBusy()) m_resolver.Poll();
    if (m_resolver.IsBusy()) return SetResult(m_state, PHTTP_OK);
    if (m_resolver.Succeeded() && m_resolver.GetAddresses().GetCount() > 0) {
        PSocketAddress address;
        address.SetKind(PSOCKADDR_IPV4);
        // Only the first address is used, as an IPv4 address.
        address.SetText(m_resolver.GetAddresses().Item(0));
        address.SetPort((uint16_t)m_connectedPort);
        if (m_socket.Connect(address, false) != PSOCK_OK) return SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_SOCKET);
        return SetResult(PHTTP_STATE_CONNECTING, PHTTP_OK);
    }
    return SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_LOOKUP);
}

int PHttpClient::OnConnecting() {
    // OK means connected, in progress means keep waiting, and any other status fails the connect.
    int status = m_socket.WaitWritable();
    if (status == PSOCK_OK) return SetResult(PHTTP_STATE_CONNECTED, PHTTP_OK);
    if (status == PSOCK_ERR_INPROGRESS) return SetResult(m_state, PHTTP_OK);
    return SetResult(PHTTP_STATE_NOT_CONNECTED, PHTTP_ERR_CONNECT);
}

int PHttpClient::OnConnected() {
    int error = BuildRequest();
    if (error != PHTTP_OK) return Fail(error);
    // The send meter restarts, so the send speed covers only this request.
    m_sendMeter.counted = 0;
    m_sendMeter.atLastSample = 0;
    m_sendMeter.speed = 0;
    m_sendMeter.watch.Start();
    NoteActivity();
    return SetResult(PHTTP_STATE_SENDING_HEADERS, PHTTP_OK);
}

int PHttpClient::OnSendingHeaders() {
    if (m_headerText.IsEmpty()) {
        m_bodyBytesSent = 0;
        return SetResult(PHTTP_STATE_SENDING_DATA, PHTTP_OK);
    }
    uint32_t sent = 0;
    // Sends as much as the socket takes. The sent prefix is removed, so the next step continues
    // with the rest. A would-block with 0 bytes sent just stays in this state.
    int status = SendBytes(m_headerText.c_str(), (uint32_t)m_headerText.Length(), &sent);
    if (status != PSOCK_OK && status != PSOCK_ERR_WOULDBLOCK) return SendFailed();
    if (sent > 0) m_headerText.RemoveFirst((int)sent);
    return SetResult(m_state, PHTTP_OK);
}

int PHttpClient::OnSendingData() {
    // A GET with no body reaches this at once, because m_bodyLength stays 0.
    if (m_bodyBytesSent >= m_bodyLength) {
        m_headerLines.Clear();
        m_headerBlockBytes = 0;
        return SetResult(PHTTP_STATE_READING_HEADERS, PHTTP_OK);
    }
    unsigned char block[kStepBytes];
    const void* data;
    uint32_t offered;
    if (m_bodyInFile) {
        // The file body is read again from offset m_bodyBytesSent on every step, so a partial send
        // resends nothing twice. For example, after a 4096-byte read of which 1000 were sent, the
        // next read starts 1000 bytes further on.
        uint32_t want = m_bodyLength - m_bodyBytesSent;
        if (want > kStepBytes) want = kStepBytes;
        uint32_t got = 0;
        if (!m_bodyFile || m_bodyFile->Seek((int64_t)m_bodyBytesSent, PFILE_SEEK_START) != PFILE_OK ||
            m_bodyFile->Read(block, want, &got) != PFILE_OK || got == 0) {
            return Fail(PHTTP_ERR_BODY_FILE);
        }
        data = block;
        offered = got;
    } else {
        // The url-encoded body stays whole; what was sent is skipped by its count.
        uint32_t have = (uint32_t)m_bodyText.Length();
        if (m_bodyBytesSent >= have) return Fail(PHTTP_ERR_BODY_FILE);
        data = m_bodyText.c_str() + m_bodyBytesSent;
        offered = have - m_bodyBytesSent;
    }
    uint32_t sent = 0;
    int status = SendBytes(data, offered, &sent);
    if (status != PSOCK_OK && status != PSOCK_ERR_WOULDBLOCK) return SendFailed();
    m_bodyBytesSent += sent;
    return SetResult(m_state, PHTTP_OK);
}

// Builds the whole request head into m_headerText. A GET with fields carries them as a query, for
// example "GET /a?x=1 HTTP/1.1". "Connection: close" asks the server to end the stream after the
// response, so a body without a length can end where the stream does. A POST gets a multipart body
// in m_bodyFile when the request has file parts, and a url-encoded text otherwise. Both use a
// Content-Length of m_bodyLength.
int PHttpClient::BuildRequest() {
    PStringA text;
    int method = m_request.GetMethod();
    if (method == PHTTP_METHOD_GET) {
        text = "GET ";
    } else if (method == PHTTP_METHOD_POST) {
        text = "POST ";
    } else {
        return PHTTP_ERR_METHOD;
    }
    text += WideToUtf8(m_path.c_str());
    if (method == PHTTP_METHOD_GET && m_request.HasFields()) {
        PStringA query, type;
        uint32_t length = 0;
        if (!m_request.BuildUrlEncodedBody(query, type, &length)) return PHTTP_ERR_BUILD;
        text += "?";
        text += query;
    }
    text += " HTTP/1.1\r\n";
    PStringA line;
    line.Printf("Host: %s\r\nUser-Agent: %s\r\nConnection: close\r\n", WideToUtf8(m_host.c_str()),
                WideToUtf8(m_userAgent.c_str()));
    text += line;
    if (method == PHTTP_METHOD_POST) {
        PStringA type;
        bool built;
        if (m_request.HasFileParts()) {
            built = m_request.BuildMultipartBody(&m_bodyFile, type, &m_bodyLength);
            m_bodyInFile = built;
        } else {
            built = m_request.BuildUrlEncodedBody(m_bodyText, type, &m_bodyLength);
        }
        if (!built) return PHTTP_ERR_BUILD;
        line.Printf("Content-Type: %s\r\nContent-Length: %u\r\n", type, m_bodyLength);
        text += line;
    }
    text += "\r\n";
    m_headerText = text;
    return PHTTP_OK;
}

// ---------------------------------------------------------------------------------------------------
// Reading

int64_t PHttpClient::QueuedBytes() {
    // -1 signals a queue error; callers turn it into PHTTP_ERR_QUEUE.
    int64_t size = 0;
    if (m_receiveQueue.GetSize(&size) != PFILE_OK) return -1;
    return size;
}

bool PHttpClient::HasReceivedLine() {
    int64_t size = QueuedBytes();
    if (size <= 0) return false;
    // Scans every queued byte for a line feed, reading the queue's data as one contiguous block.
    const uint8_t* data = m_receiveQueue.GetData();
    return data && std::memchr(data, '\n', (size_t)size) != nullptr;
}

int PHttpClient::ReceiveIntoQueue(int stateOnClose, int errorOnClose) {
    // The receive status below decides; the wait only gives data a chance to arrive.
    bool readable = m_socket.WaitReadable();
    unsigned char buffer[kStepBytes];
    uint32_t received = 0;
    int status = ReceiveBytes(buffer, sizeof buffer, &received);
    if (received > 0) {
        NoteActivity();
        uint32_t written = 0;
        if (m_receiveQueue.Write(buffer, received, &written) != PFILE_OK || written != received) {
            return Fail(PHTTP_ERR_QUEUE);
        }
        return SetResult(m_state, PHTTP_OK);
    }
    // A reset or any other receive error is a failure, never the end of the body.
    if (status != PSOCK_OK && status != PSOCK_ERR_WOULDBLOCK) return Fail(PHTTP_ERR_SOCKET);
    // A receive of nothing without an error is the peer's end of the stream.
    if (status == PSOCK_OK) return SetResult(stateOnClose, errorOnClose);
    (void)readable;
    return SetResult(m_state, PHTTP_OK);
}

int PHttpClient::OnReadingHeaders() {
    if (!HasReceivedLine()) {
        int64_t queued = QueuedBytes();
        if (queued < 0) return Fail(PHTTP_ERR_QUEUE);
        // Everything queued belongs to one unfinished header line: it counts against both limits.
        if (m_limits.maxHeaderLine && queued > (int64_t)m_limits.maxHeaderLine + 1) {
            return Fail(PHTTP_ERR_HEADER_TOO_LARGE);
        }
        if (m_limits.maxHeaderBlock && m_headerBlockBytes + queued > (int64_t)m_limits.maxHeaderBlock) {
            return Fail(PHTTP_ERR_HEADER_TOO_LARGE);
        }
        return ReceiveIntoQueue(PHTTP_STATE_FAILED, PHTTP_ERR_CLOSED_IN_HEADERS);
    }
    const uint8_t* data = m_receiveQueue.GetData();
    int64_t queued = QueuedBytes();
    const uint8_t* lf = (const uint8_t*)std::memchr(data, '\n', (size_t)queued);
    // Takes the line through its line feed. The block count includes the CR and LF.
    uint32_t take = (uint32_t)(lf - data) + 1;
    std::string line(take, '\0');
    uint32_t got = 0;
    if (m_receiveQueue.Read(&line[0], take, &got) != PFILE_OK || got != take) return Fail(PHTTP_ERR_QUEUE);
    m_headerBlockBytes += take;
    if (m_limits.maxHeaderBlock && m_headerBlockBytes > m_limits.maxHeaderBlock) {
        return Fail(PHTTP_ERR_HEADER_TOO_LARGE);
    }
    StripLineEnds(line);
    if (m_limits.maxHeaderLine && line.size() > m_limits.maxHeaderLine) return Fail(PHTTP_ERR_HEADER_TOO_LARGE);
    if (!line.empty()) {
        if (m_limits.maxHeaderLines && (uint32_t)m_headerLines.GetCount() >= m_limits.maxHeaderLines) {
            return Fail(PHTTP_ERR_HEADER_TOO_LARGE);
        }
        PString wide;
        ConvertUtf8ToWide(line.data(), wide, (int)line.size());
        m_headerLines.Add(wide);
        return SetResult(m_state, PHTTP_OK);
    }
    // A blank line with nothing before it means there was no status line.
    if (m_headerLines.GetCount() == 0) return Fail(PHTTP_ERR_NO_HEADERS);

    // Interim responses (1xx) come before the real one: skip a few, refuse a protocol switch.
    PString version, code, reason;
    SplitStatusLine(m_headerLines.Item(0), version, code, reason);
    unsigned int status = code.ToULong(10);
    if (status >= 100 && status < 200) {
        if (status == 101) return Fail(PHTTP_ERR_FRAMING);
        // For example, with a limit of 2 the third interim response fails. 100 Continue is skipped
        // here like any other 1xx.
        if (++m_interimResponses > m_limits.maxInterimResponses) return Fail(PHTTP_ERR_FRAMING);
        m_headerLines.Clear();
        m_headerBlockBytes = 0;
        return SetResult(m_state, PHTTP_OK);
    }
    // Set directly, since EnterState would do nothing more for this state.
    m_state = PHTTP_STATE_READING_DATA;
    return ParseResponseHeaders();
}

// Skips the status line at index 0, and the first match wins. The name is compared without regard
// to case, and leading blanks are dropped from the value. For example, "content-type:  text/html"
// gives "text/html".
bool PHttpClient::FindHeader(const char16_t* name, PString& value) const {
    for (uint32_t i = 1; i < m_headerLines.GetCount(); ++i) {
        const PString& line = m_headerLines.Item(i);
        int colon = line.Find(u':');
        if (colon < 0) continue;
        if (line.Left(colon).CmpNoCase(name) != 0) continue;
        int start = colon + 1;
        while (start < line.Length() && IsBlank(line[start])) ++start;
        value = line.Mid(start, line.Length() - start);
        return true;
    }
    return false;
}

int PHttpClient::ParseContentLength(int64_t* length) const {
    *length = -1;
    // For example, "5, 5" or two headers of 5 give 5, while "5, 6", "5x" or an empty value give
    // FRAMING. No such header leaves -1. The overflow test keeps value * 10 + d within INT64_MAX.
    for (uint32_t i = 1; i < m_headerLines.GetCount(); ++i) {
        const PString& line = m_headerLines.Item(i);
        int colon = line.Find(u':');
        if (colon < 0 || line.Left(colon).CmpNoCase(u"Content-Length") != 0) continue;
        // Digits only; a list ("5, 5") and repeated headers must all name the same length.
        int pos = colon + 1;
        for (;;) {
            while (pos < line.Length() && IsBlank(line[pos])) ++pos;
            int digits = 0;
            int64_t value = 0;
            while (pos < line.Length() && line[pos] >= u'0' && line[pos] <= u'9') {
                int d = line[pos] - u'0';
                if (value > (INT64_MAX - d) / 10) return PHTTP_ERR_FRAMING;
                value = value * 10 + d;
                ++digits;
                ++pos;
            }
            while (pos < line.Length() && IsBlank(line[pos])) ++pos;
            if (digits == 0) return PHTTP_ERR_FRAMING;
            if (*length >= 0 && *length != value) return PHTTP_ERR_FRAMING;
            *length = value;
            if (pos >= line.Length()) break;
            if (line[pos] != u',') return PHTTP_ERR_FRAMING;
            ++pos;
        }
    }
    return PHTTP_OK;
}

int PHttpClient::ParseResponseHeaders() {
    // Stores the parts of the final status line for GetStatusCode and the getters.
    SplitStatusLine(m_headerLines.Item(0), m_httpVersion, m_statusCodeText, m_reasonPhrase);
    PString value;
    if (FindHeader(u"Content-Type", value)) {
        m_contentType = value;
    } else {
        m_contentType.Clear();
    }
    int64_t length = -1;
    int error = ParseContentLength(&length);
    if (error != PHTTP_OK) return Fail(error);
    m_contentLength = length;
    m_chunked = false;
    m_inChunk = false;
    m_chunkSize = 0;
    m_chunkConsumed = 0;
    if (FindHeader(u"Transfer-Encoding", value)) {
        // Only a value of exactly "chunked", in any case, is accepted; for example "gzip, chunked"
        // is refused.
        if (value.CmpNoCase(u"chunked") != 0) return Fail(PHTTP_ERR_TRANSFER_ENCODING);
        m_chunked = true;
    }
    // A declared length over the limit fails before any body byte is moved.
    if (m_limits.maxBodyBytes && m_contentLength > (int64_t)m_limits.maxBodyBytes) {
        return Fail(PHTTP_ERR_BODY_TOO_LARGE);
    }
    m_bodyBytesReceived = 0;
    m_receiveMeter.counted = 0;
    m_receiveMeter.atLastSample = 0;
    m_receiveMeter.speed = 0;
    m_receiveMeter.watch.Start();
    return SetResult(m_state, PHTTP_OK);
}

// Moves at most 4096 bytes from the receive queue into the response file's queue. Callers never
// ask for more than is queued, so a short read counts as a queue error. The running total is then
// checked against maxBodyBytes.
int PHttpClient::MoveBodyBytes(uint32_t count) {
    if (!m_currentFile) return Fail(PHTTP_ERR_QUEUE);
    unsigned char buffer[kStepBytes];
    if (count > sizeof buffer) count = sizeof buffer;
    uint32_t got = 0;
    if (m_receiveQueue.Read(buffer, count, &got) != PFILE_OK || got != count) return Fail(PHTTP_ERR_QUEUE);
    uint32_t put = 0;
    if (m_currentFile->m_queue.Write(buffer, count, &put) != PFILE_OK || put != count) return Fail(PHTTP_ERR_QUEUE);
    AddBodyBytes(count);
    if (m_limits.maxBodyBytes && m_bodyBytesReceived > m_limits.maxBodyBytes) return Fail(PHTTP_ERR_BODY_TOO_LARGE);
    return SetResult(m_state, PHTTP_OK);
}

int PHttpClient::OnReadingData() {
    if (!m_chunked) return OnReadingPlainBody();
    if (!m_inChunk) return OnReadingChunkSize();
    return OnReadingChunkData();
}

int PHttpClient::OnReadingPlainBody() {
    int64_t queued = QueuedBytes();
    if (queued < 0) return Fail(PHTTP_ERR_QUEUE);
    // Bytes already queued are moved before more are received, so body bytes that arrived with the
    // headers are delivered first.
    if (queued > 0) {
        int error = MoveBodyBytes((uint32_t)MinI64(kStepBytes, queued));
        if (error != PHTTP_OK) return error;
        if (m_contentLength >= 0 && m_bodyBytesReceived > (uint64_t)m_contentLength) return Fail(PHTTP_ERR_LENGTH);
        return SetResult(m_state, PHTTP_OK);
    }
    // Without a length, the body ends where the stream ends.
    if (m_contentLength < 0) return ReceiveIntoQueue(PHTTP_STATE_DONE, PHTTP_OK);
    if (m_bodyBytesReceived > (uint64_t)m_contentLength) return Fail(PHTTP_ERR_LENGTH);
    // For example, with a length of 10, the body is done after 10 bytes; a close after 7 gives
    // CLOSED_IN_BODY. The file is detached here, so its reads and IsEof see the end once it is
    // drained.
    if (m_bodyBytesReceived == (uint64_t)m_contentLength) {
        m_currentFile = nullptr;
        return SetResult(PHTTP_STATE_DONE, PHTTP_OK);
    }
    return ReceiveIntoQueue(PHTTP_STATE_FAILED, PHTTP_ERR_CLOSED_IN_BODY);
}

int PHttpClient::OnReadingChunkSize() {
    if (!HasReceivedLine()) {
        int64_t queued = QueuedBytes();
        if (queued < 0) return Fail(PHTTP_ERR_QUEUE);
        // An unfinished size line may hold maxChunkSizeLine bytes plus a CR.
        if (queued > (int64_t)m_limits.maxChunkSizeLine + 1) return Fail(PHTTP_ERR_CHUNK_SIZE);
        return ReceiveIntoQueue(PHTTP_STATE_FAILED, PHTTP_ERR_CLOSED_BEFORE_CHUNK);
    }
    const uint8_t* data = m_receiveQueue.GetData();
    int64_t queued = QueuedBytes();
    const uint8_t* lf = (const uint8_t*)std::memchr(data, '\n', (size_t)queued);
    uint32_t take = (uint32_t)(lf - data) + 1;
    if (take > m_limits.maxChunkSizeLine + 2) return Fail(PHTTP_ERR_CHUNK_SIZE);
    std::string line(take, '\0');
    uint32_t got = 0;
    if (m_receiveQueue.Read(&line[0], take, &got) != PFILE_OK || got != take) return Fail(PHTTP_ERR_QUEUE);
    StripLineEnds(line);
    if (line.size() > m_limits.maxChunkSizeLine) return Fail(PHTTP_ERR_CHUNK_SIZE);
    // For example, "1A;ext=x\r\n" loses its line end, its extension and trailing blanks, leaving
    // "1A", which is 26.
    size_t semicolon = line.find(';');
    if (semicolon != std::string::npos) line.resize(semicolon);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    // Hexadecimal digits only, at most 8 of them significant.
    if (line.empty()) return Fail(PHTTP_ERR_CHUNK_SIZE);
    size_t first = 0;
    for (char c : line) {
        if (!IsHexDigit((char16_t)(unsigned char)c)) return Fail(PHTTP_ERR_CHUNK_SIZE);
    }
    while (first + 1 < line.size() && line[first] == '0') ++first;
    if (line.size() - first > 8) return Fail(PHTTP_ERR_CHUNK_SIZE);
    uint32_t size = 0;
    for (size_t i = first; i < line.size(); ++i) size = (size << 4) | (uint32_t)HexValue(line[i]);

    m_inChunk = true;
    m_chunkSize = size;
    m_chunkConsumed = 0;
    if (size != 0) return SetResult(m_state, PHTTP_OK);
    // The last chunk: trailers and the final empty line are not read.
    m_currentFile = nullptr;
    // A chunked body that also declared a length must have delivered exactly that many bytes.
    if (m_contentLength < 0 || (uint64_t)m_contentLength == m_bodyBytesReceived) {
        return SetResult(PHTTP_STATE_DONE, PHTTP_OK);
    }
    return Fail(PHTTP_ERR_LENGTH);
}

int PHttpClient::OnReadingChunkData() {
    int64_t queued = QueuedBytes();
    if (queued < 0) return Fail(PHTTP_ERR_QUEUE);
    if (queued == 0) return ReceiveIntoQueue(PHTTP_STATE_FAILED, PHTTP_ERR_CLOSED_IN_CHUNK);
    uint32_t left = m_chunkSize - m_chunkConsumed;
    if (left != 0) {
        // For example, a 5000-byte chunk moves 4096 bytes and then 904, if that much is queued,
        // and then expects CRLF.
        uint32_t n = (uint32_t)MinI64(MinI64(kStepBytes, queued), left);
        int error = MoveBodyBytes(n);
        if (error != PHTTP_OK) return error;
        m_chunkConsumed += n;
        return SetResult(m_state, PHTTP_OK);
    }
    // One queued byte is not enough to check CRLF, so more is received first.
    if (queued < 2) return ReceiveIntoQueue(PHTTP_STATE_FAILED, PHTTP_ERR_CLOSED_IN_CHUNK);
    char end[2];
    uint32_t got = 0;
    if (m_receiveQueue.Read(end, 2, &got) != PFILE_OK || got != 2) return Fail(PHTTP_ERR_QUEUE);
    if (end[0] != '\r' || end[1] != '\n') return Fail(PHTTP_ERR_CHUNK_END);
    m_inChunk = false;
    m_chunkSize = 0;
    m_chunkConsumed = 0;
    return SetResult(m_state, PHTTP_OK);
}

// ---------------------------------------------------------------------------------------------------
// Meters and texts

void PHttpClient::Meter(PHttpMeter& meter, uint32_t amount) {
    // Until a sample has been taken, every call gives the average since the start. After that, the
    // speed is updated once per second from the bytes since the last sample. For example, 1500
    // bytes after 500 ms give 3000 bytes per second. A zero elapsed time stores the raw count.
    meter.counted += amount;
    uint32_t elapsed = meter.watch.GetElapsed();
    if (elapsed < 1000 && meter.atLastSample != 0) return;
    uint64_t diff = meter.counted - meter.atLastSample;
    meter.speed = elapsed == 0 ? (int64_t)diff : (int64_t)((double)diff / (elapsed * 0.001));
    if (elapsed >= 1000 || meter.atLastSample != 0) {
        meter.atLastSample = meter.counted;
        meter.watch.Start();
    }
}

int PHttpClient::SendBytes(const void* data, uint32_t size, uint32_t* sent) {
    uint32_t n = 0;
    int status = m_socket.Send(data, size, &n);
    if (sent) *sent = n;
    // Only bytes that actually went out count as activity for the idle limit.
    if (n > 0) NoteActivity();
    Meter(m_sendMeter, n);
    return status;
}

int PHttpClient::ReceiveBytes(void* buffer, uint32_t size, uint32_t* received) {
    uint32_t n = 0;
    int status = m_socket.Receive(buffer, size, &n);
    if (received) *received = n;
    // Counts raw bytes, including headers and chunk framing, unlike the body total.
    m_bytesReceived += n;
    Meter(m_receiveMeter, n);
    return status;
}

// For example, 500 gives "500 Bytes/sec", 1536 gives "1.5 KB/s" and 2097152 gives "2.00 MB/s".
PString PHttpClient::SpeedText(int64_t speed) {
    if (speed >= 1048576) return PString::Format(u"%.2f MB/s", (double)speed / 1048576.0);
    if (speed >= 1024) return PString::Format(u"%.1f KB/s", (double)speed / 1024.0);
    return PString::Format(u"%.0f Bytes/sec", (double)speed);
}

PString PHttpClient::GetSendSpeedText() const { return SpeedText(m_sendMeter.speed); }
PString PHttpClient::GetReceiveSpeedText() const { return SpeedText(m_receiveMeter.speed); }

PString PHttpClient::GetStateText() const {
    switch (m_state) {
    case PHTTP_STATE_NOT_CONNECTED: return u"Not Connected";
    case PHTTP_STATE_LOOKING_UP: return u"Looking Up Host";
    case PHTTP_STATE_CONNECTING: return u"Connecting";
    case PHTTP_STATE_CONNECTED: return u"Connected";
    case PHTTP_STATE_SENDING_HEADERS: return u"Sending Headers";
    case PHTTP_STATE_SENDING_DATA: return PString::Format(u"Sending Data (%s)", GetSendSpeedText());
    case PHTTP_STATE_READING_HEADERS: return u"Reading Headers";
    case PHTTP_STATE_READING_DATA: return PString::Format(u"Reading Data (%s)", GetReceiveSpeedText());
    case PHTTP_STATE_DONE: return u"Done";
    case PHTTP_STATE_FAILED: return u"Failed";
    default: return u"Unknown";
    }
}

unsigned int PHttpClient::GetStatusCode() const { return m_statusCodeText.ToULong(10); }

// ---------------------------------------------------------------------------------------------------
// PHttpFile

PHttpFile::PHttpFile(PHttpClient* client) : m_client(client) { m_queue.OpenQueue(); }

// A file deleted mid-transfer ends the request with its state kept, so the client is not left busy
// and its result stays readable.
PHttpFile::~PHttpFile() {
    if (IsCurrent()) m_client->Abort(true);
    m_queue.Close();
}

// The client clears m_currentFile when a body completes, on Reset and on a new Start, so a file
// from an earlier request is no longer current.
bool PHttpFile::IsCurrent() const { return m_client && m_client->m_currentFile == this; }

int64_t PHttpFile::GetQueuedBytes() {
    int64_t size = 0;
    // Reports 0 on a queue error, unlike the client's -1.
    if (m_queue.GetSize(&size) != PFILE_OK) return 0;
    return size;
}

int PHttpFile::GetType() { return PFILE_TYPE_HTTP; }
// The body is a forward-only stream: opening, writing and positioning are not supported.
int PHttpFile::Open(const PString&, int, int) { return PFILE_ERR_NOTSUPPORTED; }
int PHttpFile::Close() { return PFILE_ERR_NOTSUPPORTED; }
int PHttpFile::Write(const void*, uint32_t, uint32_t* count) {
    if (count) *count = 0;
    return PFILE_ERR_NOTSUPPORTED;
}
int PHttpFile::Seek(int64_t, int) { return PFILE_ERR_NOTSUPPORTED; }
int PHttpFile::Tell(int64_t*) { return PFILE_ERR_NOTSUPPORTED; }
int PHttpFile::SetSize(int64_t) { return PFILE_ERR_NOTSUPPORTED; }
int PHttpFile::Flush() { return PFILE_ERR_NOTSUPPORTED; }

int PHttpFile::Read(void* buffer, uint32_t size, uint32_t* count) {
    if (count) *count = 0;
    // Already queued body bytes are served first, even after the client has moved on.
    if (GetQueuedBytes() > 0) return m_queue.Read(buffer, size, count);
    if (!m_client || !m_client->IsBusy()) {
        // With an empty queue and an idle client, the end is a clean EOF only when the client
        // recorded no error.
        return (m_client && m_client->GetError() == PHTTP_OK) ? PFILE_ERR_EOF : PFILE_ERR_HTTP;
    }
    if (!IsCurrent()) return PFILE_ERR_HTTP;
    // One step of the client, then OK with a count of 0: the caller reads again to get what
    // arrived.
    m_client->Process();
    return PFILE_OK;
}

int PHttpFile::GetSize(int64_t* size) {
    if (!IsCurrent()) return PFILE_ERR_HTTP;
    if (!m_client->HasData()) return PFILE_ERR_NOTOPEN;
    // Only a declared Content-Length gives a size; a body without one, such as a chunked body,
    // reports not supported.
    if (m_client->GetContentLength() < 0) return PFILE_ERR_NOTSUPPORTED;
    if (size) *size = m_client->GetContentLength();
    return PFILE_OK;
}

bool PHttpFile::IsEof() {
    if (GetQueuedBytes() > 0) return false;
    // At the end only once the queue is empty and the file is detached or the client is idle.
    return !IsCurrent() || !m_client->IsBusy();
}

bool PHttpFile::IsOpen() { return !IsEof(); }
