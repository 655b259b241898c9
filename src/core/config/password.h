#pragma once
// The remembered password of Config.xml (`Pwd`). It is written in the protected form
// of the secret store; the plain Base64 of the GBK bytes that earlier versions wrote
// is still read.

#include <QString>

namespace tb::ports {
class SecretStore;
}

namespace tb::config {

class ConfigDocument;

class Password {
public:
    explicit Password(ports::SecretStore& store)
        : store_(store) {}

    // The password held by a `Pwd` value; empty when the value is empty or damaged.
    QString read(const QString& stored) const;
    // The `Pwd` value for `password`: empty when not remembered or empty, and when the
    // store cannot protect it.
    QString write(const QString& password, bool remember) const;
    // Replaces a plain-Base64 `Pwd` of earlier versions in `config` by its protected form,
    // in memory only: whichever save comes next writes it protected. Left as it is when
    // the store cannot protect it, rather than losing it.
    void protectStored(ConfigDocument& config) const;

private:
    ports::SecretStore& store_;
};

}  // namespace tb::config
