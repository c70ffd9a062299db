/*
 * Listens on a free loopback port and answers connections one after another on a thread of its
 * own. The constructor binds the socket and starts that thread, which reads a request, records it
 * and sends back a page. The recorded requests and the pages are shared with the test's thread and
 * guarded by one mutex. A test should check Listening() first, since a failed setup leaves no
 * thread and port 0, and should give its pages before the browser asks for them.
 */
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Header only: the backend tests are the files that end in _test.cpp.
// A small HTTP server on 127.0.0.1 for the browser tests: it answers every request with a short
// page, or with the page a test gave for its path, and keeps what it was asked, so that a test
// can see what reached the network.
class LocalHttpServer {
  public:
    struct Request {
        std::string method;
        // As it stood in the request line, with any query still attached.
        std::string target;
        // Header lines as sent, "Name: value", without line ends.
        std::vector<std::string> headers;
        std::string body;
        // The value of the first header of this name, in any letter case; empty without one.
        std::string Header(const std::string& name) const;
    };

    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool Listening() const { return listener_ != INVALID_SOCKET; }
    int Port() const { return port_; }
    std::string Url(const std::string& path) const;
    // Returns a copy, so the caller can walk through it while further requests arrive.
    std::vector<Request> Requests() const;
    // From now on a request for `path` (its query left aside) gets `page`, as HTML.
    void Serve(const std::string& path, const std::string& page);

  private:
    void Serve();
    void Answer(SOCKET connection);

    SOCKET listener_ = INVALID_SOCKET;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    // Guards requests_ and pages_; mutable so that the const Requests() can lock it.
    mutable std::mutex mutex_;
    std::vector<Request> requests_;
    std::map<std::string, std::string> pages_;
    std::thread thread_;
};

namespace local_http {

inline std::string Lower(std::string text) {
    // Taking the character as unsigned matters: std::tolower is undefined for negative values,
    // which bytes above 0x7f would be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace local_http

inline std::string LocalHttpServer::Request::Header(const std::string& name) const {
    const std::string wanted = local_http::Lower(name) + ":";
    for (const std::string& line : headers) {
        // The colon is part of the comparison, so "Content" does not match "Content-Type:
        // text/html". A line shorter than the wanted name just compares unequal.
        if (local_http::Lower(line.substr(0, wanted.size())) != wanted) continue;
        std::string value = line.substr(wanted.size());
        // For a header with no value nothing but spaces is found, the position is npos, and erase
        // clears the whole string.
        value.erase(0, value.find_first_not_of(' '));
        return value;
    }
    return {};
}

inline LocalHttpServer::LocalHttpServer() {
    WSADATA data{};
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return;
    listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener_ == INVALID_SOCKET) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;  // any free port
    int length = sizeof(address);
    // The order counts: only after bind has picked a port can getsockname report it, replacing the
    // 0 in address.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(listener_, 8) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener_);
        listener_ = INVALID_SOCKET;
        return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the socket and port are set, because the thread uses the listener at
    // once.
    thread_ = std::thread([this] { Serve(); });
}

inline LocalHttpServer::~LocalHttpServer() {
    stopping_ = true;
    // Closing the listener makes a waiting accept fail, which ends the loop in Serve(); the flag
    // alone would not wake it. The join then waits for an answer still in progress, and Winsock is
    // released only after that.
    if (listener_ != INVALID_SOCKET) closesocket(listener_);
    if (thread_.joinable()) thread_.join();
    WSACleanup();
}

inline std::string LocalHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

inline std::vector<LocalHttpServer::Request> LocalHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

inline void LocalHttpServer::Serve(const std::string& path, const std::string& page) {
    std::lock_guard lock(mutex_);
    pages_[path] = page;
}

inline void LocalHttpServer::Serve() {
    while (!stopping_) {
        SOCKET connection = accept(listener_, nullptr, nullptr);
        if (connection == INVALID_SOCKET) break;
        Answer(connection);
        closesocket(connection);
    }
}

inline void LocalHttpServer::Answer(SOCKET connection) {
    // Milliseconds for each recv, so a client that connects and sends nothing holds up the other
    // connections, and the destructor, for about five seconds at most.
    DWORD timeout = 5000;
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
               sizeof(timeout));
    std::string received;
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    // The search runs over all that was received so far, so a blank line split between two chunks
    // is still found.
    while ((headEnd = received.find("\r\n\r\n")) == std::string::npos) {
        const int got = recv(connection, chunk, sizeof(chunk), 0);
        // Closed, failed or timed out before the head was complete: nothing is recorded and no
        // answer is sent.
        if (got <= 0) return;
        received.append(chunk, static_cast<std::size_t>(got));
    }
    Request request;
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart < headEnd) {
        const std::size_t lineEnd = received.find("\r\n", lineStart);
        const std::string line = received.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (first) {
            request.method = line.substr(0, line.find(' '));
            // For "GET /a?b=1 HTTP/1.1" the target starts at 4 and the next space is at 10, which
            // gives the six characters "/a?b=1".
            const std::size_t targetStart = line.find(' ') + 1;
            request.target = line.substr(targetStart, line.find(' ', targetStart) - targetStart);
            first = false;
        } else {
            request.headers.push_back(line);
        }
    }
    // Without the header the text is empty, atoi gives 0, and no more is read.
    const std::size_t bodyLength =
        static_cast<std::size_t>(std::atoi(request.Header("Content-Length").c_str()));
    // The last chunk of the head may already hold some or all of the body; the 4 skips the blank
    // line.
    request.body = received.substr(headEnd + 4);
    while (request.body.size() < bodyLength) {
        const int got = recv(connection, chunk, sizeof(chunk), 0);
        if (got <= 0) break;
        request.body.append(chunk, static_cast<std::size_t>(got));
    }
    std::string page =
        "<!DOCTYPE html><html><head><title>Served page</title></head>"
        "<body><p>served</p></body></html>";
    {
        // The request is recorded before the answer goes out, so a test that sees the page loaded
        // also finds its request. The lock ends before the send.
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        // "/page?x=1" is looked up as "/page"; without a question mark find gives npos and the
        // whole target is used.
        const auto given = pages_.find(request.target.substr(0, request.target.find('?')));
        if (given != pages_.end()) page = given->second;
    }
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
        "Content-Length: " +
        std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + page;
    send(connection, answer.data(), static_cast<int>(answer.size()), 0);
}
