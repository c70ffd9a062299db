#include "browser/webkit/certificate_check.h"

#include <utility>

namespace browser::webkit {

using glib::GOwnedPtr;
using glib::GRef;

namespace {

constexpr guint16 HttpsPort = 443;

}  // namespace

CertificateCheck::CertificateCheck(const std::string& url, Refused refused)
    : refused_(std::move(refused)),
      cancellable_(GRef<GCancellable>::Adopt(g_cancellable_new())),
      client_(GRef<GSocketClient>::Adopt(g_socket_client_new())) {
    g_socket_client_set_tls(client_.get(), TRUE);
    g_signal_connect(client_.get(), "event", G_CALLBACK(event_cb), this);
    // The client names the address's host as the identity the certificate must carry.
    g_socket_client_connect_to_uri_async(client_.get(), url.c_str(), HttpsPort, cancellable_.get(),
                                         connected_cb, this);
}

CertificateCheck::~CertificateCheck() {
    g_signal_handlers_disconnect_by_data(client_.get(), this);
    if (connection_) g_signal_handlers_disconnect_by_data(connection_.get(), this);
    // The callback still comes, told that it was cancelled, and leaves this object alone.
    g_cancellable_cancel(cancellable_.get());
}

void CertificateCheck::event_cb(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                                GIOStream* connection, gpointer self) {
    if (event != G_SOCKET_CLIENT_TLS_HANDSHAKING || !G_IS_TLS_CONNECTION(connection)) return;
    auto* check = static_cast<CertificateCheck*>(self);
    check->connection_ = GRef<GTlsConnection>::Share(G_TLS_CONNECTION(connection));
    g_signal_connect(connection, "accept-certificate", G_CALLBACK(accept_certificate_cb), self);
}

gboolean CertificateCheck::accept_certificate_cb(GTlsConnection*, GTlsCertificate*,
                                                 GTlsCertificateFlags errors, gpointer self) {
    // Asked only about a certificate that did not verify: it is refused, as the engine refuses it,
    // and the handshake ends before anything is sent.
    static_cast<CertificateCheck*>(self)->errors_ = errors;
    return FALSE;
}

void CertificateCheck::connected_cb(GObject* client, GAsyncResult* result, gpointer self) {
    GError* failure = nullptr;
    const auto connection = GRef<GSocketConnection>::Adopt(
        g_socket_client_connect_to_uri_finish(G_SOCKET_CLIENT(client), result, &failure));
    const GOwnedPtr<GError, g_error_free> error(failure);
    if (connection) g_io_stream_close(G_IO_STREAM(connection.get()), nullptr, nullptr);
    // A cancelled check belongs to an object that is gone.
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
    auto* check = static_cast<CertificateCheck*>(self);
    if (!check->errors_) return;
    // Telling it may end the check: nothing of the object is used after this.
    Refused refused = check->refused_;
    refused(check->errors_);
}

}  // namespace browser::webkit
