#pragma once
// PHttpClient: one HTTP/1.1 request at a time over plain TCP, stepped by the caller (Process) from the
// GUI thread without threads and without blocking longer than its time slice. Every request opens its own
// connection ("Connection: close"); the response body goes to the PHttpFile handed out by Start.
//
// Replies are untrusted: header lines, the header block, chunk-size lines and the body are bounded, every
// phase has a deadline, and broken framing ends the request with an error instead of a short success.
#include <cstdint>

#include "base/parray.h"
#include "base/pfile.h"
#include "base/pstring.h"
#include "base/putil.h"
#include "net/pdnsasync.h"
#include "net/phttprequest.h"
#include "net/psocket.h"

class PHttpFile;

// ---- States ----
constexpr int PHTTP_STATE_NOT_CONNECTED = 0;
constexpr int PHTTP_STATE_LOOKING_UP = 1;
constexpr int PHTTP_STATE_CONNECTING = 2;
constexpr int PHTTP_STATE_CONNECTED = 3;
constexpr int PHTTP_STATE_SENDING_HEADERS = 4;
constexpr int PHTTP_STATE_SENDING_DATA = 5;
constexpr int PHTTP_STATE_READING_HEADERS = 6;
constexpr int PHTTP_STATE_READING_DATA = 7;
constexpr int PHTTP_STATE_DONE = 8;
constexpr int PHTTP_STATE_FAILED = 9;

// ---- Client error codes (0: none) ----
constexpr int PHTTP_OK = 0;
constexpr int PHTTP_ERR_ABORTED = 2;
constexpr int PHTTP_ERR_URL = 4;              // nothing between the scheme and the path
constexpr int PHTTP_ERR_SOCKET = 5;           // socket creation, connect, send or receive failed
constexpr int PHTTP_ERR_CONNECT = 6;          // the connect did not complete (failed, or its deadline passed)
constexpr int PHTTP_ERR_METHOD = 7;
constexpr int PHTTP_ERR_QUEUE = 8;            // moving bytes through a queue failed, or a line unreadable
constexpr int PHTTP_ERR_NO_HEADERS = 9;       // an empty line before any header line
constexpr int PHTTP_ERR_TRANSFER_ENCODING = 10;
constexpr int PHTTP_ERR_CHUNK_SIZE = 11;      // a chunk-size line that is empty or not a chunk size
constexpr int PHTTP_ERR_CHUNK_END = 12;       // chunk data not followed by CR LF
constexpr int PHTTP_ERR_CLOSED_IN_HEADERS = 13;
constexpr int PHTTP_ERR_CLOSED_BEFORE_CHUNK = 14;
constexpr int PHTTP_ERR_CLOSED_IN_CHUNK = 15;
constexpr int PHTTP_ERR_CLOSED_IN_BODY = 16;
constexpr int PHTTP_ERR_SCHEME = 17;
constexpr int PHTTP_ERR_LOOKUP = 18;
constexpr int PHTTP_ERR_LENGTH = 19;          // more body than Content-Length, or a chunked total that differs
constexpr int PHTTP_ERR_BUILD = 20;
constexpr int PHTTP_ERR_BODY_FILE = 21;
constexpr int PHTTP_ERR_TIMEOUT = 22;         // a deadline passed (look-up, header block, idle)
constexpr int PHTTP_ERR_HEADER_TOO_LARGE = 23;
constexpr int PHTTP_ERR_BODY_TOO_LARGE = 24;  // the body exceeds the caller's cap
constexpr int PHTTP_ERR_FRAMING = 25;         // malformed framing: Content-Length, 101, too many 1xx

// Bounds on what a reply may make the client keep or wait for. A time-out of 0 and a body cap of 0
// mean no limit.
struct PHttpLimits {
    uint32_t maxHeaderLine = 8 * 1024;        // bytes of one header line without its CR LF
    uint32_t maxHeaderLines = 100;            // lines of one header block, the status line included
    uint32_t maxHeaderBlock = 64 * 1024;      // bytes of one header block
    uint32_t maxChunkSizeLine = 4 * 1024;     // bytes of a chunk-size line with its extension, no CR LF
    uint32_t maxInterimResponses = 5;         // 1xx responses skipped before the final one
    uint32_t lookupTimeoutMs = 15000;
    uint32_t connectTimeoutMs = 20000;
    uint32_t headerTimeoutMs = 30000;         // from the end of the request to the end of the header block
    uint32_t idleTimeoutMs = 30000;           // without any byte sent or received
    uint64_t maxBodyBytes = 0;                // response body cap
    uint32_t maxBufferedBody = 1024 * 1024;   // a reading step pauses once this much waits unread
};

struct PHttpMeter {
    uint64_t counted = 0;
    uint64_t atLastSample = 0;
    PStopwatch watch;
    int64_t speed = 0;
};

// Splits a URL into its parts; false when there is nothing between the scheme and the path.
bool ParseUrl(const PString& url, PString& scheme, PString& host, int& port, PString& path, PString& user,
              PString& password);
// The fixed reason phrase of a status code; "Unknown" for codes not in the table.
PString GetHttpStatusText(unsigned int code);
// A short description of a client error code.
PString GetHttpErrorText(int error);

class PHttpClient {
public:
    PHttpClient();
    virtual ~PHttpClient();
    PHttpClient(const PHttpClient&) = delete;
    PHttpClient& operator=(const PHttpClient&) = delete;

    // The time slice of one Process call, also the longest single socket or resolver wait.
    void SetTimeout(uint32_t milliseconds);
    uint32_t GetTimeout() const { return m_timeSlice; }
    void SetLimits(const PHttpLimits& limits) { m_limits = limits; }
    const PHttpLimits& GetLimits() const { return m_limits; }
    // The resolver of this client (for its own limits).
    PDnsAsync& GetResolver() { return m_resolver; }

    // Starts a request (a copy of it is kept); *file receives the response file, owned by the caller,
    // unless the URL is refused. Read IsBusy and GetError afterwards.
    void Start(const PHttpRequest& request, PHttpFile** file);
    // One step; returns the error code after it.
    int Process();
    void Abort(bool keepState);
    void Reset(bool keepState);

    bool IsBusy() const { return m_state >= PHTTP_STATE_LOOKING_UP && m_state <= PHTTP_STATE_READING_DATA; }
    bool HasData() const { return m_bodyBytesReceived > 0; }
    int GetState() const { return m_state; }
    PString GetStateText() const;
    int GetError() const { return m_error; }
    // The state the client was in when the last error was raised (0 when there was none).
    int GetFailedState() const { return m_failedState; }
    // The system's error number (errno) behind a failed connect, send or receive; 0 otherwise.
    int GetSystemError() const { return m_systemError; }
    // Every byte received for this request, the header block included.
    uint64_t GetBytesReceived() const { return m_bytesReceived; }
    // A status line of the form "HTTP/x NNN ..." with a three-digit status code from 100 to 599 was read.
    bool HasStatusLine() const;
    unsigned int GetStatusCode() const;
    const PString& GetHttpVersion() const { return m_httpVersion; }
    const PString& GetStatusCodeText() const { return m_statusCodeText; }
    const PString& GetReasonPhrase() const { return m_reasonPhrase; }
    const PString& GetContentType() const { return m_contentType; }
    int64_t GetContentLength() const { return m_contentLength; }
    uint64_t GetBodyBytesReceived() const { return m_bodyBytesReceived; }
    const PArrayString& GetHeaderLines() const { return m_headerLines; }
    bool FindHeader(const char16_t* name, PString& value) const;
    uint32_t GetBytesSent() const { return m_bodyBytesSent; }
    uint32_t GetBytesToSend() const { return m_bodyLength; }
    PString GetSendSpeedText() const;
    PString GetReceiveSpeedText() const;
    const PString& GetUserAgent() const { return m_userAgent; }
    const PString& GetHost() const { return m_host; }
    int GetPort() const { return m_port; }
    const PString& GetPath() const { return m_path; }
    const PString& GetUser() const { return m_user; }
    const PString& GetPassword() const { return m_password; }
    const PHttpRequest& GetRequest() const { return m_request; }

private:
    friend class PHttpFile;

    void Connect(const PString& host, int port);
    int BuildRequest();
    int SetResult(int state, int error);
    int Fail(int error) { return SetResult(PHTTP_STATE_FAILED, error); }
    int SendFailed();
    int FailAfterSendFailure(int stateBefore);
    void EnterState(int state);
    bool DeadlinePassed();
    void NoteActivity();

    int OnLookingUp();
    int OnConnecting();
    int OnConnected();
    int OnSendingHeaders();
    int OnSendingData();
    int OnReadingHeaders();
    int OnReadingData();
    int OnReadingPlainBody();
    int OnReadingChunkSize();
    int OnReadingChunkData();
    int ParseResponseHeaders();
    int ParseContentLength(int64_t* length) const;

    int ReceiveIntoQueue(int stateOnClose, int errorOnClose);
    bool HasReceivedLine();
    int64_t QueuedBytes();
    int MoveBodyBytes(uint32_t count);
    void AddBodyBytes(uint64_t count) { m_bodyBytesReceived += count; }
    int SendBytes(const void* data, uint32_t size, uint32_t* sent);
    int ReceiveBytes(void* buffer, uint32_t size, uint32_t* received);
    static void Meter(PHttpMeter& meter, uint32_t amount);
    static PString SpeedText(int64_t speed);

    PSocket m_socket;
    PString m_connectedHost;
    int m_connectedPort = -1;
    PDnsAsync m_resolver;
    uint32_t m_timeSlice = 0;
    int m_state = PHTTP_STATE_NOT_CONNECTED;
    PFileMemoryBuffer m_receiveQueue;
    PString m_userAgent;
    PHttpRequest m_request;
    PString m_scheme, m_host, m_path, m_user, m_password;
    int m_port = -1;
    PHttpFile* m_currentFile = nullptr;
    PStringA m_headerText;
    bool m_bodyInFile = false;
    PStringA m_bodyText;
    PFile* m_bodyFile = nullptr;
    uint32_t m_bodyLength = 0;
    uint32_t m_bodyBytesSent = 0;
    PArrayString m_headerLines;
    PString m_httpVersion, m_statusCodeText, m_reasonPhrase, m_contentType;
    int64_t m_contentLength = -1;
    bool m_chunked = false;
    bool m_inChunk = false;
    uint32_t m_chunkSize = 0;
    uint32_t m_chunkConsumed = 0;
    uint64_t m_bodyBytesReceived = 0;
    PHttpMeter m_receiveMeter;
    PHttpMeter m_sendMeter;
    int m_error = PHTTP_OK;
    int m_failedState = PHTTP_STATE_NOT_CONNECTED;
    int m_systemError = 0;
    uint64_t m_bytesReceived = 0;
    // A send failed after the connection stood: what the server sent before it closed is read first
    // (a refusal it sent before reading the whole body); without one the send failure stands.
    bool m_sendFailed = false;
    int m_sendFailedState = PHTTP_STATE_NOT_CONNECTED;
    int m_sendSystemError = 0;

    PHttpLimits m_limits;
    uint64_t m_phaseStartMs = 0;      // start of the look-up, the connect or the wait for the headers
    uint64_t m_lastActivityMs = 0;    // the last byte moved
    uint32_t m_headerBlockBytes = 0;
    uint32_t m_interimResponses = 0;
};

// The body of a response as a read-only file: reads take received bytes and, while none are waiting and
// the transfer runs, drive the client one step instead of blocking.
class PHttpFile : public PFile {
public:
    explicit PHttpFile(PHttpClient* client);
    ~PHttpFile() override;

    int GetType() override;
    int Open(const PString& path, int access, int openType) override;
    int Close() override;
    int Read(void* buffer, uint32_t size, uint32_t* count) override;
    int Write(const void* buffer, uint32_t size, uint32_t* count) override;
    int Seek(int64_t offset, int origin) override;
    int Tell(int64_t* position) override;
    int GetSize(int64_t* size) override;
    int SetSize(int64_t size) override;
    bool IsEof() override;
    bool IsOpen() override;
    int Flush() override;

    // Bytes received and not yet read.
    int64_t GetQueuedBytes();
    bool IsCurrent() const;

private:
    friend class PHttpClient;
    PHttpClient* m_client;
    PFileMemoryBuffer m_queue;
};
