#pragma once

#include "app/Settings.h"
#include "platform/HttpClient.h"

namespace rv {

// Sends every request through the program's HTTP client with the CA bundle of the settings in force at that moment,
// so that a bundle chosen in the settings window serves the breach check, the address check and the downloads
// alike, without a restart. A request that names its own bundle keeps it.
class SettingsHttpClient : public HttpClient {
public:
    SettingsHttpClient(HttpClient &inner, const Settings &settings) : m_inner(inner), m_settings(settings) {}

    Result<HttpResponse> get(const HttpRequest &request) override {
        if (!request.caBundle.empty() || m_settings.caBundle.empty()) return m_inner.get(request);
        HttpRequest withBundle = request;
        withBundle.caBundle = m_settings.caBundle;
        return m_inner.get(withBundle);
    }

private:
    HttpClient &m_inner;
    const Settings &m_settings;
};

} // namespace rv
