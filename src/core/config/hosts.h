#pragma once
// The service's addresses: set once after `Config.xml` loads, read-only afterwards.

#include <QString>

namespace tb::config {

struct Hosts {
    QString serviceBase;  // `ServiceBase`: SiteBase + "tonebrook3.0/", fixed for the run
    QString fileBase;     // `FileBase`: root of the file host, ends with "/"
    QString siteBase;     // `SiteBase`: the public web site, ends with "/"
    QString siteAddress;  // the site address shown to the user
};

}  // namespace tb::config
