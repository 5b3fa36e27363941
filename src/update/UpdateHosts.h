#pragma once

#include <QString>
#include <array>

namespace vidorka {
struct Endpoints;
}

namespace vidorka::update {

// The two update hosts, as scheme-and-host prefixes without a trailing "/".
struct UpdateHosts
{
    std::array<QString, 2> bases;

    static UpdateHosts from(const Endpoints& endpoints);

    QString versionFile(int index) const { return bases[index & 1] + QStringLiteral("/verze/vidorka.txt"); }
    QString program(int index) const { return bases[index & 1] + QStringLiteral("/aktualizace/vidorka"); }
    QString signature(int index) const
    {
        return bases[index & 1] + QStringLiteral("/aktualizace/vidorka.sig");
    }
};

// The index of the other host.
inline int otherHost(int index)
{
    return 1 - index;
}

// Whether an update may be fetched from this address: HTTPS, or plain HTTP to this machine only
// (127.0.0.0/8, ::1, localhost), where tests serve their hosts.
bool isAllowedUpdateUrl(const QString& url);

} // namespace vidorka::update
