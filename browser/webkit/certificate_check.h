#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

#include "glib/gobject_ptr.h"

namespace browser::webkit {

// Asks the server of an https address for its certificate and checks it as the engine does
// (the system's trust store, the address's host), without sending a request. It tells only a
// certificate that does not verify; a good one, or a server that cannot be reached, ends the
// check silently. The check ends with the object.
class CertificateCheck {
  public:
    using Refused = std::function<void(GTlsCertificateFlags errors)>;

    CertificateCheck(const std::string& url, Refused refused);
    ~CertificateCheck();
    CertificateCheck(const CertificateCheck&) = delete;
    CertificateCheck& operator=(const CertificateCheck&) = delete;

  private:
    static void event_cb(GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                         GIOStream* connection, gpointer self);
    static gboolean accept_certificate_cb(GTlsConnection*, GTlsCertificate*,
                                          GTlsCertificateFlags errors, gpointer self);
    static void connected_cb(GObject* client, GAsyncResult* result, gpointer self);

    Refused refused_;
    glib::GRef<GCancellable> cancellable_;
    glib::GRef<GSocketClient> client_;
    // The connection being made, once its handshake begins.
    glib::GRef<GTlsConnection> connection_;
    GTlsCertificateFlags errors_ = GTlsCertificateFlags(0);
};

}  // namespace browser::webkit
