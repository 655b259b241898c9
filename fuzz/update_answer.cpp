// The update check's answer: version "|" installer address, in GBK.

#include "base/gbk.h"
#include "base/text.h"
#include "core/update/updateanswer.h"
#include "core/update/versionorder.h"
#include "fuzz/fuzzsupport.h"

#include <QUrl>

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The parse is checked against `whole`, which is built separately: the bytes trimmed, then
    // decoded from GBK.
    const auto answer = update::UpdateAnswer::parse(fuzz::bytesOf(data, size));
    const QString whole = QString::fromStdString(base::fromGbk(base::trim(fuzz::bytesOf(data, size))));
    fuzz::check(answer.hasBar == whole.contains(u'|'), "a bar is found exactly when there is one");
    if (answer.hasBar) {
        fuzz::check(!answer.version.contains(u'|'), "the version ends at the first bar");
        const qsizetype bar = whole.indexOf(u'|');
        fuzz::check(answer.version == whole.left(bar).trimmed() && answer.installerUrl == whole.mid(bar + 1),
                    "the version without blanks around it, and the address, make the answer");
        // The one order both programs use: a version is itself, and the order turns round.
        const QString local = QStringLiteral("3.0.0");
        // compareVersions gives no value for a text that is not a version. `local` is a fixed
        // version to order against.
        const auto order = update::compareVersions(answer.version, local);
        fuzz::check(order.has_value() == update::isVersion(answer.version), "only versions are ordered");
        if (order) {
            fuzz::check(
                update::compareVersions(answer.version, answer.version) == std::strong_ordering::equal,
                "a version equals itself");
            // `<=>` binds tighter than `==`, so this compares against the reversed ordering `0 <=>
            // *order`.
            fuzz::check(update::compareVersions(local, answer.version) == 0 <=> *order,
                        "the order turns round");
            fuzz::check(update::isNewer(answer.version, local) == (*order > 0), "newer means greater");
            // The plain form, as update.failed keeps it, is the same version.
            const QString plain = update::normalVersion(answer.version);
            // The plain form must equal the version, be its own plain form, and hold only digits
            // and dots.
            fuzz::check(update::compareVersions(plain, answer.version) == std::strong_ordering::equal,
                        "the plain form is the same version");
            fuzz::check(update::normalVersion(plain) == plain, "the plain form is its own plain form");
            for (const QChar c : plain)
                fuzz::check(c == u'.' || (c >= u'0' && c <= u'9'), "the plain form is digits and dots");
        } else {
            // A text that is not a version has an empty plain form.
            fuzz::check(update::normalVersion(answer.version).isEmpty(), "only a version has a plain form");
        }
    } else {
        // With no bar, the version is empty and the whole decoded answer is the address.
        fuzz::check(answer.version.isEmpty() && answer.installerUrl == whole,
                    "without a bar all is the address");
    }
    // Only an absolute web address with a host may ever be fetched and run.
    if (update::isInstallerAddress(answer.installerUrl)) {
        // Whatever isInstallerAddress accepts must parse as an http or https URL with a host. The
        // scheme is compared lowercased.
        const QUrl url(answer.installerUrl);
        const QString scheme = url.scheme().toLower();
        fuzz::check(scheme == QLatin1String("http") || scheme == QLatin1String("https"), "only http(s)");
        fuzz::check(!url.host().isEmpty(), "an installer address names a host");
    }
    return 0;
}
