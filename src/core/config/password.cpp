/*
 * Turns a stored `Pwd` value into a password and back. read() accepts both the secret store's
 * protected form and older plain Base64 of GBK bytes, while write() produces only the protected
 * form. protectStored() chains the two to move an old plain value over in the document.
 */
#include "core/config/password.h"

#include "base/base64.h"
#include "base/gbk.h"
#include "core/config/configdocument.h"
#include "core/config/configkeys.h"
#include "core/ports/secretstore.h"

namespace tb::config {

QString Password::read(const QString& stored) const {
    const std::string text = stored.trimmed().toStdString();
    if (text.empty())
        return {};
    // The protected form is tested first. A value the store recognises but cannot unprotect gives
    // an empty password instead of falling through to Base64.
    if (store_.isProtected(text)) {
        const auto secret = store_.unprotect(text);
        return secret ? QString::fromStdString(*secret) : QString();
    }
    const auto bytes = base::base64Decode(text);
    if (!bytes)
        return {};
    const QString password = QString::fromStdString(base::fromGbk(*bytes));
    // Bytes that are no GBK text mean a damaged value, not a password.
    if (password.contains(QChar::ReplacementCharacter) || password.contains(QChar(u'\0')))
        return {};
    return password;
}

QString Password::write(const QString& password, bool remember) const {
    if (!remember || password.isEmpty())
        return {};
    return QString::fromStdString(store_.protect(password.toStdString()));
}

void Password::protectStored(ConfigDocument& config) const {
    const QString stored = config.read(Key::Password);
    // An already protected value returns here untouched, so calling this again changes nothing.
    if (stored.trimmed().isEmpty() || store_.isProtected(stored.trimmed().toStdString()))
        return;
    const QString password = read(stored);
    if (password.isEmpty())
        return;  // damaged: nothing to protect, and nothing of it is lost by keeping it
    // An empty result means the store could not protect it, and the plain value then stays as it
    // was.
    const QString protectedForm = write(password, true);
    if (!protectedForm.isEmpty())
        config.write(Key::Password, protectedForm);
}

}  // namespace tb::config
