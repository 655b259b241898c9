// The remembered password as Config.xml holds it, in either form and however damaged: it
// reads back as a password or as nothing, and a password read protects and reads back the same.

#include "core/config/password.h"
#include "fuzz/fuzzsupport.h"
#include "platform/sodiumsecretstore.h"

using namespace tb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::SodiumSecretStore store(fuzz::scratchFolder() / "secret.key",
                                             fuzz::scratchFolder() / "machine-id");
    const config::Password password(store);
    const QString stored = QString::fromUtf8(fuzz::bytesOf(data, size));
    const QString read = password.read(stored);
    if (!read.isEmpty()) {
        fuzz::check(!read.contains(QChar::ReplacementCharacter), "a password is text");
        const QString kept = password.write(read, true);
        fuzz::check(!kept.isEmpty(), "a password read can be remembered");
        fuzz::check(password.read(kept) == read, "what is remembered reads back the same");
    }
    return 0;
}
