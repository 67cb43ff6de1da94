// One data page of 20 rows fetched through the request layer (ServerRequest on the program's
// transfer control, on the thread of the event loop as in the program, its table read row by
// row and cell by cell), beside the same address fetched with one reused raw libcurl handle.
// The server keeps its connections open (HTTP/1.1 keep-alive) and runs in a child process, so
// the CPU time measured is the client's alone; it counts the TCP connections it accepts.
#include "ConnectionCountingQueue.h"
#include "TimedInTurns.h"

#include "core/AppState.h"
#include "core/net/ServerRequest.h"
#include "platform/Gbk.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <httplib.h>

#include <QCoreApplication>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <new>
#include <string>

#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Rows = 20;
constexpr int Columns = 7;

// A product page as "select_onepage.asp" writes it: id, number, name, price, unit, date, tick.
QByteArray dataPage() {
    QString page = QStringLiteral("<html><body><table border=1>\n");
    for (int r = 1; r <= Rows; ++r)
        page += QStringLiteral("<tr><td>%1</td><td>P-%1</td><td>景德镇白瓷茶杯 %1</td><td>12.50</td>"
                               "<td>个</td><td>2026-12-14 10:15:00</td><td>True</td></tr>\n")
                    .arg(r);
    page += QStringLiteral("</table></body></html>");
    return Gbk::fromUnicode(page);
}

// The server's process and what it counts, in memory it shares with this one.
struct ServerProcess {
    pid_t pid = -1;
    int port = 0;
    ConnectionCounts* counts = nullptr;
};

ServerProcess server;
qsizetype pageBytes = 0;

// Starts the keep-alive server in a child process (before this process starts any thread).
ServerProcess startServer(const QByteArray& page) {
    ServerProcess s;
    void* shared = mmap(nullptr, sizeof(ConnectionCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return s;
    s.counts = new (shared) ConnectionCounts;
    int portPipe[2];
    if (pipe(portPipe) != 0) return s;
    s.pid = fork();
    if (s.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL); // ends with the benchmark, however it ends
        close(portPipe[0]);
        httplib::Server http;
        http.new_task_queue = [counts = s.counts] { return new ConnectionCountingQueue(*counts); };
        http.set_keep_alive_max_count(1000000);
        // A reply's header and body go out at once, as a web server sends them (cpp-httplib
        // writes them apart, and Nagle's rule would hold the body until the client's delayed
        // acknowledgement of the header).
        http.set_tcp_nodelay(true);
        const std::string body = page.toStdString();
        // The page goes out as it is, as a content of a fixed length (which cpp-httplib never
        // compresses), whatever encodings the client asks for: the time measured is the client's,
        // not that of a server compressing each reply.
        http.Get("/link/select_onepage.asp", [&body](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(body.size(), "text/html; charset=gb2312",
                                     [&body](size_t offset, size_t length, httplib::DataSink& sink) {
                                         sink.write(body.data() + offset, std::min(length, body.size() - offset));
                                         return true;
                                     });
        });
        const int port = http.bind_to_any_port("127.0.0.1");
        if (write(portPipe[1], &port, sizeof port) != sizeof port) _exit(1);
        close(portPipe[1]);
        http.listen_after_bind();
        _exit(0);
    }
    close(portPipe[1]);
    if (s.pid < 0 || read(portPipe[0], &s.port, sizeof s.port) != sizeof s.port) s.port = 0;
    close(portPipe[0]);
    return s;
}

void stopServer(const ServerProcess& s) {
    if (s.pid <= 0) return;
    kill(s.pid, SIGTERM);
    waitpid(s.pid, nullptr, 0);
}

size_t collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The raw floor: one libcurl handle, set up once and kept for the whole run, fetching the page.
struct RawCurl {
    CURL* curl = curl_easy_init();
    std::string reply;
    long connects = 0; // the new connections its transfers made
    explicit RawCurl(const QByteArray& url) {
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
        // The encodings the request layer asks for: the server answers both alike.
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    }
    ~RawCurl() { curl_easy_cleanup(curl); }
    RawCurl(const RawCurl&) = delete;
    RawCurl& operator=(const RawCurl&) = delete;
    bool fetch() {
        reply.clear();
        const bool ok = curl_easy_perform(curl) == CURLE_OK;
        long made = 0;
        curl_easy_getinfo(curl, CURLINFO_NUM_CONNECTS, &made);
        connects += made;
        return ok;
    }
};

void RequestDataPage(benchmark::State& state) {
    if (server.port <= 0) {
        state.SkipWithError("the loopback server did not start");
        return;
    }
    App::Settings.AccessMode = 1; // a direct connection: the server is on loopback
    const QString address =
        RequestAddress(QStringLiteral("http://127.0.0.1:%1/link/").arg(server.port), QStringLiteral("select_onepage.asp"),
                       {{"STABLE", "XIMU"},
                        {"STRDATA", "ID,NOTH,NAME,PRICE,UNIT,UPDATED,SHOWN,"},
                        {"STOTHER", "QIYE_ID=5"},
                        {"STPAGE", 1},
                        {"STPAGESIZE", Rows},
                        {"STORDER", "NOTH,ID"}});
    // Kept for the whole program, like the program's own control and its connection.
    static RawCurl raw(address.toUtf8());
    static long layerRequests = 0;

    bool failed = false;
    QStringList cells;
    const TurnRatios ratios = timedInTurnsWithCpu(
        state,
        [&] {
            cells.clear();
            int rows = 0;
            const bool ok = ServerRequest(nullptr, address, [&](GetHtml& html) {
                for (int c = 0; c < Columns; ++c) cells << html.GetRowItem();
                ++rows;
            });
            ++layerRequests;
            failed = failed || !ok || rows != Rows;
        },
        [&] { failed = failed || !raw.fetch() || static_cast<qsizetype>(raw.reply.size()) != pageBytes; });
    if (failed) state.SkipWithError("a request failed or read a wrong number of rows");
    state.counters["times_curl"] = ratios.wall;    // the goal: under 1.5
    state.counters["cpu_times_curl"] = ratios.cpu; // the goal: under 1.5
    // The connections of the request layer (the server's count less the raw handle's) since the
    // benchmark started: one for the whole run.
    const long layerConnections = server.counts->accepted - raw.connects;
    state.counters["connections"] = static_cast<double>(layerConnections);
    state.counters["connections_per_200"] =
        layerRequests > 0 ? 200.0 * static_cast<double>(layerConnections) / static_cast<double>(layerRequests) : 0;
    state.counters["curl_connections"] = static_cast<double>(raw.connects);
    state.counters["reply_bytes"] = static_cast<double>(raw.reply.size());
}

} // namespace

BENCHMARK(RequestDataPage)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    const QByteArray page = dataPage();
    pageBytes = page.size();
    server = startServer(page);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    // As in the program: requests are made on the thread of the application's event loop.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopServer(server);
    return 0;
}
