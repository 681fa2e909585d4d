#pragma once

#include <QString>

#include <optional>

namespace quillet {

// The texts and addresses of the hosted-backend setup guide.
class SupabaseSetupTexts final {
public:
    SupabaseSetupTexts() = delete;

    static const QString kHomePage;
    static const QString kWebDomain;
    static const QString kDashboard;
    static const QString kProjectDomainSuffix;

    // The project reference of a project URL on the service's project domain, or nothing.
    static std::optional<QString> projectRef(const QString& url);
    // The dashboard page `path` of the project, or the dashboard itself without a reference.
    static QString dashboardUrl(const QString& url, const QString& path);

    struct Progress {
        bool projectUrlEntered = false;
        bool configSaved = false;
        bool signedIn = false;
        bool passphraseSet = false;
    };
    // The prompt for a chat assistant: the progress, every SQL block and troubleshooting notes.
    static QString aiPrompt(const Progress& progress);
};

} // namespace quillet
