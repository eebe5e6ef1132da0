#include "platform/host/cups_job.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "platform/host/broken_pipe_guard.h"

namespace pc {
namespace {

constexpr const char* job_title = "Pictra";
constexpr size_t write_step = 64 * 1024;

struct HttpCloser {
    void operator()(http_t* http) const { httpClose(http); }
};
using Http = std::unique_ptr<http_t, HttpCloser>;

// What the waits of one connection came to.
struct Waits {
    bool timed_out = false;
};

// Called by libcups when a wait has lasted the whole limit: it gives up.
int give_up(http_t*, void* waits) {
    static_cast<Waits*>(waits)->timed_out = true;
    return 0;
}

Http connect(const std::string& server, int port, std::chrono::milliseconds limit, Waits& waits, int& error) {
    errno = 0;
    Http http(httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1,
                           static_cast<int>(limit.count()), nullptr));
    if (!http) {
        error = errno != 0 ? errno : ECONNREFUSED;
        return http;
    }
    // Before a request gives up, libcups waits a second of its own for the
    // answer, and then this long: together about the limit.
    const auto own_wait = std::chrono::seconds(1);
    const auto wait = limit > 2 * own_wait ? limit - own_wait : limit / 2;
    httpSetTimeout(http.get(), std::chrono::duration<double>(wait).count(), give_up, &waits);
    return http;
}

int error_of(ipp_status_t status, const Waits& waits) {
    if (waits.timed_out) return ETIMEDOUT;
    switch (status) {
    case IPP_STATUS_ERROR_NOT_FOUND:
        return ENXIO;
    case IPP_STATUS_ERROR_FORBIDDEN:
    case IPP_STATUS_ERROR_NOT_AUTHENTICATED:
    case IPP_STATUS_ERROR_NOT_AUTHORIZED:
    case IPP_STATUS_ERROR_CUPS_AUTHENTICATION_CANCELED:
        return EACCES;
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        return EPIPE;
    default:
        return EIO;
    }
}

// Asks the server, on this connection alone, whether it has the queue. libcups's
// own lookup (cupsGetNamedDest) goes on, after a request that timed out, to
// connections of its own that wait a minute each.
int ask_for_queue(http_t* http, int port, const std::string& name, const Waits& waits) {
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", port, "/printers/%s",
                         name.c_str()) != HTTP_URI_STATUS_OK)
        return ENXIO;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    ippDelete(cupsDoRequest(http, request, "/"));
    const ipp_status_t status = cupsLastError();
    return status <= IPP_STATUS_OK_EVENTS_COMPLETE && !waits.timed_out ? 0 : error_of(status, waits);
}

}  // namespace

int CupsDestination::find(const std::string& queue, std::chrono::milliseconds limit) {
    server_ = cupsServer();
    port_ = ippPort();
    name_.clear();
    Waits waits;
    int error = 0;
    Http http = connect(server_, port_, limit, waits, error);
    if (!http) return error;
    std::string name = queue;
    if (name.empty()) {
        // The default as lp finds it: LPDEST, PRINTER, the lpoptions files, then
        // the server's own.
        const char* found = cupsGetDefault2(http.get());
        if (found == nullptr) {
            const ipp_status_t status = cupsLastError();
            return status <= IPP_STATUS_OK_EVENTS_COMPLETE && !waits.timed_out ? ENXIO : error_of(status, waits);
        }
        name = found;
    }
    if (const int missing = ask_for_queue(http.get(), port_, name, waits); missing != 0) return missing;
    name_ = name;
    return 0;
}

int CupsDestination::print(std::span<const uint8_t> data, std::chrono::milliseconds limit,
                           const PortFaults& faults) const {
    if (name_.empty()) return ENXIO;
    const BrokenPipeGuard guard;
    Waits waits;
    int error = 0;
    Http http = connect(server_, port_, limit, waits, error);
    if (!http) return error;
    const int job = cupsCreateJob(http.get(), name_.c_str(), job_title, 0, nullptr);
    if (job <= 0) return error_of(cupsLastError(), waits);
    // The connection in the middle of a document is closed before the job is
    // cancelled: the server drops a document it did not receive whole.
    auto fail = [&](int failure) {
        http.reset();
        cancel(job, limit);
        return failure;
    };
    if (cupsStartDocument(http.get(), name_.c_str(), job, job_title, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
        return fail(error_of(cupsLastError(), waits));
    const int write_fault = fault_of(faults.write);
    const size_t sent = write_fault != 0 ? data.size() / 2 : data.size();
    for (size_t done = 0; done < sent;) {
        const size_t n = std::min(write_step, sent - done);
        if (cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(data.data() + done), n) !=
            HTTP_STATUS_CONTINUE)
            return fail(waits.timed_out ? ETIMEDOUT : EPIPE);
        done += n;
    }
    if (write_fault != 0) return fail(write_fault);
    if (const int finish_fault = fault_of(faults.finish); finish_fault != 0) return fail(finish_fault);
    const ipp_status_t status = cupsFinishDocument(http.get(), name_.c_str());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return fail(error_of(status, waits));
    return 0;
}

void install_cups_printing() {
    install_print_queue_finder([](const std::string& queue, std::chrono::milliseconds limit,
                                  std::unique_ptr<PrintQueue>& found) {
        auto destination = std::make_unique<CupsDestination>();
        const int error = destination->find(queue, limit);
        if (error == 0) found = std::move(destination);
        return error;
    });
}

void CupsDestination::cancel(int job, std::chrono::milliseconds limit) const {
    Waits waits;
    int error = 0;
    Http http = connect(server_, port_, limit, waits, error);
    if (http) cupsCancelJob2(http.get(), name_.c_str(), job, 0);
}

}  // namespace pc
